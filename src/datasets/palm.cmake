# The Palm data transporter: its link dialogue, the ".pdb" and "ZelkCE" file imports and the
# Transporter Control window's logic (zelk_palm), and the two windows (zelk_palm_ui).
add_library(zelk_palm STATIC
    ${CMAKE_CURRENT_LIST_DIR}/palm_dialogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/palm_import.cpp
    ${CMAKE_CURRENT_LIST_DIR}/palm_protocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pdb_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transporter_control.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zelkce_file.cpp
)
target_link_libraries(zelk_palm PUBLIC zelk_datasets Qt6::Core)

add_library(zelk_palm_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/palm_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/palm_windows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transporter_window.cpp
)
# The transporter window places the battery indicator of the views.
target_link_libraries(zelk_palm_ui PUBLIC zelk_palm zelk_views_ui Qt6::Widgets)
