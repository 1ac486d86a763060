# Join and splice: derived datasets made from registered ones (logic), and their windows.
add_library(zelk_join STATIC
    ${CMAKE_CURRENT_LIST_DIR}/join_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/join_output.cpp
    ${CMAKE_CURRENT_LIST_DIR}/join_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/join_sources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/join_timebase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/splice_run.cpp
)
target_include_directories(zelk_join PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(zelk_join PUBLIC zelk_datasets Qt6::Core)

add_library(zelk_join_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/join_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/join_windows_setup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/splice_window.cpp
)
target_link_libraries(zelk_join_ui PUBLIC zelk_join Qt6::Widgets)
