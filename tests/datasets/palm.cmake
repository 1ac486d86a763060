# The Palm transporter: its dialogue against a scripted Palm on a pseudo-terminal, the ".pdb"
# and "ZelkCE" imports, and the two windows.
zelk_add_test(palm_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/palm_peer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/palm_protocol_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/palm_dialogue_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/pdb_file_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/zelkce_file_test.cpp
    LIBS zelk_palm zelk_views zelk_link_test_support)
zelk_add_test(palm_window_tests UI
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/palm_peer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/palm_window_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/transporter_window_test.cpp
    LIBS zelk_palm_ui zelk_link_test_support)
foreach(t palm_tests palm_window_tests)
    if(TARGET ${t})
        add_dependencies(${t} shipped_tables)
        target_include_directories(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    endif()
endforeach()
