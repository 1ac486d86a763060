# The page fetch runs against the simulated logger of the tests.
if(TARGET zelk_sim_logger)
    zelk_add_bench(download_bench SOURCES download_bench.cpp LIBS zelk_link zelk_sim_logger)
endif()
