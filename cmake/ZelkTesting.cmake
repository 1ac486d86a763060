# zelk_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [UI])
# One GoogleTest executable; UI tests get the QApplication main, others the QCoreApplication one.
# The mains set the environment the tests read (tests/support/test_environment.h).
function(zelk_add_test name)
    cmake_parse_arguments(T "UI" "" "SOURCES;LIBS" ${ARGN})
    if(NOT ZELK_BUILD_TESTS)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    if(T_UI)
        target_link_libraries(${name} PRIVATE zelk_test_main_ui)
    else()
        target_link_libraries(${name} PRIVATE zelk_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    # The fixtures of tests/support and of the test's own folder are included by their names.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
                               ${CMAKE_CURRENT_SOURCE_DIR})
    if(TARGET shipped_tables)
        add_dependencies(${name} shipped_tables)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        DISCOVERY_TIMEOUT 60)
endfunction()
