# The Palm transporter's file readers: Palm databases ".pdb" of ZelkDT and "ZelkCE" files.
zelk_add_fuzzer(palm_files SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/palm_files_fuzz.cpp LIBS zelk_datasets_palm)
