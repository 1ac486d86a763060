find_package(SQLite3 REQUIRED)
zelk_add_bench(dbf_bench SOURCES dbf_bench.cpp LIBS zelk_platform_dbf SQLite::SQLite3)
