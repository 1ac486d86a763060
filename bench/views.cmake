# A view over a dataset of two million samples: opening with the first page, and statistics.
if(TARGET zelk_views_layouts_ui)
    zelk_add_bench(views_bench SOURCES views_bench.cpp LIBS zelk_views_layouts_ui)
endif()
