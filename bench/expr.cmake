zelk_add_bench(expr_bench SOURCES expr_bench.cpp LIBS zelk_platform_expr)
