# Derived channels, unit changes, the scale calculator, the ZELKDATA tools, the clock boundary
# and the second viewer's helpers; the derived datasets are opened in views.
zelk_add_test(derived_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/derived_channel_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/unit_change_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/scale_calc_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/zelkdata_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/clock_boundary_test.cpp
    LIBS zelk_derived zelk_views zelk_link_test_support)
if(TARGET derived_tests)
    add_dependencies(derived_tests shipped_tables)
    target_include_directories(derived_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()

zelk_add_test(derived_window_tests UI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/derived_windows_test.cpp
    LIBS zelk_derived_ui zelk_views zelk_link_test_support)
if(TARGET derived_window_tests)
    add_dependencies(derived_window_tests shipped_tables)
    target_include_directories(derived_window_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
