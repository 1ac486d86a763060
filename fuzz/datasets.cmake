# The dataset store's readers of files from outside: raw images (".log", ".dat"), Zelk7DS files
# and derived tables (".dds").
zelk_add_fuzzer(log_image SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/log_image_fuzz.cpp LIBS zelk_datasets)
zelk_add_fuzzer(zelk7ds SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/zelk7ds_fuzz.cpp LIBS zelk_datasets)
zelk_add_fuzzer(dds SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/dds_fuzz.cpp LIBS zelk_datasets)
# The older packed dataset file, opened into a started program's registry.
zelk_add_fuzzer(zelkdata_packed APP SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/zelkdata_packed_fuzz.cpp
                LIBS zelk_datasets_derived)
