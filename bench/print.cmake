# Printing: the values report of 100,000 samples to PDF, and the graph printout of 2,000,000
# samples beside the screen's redraw of the same graph.
if(TARGET zelk_output)
    zelk_add_bench(print_bench SOURCES print_bench.cpp LIBS zelk_output)
endif()
