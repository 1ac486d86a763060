# Exports of one million samples with 8 readings: CSV against the sqlite3 shell's own CSV output
# of the same rows, and the xlsx workbook.
if(TARGET zelk_output)
    zelk_add_bench(output_bench SOURCES output_bench.cpp LIBS zelk_output)
endif()
