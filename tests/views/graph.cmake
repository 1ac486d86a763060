# The graph view: its logic (scale, traces, commands, legend, the panel's logic over a view) and
# the panel in the view window, offscreen.
zelk_add_test(graph_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/graph_scale_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/graph_trace_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/graph_commands_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/graph_view_test.cpp
    LIBS zelk_views_graph zelk_link_test_support)
if(TARGET zelk_views_graph_ui)
    zelk_add_test(graph_window_tests UI
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/graph_window_test.cpp
        LIBS zelk_views_ui zelk_link_test_support)
endif()
foreach(t graph_tests graph_window_tests)
    if(TARGET ${t})
        add_dependencies(${t} shipped_tables)
    endif()
endforeach()
