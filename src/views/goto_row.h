// Where the go-to windows move a view: the first row, in the copy's order, whose key (sample
// number, or date-time in milliseconds) reaches the wanted one. Pure functions over a row reader,
// so a view of any length needs no copy of its keys.
#pragma once

#include <QtGlobal>

#include <functional>
#include <span>

namespace zelk {

// key(row) for rows 1 .. rows.
using RowKey = std::function<qint64(qint64 row)>;

// The first row whose key is at least `wanted`; the last row when none is; 0 for no rows. A
// missing sample number thus lands on the next one that exists. When the caller knows that the
// keys never fall (the usual case) the rows are searched by halves, else walked in order.
qint64 goto_row(qint64 rows, const RowKey& key, qint64 wanted, bool keys_ascending);
qint64 goto_row(std::span<const qint64> keys, qint64 wanted);

// The sample go-to's spin box: lowest the first row's sample, highest the last row's, value the
// current row's (kept within the two).
struct GotoSampleRange {
    qint64 lowest = 0, highest = 0, value = 0;
};
GotoSampleRange goto_sample_range(qint64 first_sample, qint64 last_sample, qint64 current_sample);

// The spin box's step.
inline constexpr int kGotoSampleStep = 20;

} // namespace zelk
