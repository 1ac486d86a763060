# The graph: a redraw of a trace of two million samples on a plot 1000 pixels wide.
if(TARGET zelk_views_graph)
    zelk_add_bench(graph_bench SOURCES graph_bench.cpp LIBS zelk_views_graph)
endif()
