# The trends window and its tiles: the logic (periods, the work table `trend`, the tile
# drawing, reading the dataset) and the window over it.
set(zelk_trends_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(zelk_views_trends STATIC
    ${zelk_trends_dir}/trend_period.cpp
    ${zelk_trends_dir}/trend_setup.cpp
    ${zelk_trends_dir}/trend_table.cpp
    ${zelk_trends_dir}/trend_tile.cpp)
target_link_libraries(zelk_views_trends PUBLIC zelk_views Qt6::Core)

add_library(zelk_views_trends_ui STATIC
    ${zelk_trends_dir}/trend_tile_widget.cpp
    ${zelk_trends_dir}/trend_window.cpp)
target_link_libraries(zelk_views_trends_ui PUBLIC zelk_views_trends Qt6::Widgets)
