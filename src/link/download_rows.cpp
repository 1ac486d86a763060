/*
 * Sizes the staging vectors and hands them to the table in one bulk append, cutting each row to
 * the fields the table has.
 */
#include "link/download_rows.h"

#include <algorithm>

namespace zelk {

void StagedRows::reserve(qint64 rows) {
    sample.reserve(size_t(rows));
    msecs.reserve(size_t(rows));
    raw.reserve(size_t(rows * readings));
    si.reserve(size_t(rows * readings));
}

bool append_staged_rows(dbf::Table& table, const StagedRows& rows, QString* error) {
    const int n = rows.readings;
    // With N = 2 a full row has 6 fields; a table of 5 gives width 5, so both raw readings are
    // stored but just 1 converted value.
    const int width = std::min(table.field_count(), 2 + 2 * n);
    const size_t raw = size_t(std::clamp(width - 2, 0, n));
    const size_t si = size_t(std::clamp(width - 2 - n, 0, n));
    const bool ok = table.append_records(rows.rows(), [&](qint64 r, dbf::RecordWriter& w) {
        // Readings lie end to end: with N = 2, row 3 starts at index 6.
        const size_t base = size_t(r) * size_t(n);
        if (width > 0) w.integer(0, rows.sample[size_t(r)]);
        if (width > 1) {
            if (rows.msecs[size_t(r)] == StagedRows::kNullTime)
                w.value(1, dbf::Value());
            else
                w.msecs(1, rows.msecs[size_t(r)]);
        }
        w.integers(2, {rows.raw.data() + base, raw});
        w.numbers(2 + n, {rows.si.data() + base, si});
    });
    if (!ok && error) *error = table.error();
    return ok;
}

} // namespace zelk
