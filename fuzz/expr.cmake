zelk_add_fuzzer(expr SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/expr_fuzz.cpp LIBS zelk_platform_expr)
