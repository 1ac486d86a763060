# The Palm transporter's file readers: Palm databases ".pdb" of ZelkDT and "ZelkCE" files.
zelk_add_fuzzer(palm_files SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/palm_files_fuzz.cpp LIBS zelk_datasets_palm)
# Its link's reply readers: the dataset list, a file's facts, the last page of an opened file.
zelk_add_fuzzer(palm_link SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/palm_link_fuzz.cpp LIBS zelk_datasets_palm)
