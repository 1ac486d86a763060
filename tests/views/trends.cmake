# The trends window and its tiles: the logic over dataset fixtures, the window offscreen and
# against the simulated logger.
set(trends_tests_dir ${CMAKE_CURRENT_LIST_DIR})
zelk_add_test(trends_tests
    SOURCES ${trends_tests_dir}/trend_table_test.cpp
    LIBS zelk_views_trends zelk_link_test_support)
zelk_add_test(trends_window_tests UI
    SOURCES ${trends_tests_dir}/trend_window_test.cpp
    LIBS zelk_views_trends_ui zelk_link_test_support)
foreach(t trends_tests trends_window_tests)
    if(TARGET ${t})
        add_dependencies(${t} shipped_tables)
        target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tests/datasets)
    endif()
endforeach()

# The screenshots of the trends window and the real-time display over the simulated logger
# (not a test): trend_demo OUT_FOLDER writes trends_window.png and realtime_display.png.
if(ZELK_BUILD_TESTS)
    add_executable(trend_demo ${trends_tests_dir}/trend_demo.cpp)
    target_link_libraries(trend_demo PRIVATE zelk_views_trends_ui zelk_views_ui
                          zelk_link_test_support)
    target_include_directories(trend_demo PRIVATE ${CMAKE_SOURCE_DIR}/tests/support
                               ${CMAKE_SOURCE_DIR}/tests/datasets)
    target_compile_definitions(trend_demo PRIVATE
        ZELK_TEST_PROGRAM_DIR="${CMAKE_BINARY_DIR}/bin"
        ZELK_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
    set_target_properties(trend_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(trend_demo shipped_tables sound_clips)
endif()
