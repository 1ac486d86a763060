# Derived channels, unit changes, the scale calculator, the ZELKDATA tools, the clock boundary
# and the second viewer's helpers: logic in zelk_derived, their windows in zelk_derived_ui.
add_library(zelk_derived STATIC
    ${CMAKE_CURRENT_LIST_DIR}/clock_boundary_helpers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/derived_channel_logic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/derived_channel_source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scale_calc_logic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit_change_logic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zelkdata_container.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zelkdata_makedds.cpp
)
target_include_directories(zelk_derived PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(zelk_derived PUBLIC zelk_datasets Qt6::Core)

add_library(zelk_derived_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/derived_channel_setup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/derived_channel_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scale_calc_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit_change_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zelkdata_makedds_window.cpp
)
target_link_libraries(zelk_derived_ui PUBLIC zelk_derived Qt6::Widgets)
