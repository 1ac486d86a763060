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

void Table::stage_records(StagedRecords& staged, qint64 rows,
                          const std::function<void(RecordWriter&)>& fill) {
    if (!require_open() || rows <= 0) return;
    const qint64 length = header_->record_length;
    if (staged.count_ == 0) staged.length_ = length;
    if (staged.length_ != length) return; // staged for another layout: append_staged refuses
    const size_t at = size_t(staged.count_ * length);
    const size_t need = at + size_t(rows * length);
    if (staged.capacity_ < need) staged.make_room(std::max(need, staged.capacity_ * 2));
    char* block = staged.bytes_.get() + at;
    for (qint64 k = 0; k < rows; ++k)
        std::memcpy(block + k * length, blank_.constData(), size_t(length));
    RecordWriter writer(this, rows);
    writer.staging_ = true;
    writer.block_ = block;
    writer.length_ = length;
    writer.block_row_ = staged.count_;
    writer.row(0);
    fill(writer);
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
