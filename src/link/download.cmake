# The paged download, the sample decoding, the update download, the older-generation download
# and the dataset file procedures (logic only, no widgets).
target_sources(zelk_link PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/dataset_procedures.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/download.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/download_entries.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/download_rows.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/download_tables.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/download_update.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/memory_model.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/older_download.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/sample_decoding.cpp
)
target_link_libraries(zelk_link PUBLIC zelk_logger_model)
