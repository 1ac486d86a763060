# The graph view of the dataset view window: logic (no widgets; painting on any QPaintDevice) in
# zelk_views_graph, the panel and its legend buttons in zelk_views_graph_ui.
file(GLOB zelk_views_graph_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/graph_*.cpp)
set(zelk_views_graph_ui_sources ${zelk_views_graph_sources})
list(FILTER zelk_views_graph_sources EXCLUDE REGEX "_(window|widget)\\.cpp$")
list(FILTER zelk_views_graph_ui_sources INCLUDE REGEX "_(window|widget)\\.cpp$")

add_library(zelk_views_graph STATIC ${zelk_views_graph_sources})
target_link_libraries(zelk_views_graph PUBLIC zelk_views Qt6::Gui)

if(zelk_views_graph_ui_sources)
    add_library(zelk_views_graph_ui STATIC ${zelk_views_graph_ui_sources})
    target_link_libraries(zelk_views_graph_ui PUBLIC zelk_views_graph Qt6::Widgets)
endif()
