# The task engine's soak: a download-and-e-mail task every minute of program time against the
# simulated logger and a local SMTP server, for a simulated month (build/bench/task_soak).
if(TARGET zelk_sim_logger AND TARGET zelk_net_peers)
    add_executable(task_soak task_soak.cpp)
    target_link_libraries(task_soak PRIVATE zelk_tasks zelk_front zelk_sim_logger zelk_net_peers)
    target_include_directories(task_soak PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    set_target_properties(task_soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    add_dependencies(task_soak shipped_tables)
endif()
