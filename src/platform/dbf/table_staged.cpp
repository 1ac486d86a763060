// Records built ahead of their append: filled a block at a time in the table's layout, then
// written to the file in one piece.
#include "platform/dbf/table.h"

#include "platform/dbf/format.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zelk::dbf {

void StagedRecords::make_room(size_t bytes) {
    if (bytes <= capacity_) return;
    auto grown = std::make_unique_for_overwrite<char[]>(bytes);
    if (count_ > 0) std::memcpy(grown.get(), bytes_.get(), size_t(count_ * length_));
    bytes_ = std::move(grown);
    capacity_ = bytes;
}

void Table::reserve_staged(StagedRecords& staged, qint64 rows) const {
    if (!open_ || rows <= 0) return;
    staged.make_room(size_t(rows * header_->record_length));
}

void Table::stage_records(
    StagedRecords& staged, qint64 rows,
    const std::function<void(RecordWriter&, qint64 first, qint64 count)>& fill) {
    if (!require_open() || rows <= 0) return;
    const qint64 length = header_->record_length;
    if (staged.count_ == 0) staged.length_ = length;
    if (staged.length_ != length) return; // staged for another layout: append_staged refuses
    const size_t at = size_t(staged.count_ * length);
    const size_t need = at + size_t(rows * length);
    if (staged.capacity_ < need) staged.make_room(std::max(need, staged.capacity_ * 2));
    RecordWriter writer(this, rows);
    writer.staging_ = true;
    writer.length_ = length;
    // A chunk small enough to stay in the first-level cache while each of its columns is
    // stored: a column store then touches lines already there.
    const qint64 chunk = std::max<qint64>(1, 4096 / length);
    for (qint64 first = 0; first < rows; first += chunk) {
        const qint64 count = std::min(chunk, rows - first);
        char* block = staged.bytes_.get() + at + size_t(first * length);
        // Blank records, each copy doubling those already made: a few calls, not one a record.
        std::memcpy(block, blank_.constData(), size_t(length));
        for (qint64 made = 1; made < count; made *= 2)
            std::memcpy(block + made * length, block, size_t(std::min(made, count - made) * length));
        writer.block_ = block;
        writer.block_row_ = staged.count_ + first;
        writer.row(0);
        fill(writer, first, count);
    }
    if (staged.first_why_.isEmpty() && !writer.first_why_.isEmpty()) {
        staged.first_why_ = writer.first_why_;
        staged.first_row_ = writer.first_row_;
    }
    staged.count_ += rows;
}

bool Table::append_staged(const StagedRecords& staged) {
    if (!require_writable() || !commit()) return false;
    const qint64 rows = staged.count_;
    if (rows == 0) return true;
    const qint64 length = header_->record_length;
    if (staged.length_ != length)
        return fail(QStringLiteral("the staged records are not of this table's layout"));
    const char* data = staged.bytes_.get();
    const qint64 size = rows * length;
    // Straight to the file when nothing waits before them; kept pending, as appends are, when
    // the write fails or auto-increment fields want their numbers.
    if (!header_->layout.has_autoinc && write_pending() &&
        write_at(header_->header_length + file_records_ * length, data, size)) {
        file_records_ += rows;
    } else {
        const qsizetype at = pending_.size();
        pending_.append(data, size);
        for (qint64 k = 0; k < rows; ++k)
            number_autoinc(pending_.data() + at + k * length);
    }
    mark_changed();
    if (!load_current(reccount())) return false;
    return staged.first_why_.isEmpty() ||
           fail_raw(staged.first_why_ +
                    QStringLiteral(" (row %1 of %2)").arg(staged.first_row_ + 1).arg(rows));
}

} // namespace zelk::dbf
