zelk_add_fuzzer(dbf SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/dbf_fuzz.cpp LIBS zelk_platform_dbf)
if(ZELK_FUZZ)
    # The engine itself must carry the coverage marks, or the fuzzer runs blind.
    target_compile_options(zelk_platform_dbf PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(zelk_platform_dbf INTERFACE -fsanitize=address,undefined)
endif()
