zelk_add_fuzzer(dbf SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/dbf_fuzz.cpp LIBS zelk_platform_dbf)
