// The rows a decode builds before any of them reaches the dataset table: a decode that is
// cancelled or abandoned half-way leaves the table exactly as it was, and a finished one is
// stored in one bulk append.
//
// A row of a logger dataset is stored by position: Sample, DateTime, the N raw readings, then
// the N converted values (the layout newtable creates).
#pragma once

#include "logger_model/no_data.h"
#include "platform/dbf/table.h"

#include <QString>

#include <limits>
#include <vector>

namespace zelk {

struct StagedRows {
    static constexpr qint64 kNullTime = std::numeric_limits<qint64>::min();

    explicit StagedRows(int readings = 0) : readings(readings) {}

    int readings = 0; // N
    std::vector<qint64> sample;
    std::vector<qint64> msecs; // wall-clock milliseconds since 1970, kNullTime for none
    std::vector<qint64> raw;   // row after row, N each
    std::vector<double> si;    // row after row, N each

    qint64 rows() const { return qint64(sample.size()); }
    void reserve(qint64 rows);
    // Opens a row; its N raw and N converted values follow with add_reading.
    void begin_row(qint64 n, qint64 time_msecs) {
        sample.push_back(n);
        msecs.push_back(time_msecs);
    }
    void add_reading(qint64 raw_value, double converted) {
        raw.push_back(raw_value);
        si.push_back(converted);
    }
};

// Appends every staged row to `table` by position (fields beyond the table's are dropped, the
// table's fields beyond the row stay blank). Every row is stored; false, with *error naming
// the first value that did not fit, when one did not.
bool append_staged_rows(dbf::Table& table, const StagedRows& rows, QString* error = nullptr);

} // namespace zelk
