#include "link/download_rows.h"

#include <algorithm>

namespace zelk {

namespace {

// Rows per bulk append: bounds the Values alive at once on a full memory.
constexpr qint64 kChunkRows = 4096;

} // namespace

void StagedRows::reserve(qint64 rows) {
    sample.reserve(size_t(rows));
    msecs.reserve(size_t(rows));
    raw.reserve(size_t(rows * readings));
    si.reserve(size_t(rows * readings));
}

bool append_staged_rows(dbf::Table& table, const StagedRows& rows, QString* error) {
    const int n = rows.readings;
    const int width = std::min(table.field_count(), 2 + 2 * n);
    QList<int> fields;
    for (int f = 0; f < width; ++f)
        fields << f;
    bool ok = true;
    std::vector<dbf::Value> values;
    for (qint64 from = 0; from < rows.rows(); from += kChunkRows) {
        const qint64 to = std::min(rows.rows(), from + kChunkRows);
        values.clear();
        values.reserve(size_t((to - from) * width));
        for (qint64 r = from; r < to; ++r) {
            const qint64 base = r * n;
            for (int f = 0; f < width; ++f) {
                if (f == 0)
                    values.emplace_back(rows.sample[size_t(r)]);
                else if (f == 1)
                    values.push_back(rows.msecs[size_t(r)] == StagedRows::kNullTime
                                         ? dbf::Value()
                                         : dbf::Value::from_msecs(rows.msecs[size_t(r)]));
                else if (f < 2 + n)
                    values.emplace_back(rows.raw[size_t(base + f - 2)]);
                else
                    values.emplace_back(rows.si[size_t(base + f - 2 - n)]);
            }
        }
        if (!table.append_rows(fields, values)) {
            if (ok && error) *error = table.error();
            ok = false;
        }
    }
    return ok;
}

} // namespace zelk
