# Join and splice over datasets saved by the store (and opened in a view), and their windows.
zelk_add_test(join_splice_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/join_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/splice_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/join_view_test.cpp
    LIBS zelk_join zelk_views zelk_link_test_support)
zelk_add_test(join_splice_window_tests UI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/join_window_test.cpp
    LIBS zelk_join_ui zelk_link_test_support)
foreach(target join_splice_tests join_splice_window_tests)
    if(TARGET ${target})
        add_dependencies(${target} shipped_tables)
        target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    endif()
endforeach()
