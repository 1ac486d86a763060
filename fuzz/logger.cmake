# Readers of what a logger sends (configuration image, calibration pages, real-time reply,
# memory pages, remote-module answers; the older generation's image and memory stream) and of
# "custom.txt". They run inside a started program (fuzz_app.h) over the shipped tables.
foreach(target logger_replies older_logger custom_txt)
    zelk_add_fuzzer(${target} APP SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${target}_fuzz.cpp
                    LIBS zelk_datasets)
endforeach()
