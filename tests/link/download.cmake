# Tests of the paged download, the sample decoding, the older-generation download and the
# dataset table and file procedures.
zelk_add_test(download_tests
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/download_memory_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/download_decode_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/download_sim_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/download_procedures_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/download_entries_test.cpp
    LIBS zelk_link_test_support zelk_logger_model)
if(TARGET download_tests)
    add_dependencies(download_tests shipped_tables)
endif()
