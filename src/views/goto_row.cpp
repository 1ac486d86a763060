/*
 * Finds the row to move to by comparing row keys with a wanted key, and works out the limits for
 * choosing a sample.
 */
#include "views/goto_row.h"

#include <algorithm>

namespace zelk {

qint64 goto_row(qint64 rows, const RowKey& key, qint64 wanted, bool keys_ascending) {
    if (rows <= 0) return 0;
    if (keys_ascending) {
        // An answer of rows + 1 means that no key is large enough; mid stays below high, so that
        // row is never read. With keys 10, 20, 30 a wanted 25 ends at row 3; for 99 low reaches 4
        // and min brings it back to 3.
        qint64 low = 1, high = rows + 1; // the answer lies in [low, high)
        while (low < high) {
            const qint64 mid = low + (high - low) / 2;
            if (key(mid) >= wanted)
                high = mid;
            else
                low = mid + 1;
        }
        return std::min(low, rows);
    }
    for (qint64 row = 1; row <= rows; ++row)
        if (key(row) >= wanted) return row;
    return rows;
}

qint64 goto_row(std::span<const qint64> keys, qint64 wanted) {
    return goto_row(
        qint64(keys.size()), [&](qint64 row) { return keys[size_t(row - 1)]; }, wanted, false);
}

GotoSampleRange goto_sample_range(qint64 first_sample, qint64 last_sample, qint64 current_sample) {
    GotoSampleRange r;
    // The first row may hold the higher sample, and std::clamp needs a lower limit that is not
    // above the upper one.
    r.lowest = std::min(first_sample, last_sample);
    r.highest = std::max(first_sample, last_sample);
    r.value = std::clamp(current_sample, r.lowest, r.highest);
    return r;
}

} // namespace zelk
