# The firmware file reader of the boot loader: every file it passes must be safe to send.
zelk_add_fuzzer(intel_hex SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/intel_hex_fuzz.cpp
                LIBS zelk_production)
