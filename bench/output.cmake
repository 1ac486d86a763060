# Exports of one million samples with 8 readings, each against a hand-written writer of the same
# file: the CSV, and the xlsx workbook (libxlsxwriter called directly).
if(TARGET zelk_output)
    pkg_check_modules(XLSXWRITER_BENCH REQUIRED IMPORTED_TARGET xlsxwriter)
    zelk_add_bench(output_bench SOURCES output_bench.cpp LIBS zelk_output PkgConfig::XLSXWRITER_BENCH)
endif()
