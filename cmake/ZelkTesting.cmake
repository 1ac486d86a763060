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
    if(ZELK_TEST_PCH)
        target_precompile_headers(${name} REUSE_FROM zelk_test_pch)
        zelk_ccache_pch(${name})
    endif()
    # The test list is read when ctest runs, so the build runs no test program.
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60)
endfunction()

# ccache caches a compile that uses a precompiled header only when told that the header's
# macros and time stamps are the build's own business.
function(zelk_ccache_pch target)
    if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
endfunction()
