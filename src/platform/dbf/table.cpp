// Opening, closing, the record pointer and the current record.
#include "platform/dbf/table.h"

#include "platform/dbf/format.h"
#include "platform/dbf/memo_file.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace zelk::dbf {

using detail::FieldLayout;
using detail::Header;

namespace {
// Bytes of one cached block: with records of 100 bytes, record_data() reads 2621 of them at a
// time.
constexpr qint64 kCacheBytes = 256 << 10;
// Once the buffered appends reach this size, add_pending_records() writes them to the file before
// it adds more.
constexpr qsizetype kPendingBytes = 4 << 20;
} // namespace

Table::Table() = default;

Table::~Table() {
    close();
}

// Const because reading methods such as get() and record_data() report failures too, which is why
// error_ is mutable. The false it returns lets a caller end with "return fail(...)".
bool Table::fail(const QString& text) const {
    error_ = path_ + QStringLiteral(": ") + text;
    return false;
}

// For texts that already name the file, such as those store_value() and read_value() build; fail()
// would put the path in front a second time.
bool Table::fail_raw(const QString& text) const {
    error_ = text;
    return false;
}

bool Table::require_open() const {
    if (open_) return true;
    error_ = QStringLiteral("no table is open");
    return false;
}

bool Table::require_writable() {
    if (!require_open()) return false;
    if (read_only_) return fail(QStringLiteral("the table is open read-only"));
    return true;
}

// Leaves path_, error_ and deleted_hidden_ as they are, so the reason for a failed open() or
// close() can still be read and the visibility setting carries over to the next table. It does not
// close file_; that is up to the caller.
void Table::reset() {
    open_ = false;
    read_only_ = false;
    header_.reset();
    memo_.reset();
    names_.clear();
    blank_.clear();
    file_records_ = 0;
    pending_.clear();
    changed_ = false;
    current_.clear();
    current_dirty_ = false;
    recno_ = 1;
    eof_ = bof_ = true;
    cache_.clear();
    cache_first_ = cache_count_ = 0;
    locate_ = nullptr;
    found_ = false;
}

bool Table::open(const QString& path, OpenMode mode) {
    // When the last write of the previous table fails, the new one is not opened, but the previous
    // one is closed all the same.
    if (open_ && !close()) return false;
    reset();
    path_ = path;
    read_only_ = mode == OpenMode::ReadOnly;
    file_.setFileName(path);
    // Without QFile's own buffer, since the table keeps a read block (cache_) and a buffer of
    // appends (pending_) itself.
    const auto flags =
        (read_only_ ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered;
    if (!file_.open(flags))
        return fail(QStringLiteral("cannot open the table: ") + file_.errorString());

    const qint64 size = file_.size();
    // The first 32 bytes hold the header's full length at offset 8; a header of 129 bytes makes
    // the second read 97 bytes. A length beyond the file's size is not followed, and
    // parse_header() judges the bytes that were read.
    QByteArray head = file_.read(32);
    if (head.size() >= 32) {
        const int header_length = qFromLittleEndian<quint16>(head.constData() + 8);
        if (header_length > 32 && header_length <= size) head += file_.read(header_length - 32);
    }
    auto header = std::make_unique<Header>();
    const QString why = detail::parse_header(head, size, header.get());
    if (!why.isEmpty()) {
        // From here to the end of the checks a failure has to close file_ itself: open_ is still
        // false, so close() would return without doing anything.
        file_.close();
        return fail(QStringLiteral("damaged table: ") + why);
    }
    if (header->layout.has_memo) {
        // The kind decides both which file name is looked for and which block format MemoFile
        // reads.
        auto kind = header->version == 0x83 ? detail::MemoKind::Dbt : detail::MemoKind::Fpt;
        QString memo_path = detail::find_memo(path, kind);
        if (memo_path.isEmpty() && header->version == 0x03) {
            // Some dBase writers leave the version at 0x03 beside a ".dbt".
            memo_path = detail::find_memo(path, detail::MemoKind::Dbt);
            if (!memo_path.isEmpty()) kind = detail::MemoKind::Dbt;
        }
        if (memo_path.isEmpty()) {
            file_.close();
            return fail(QStringLiteral("the memo file %1 is missing")
                            .arg(detail::memo_path_for(path, kind)));
        }
        memo_ = std::make_unique<detail::MemoFile>();
        QString memo_why;
        if (!memo_->open(memo_path, kind, !read_only_, &memo_why)) {
            file_.close();
            memo_.reset();
            return fail_raw(path + QStringLiteral(": ") + memo_why);
        }
    }
    header_ = std::move(header);
    // The names lead to visible field numbers, the ones callers use, not to positions in
    // layout.fields; internal_index() makes that second step. If a name occurs twice, the later
    // field wins.
    for (int i = 0; i < header_->layout.visible.size(); ++i)
        names_.insert(
            detail::upper_ascii(header_->layout.fields.at(header_->layout.visible.at(i)).name), i);
    blank_ = detail::blank_record(header_->layout);
    file_records_ = header_->record_count;
    // Set before go_top(), which refuses to work on a table that is not open.
    open_ = true;
    return go_top();
}

// The order matters: commit() may still change a record inside pending_, write_pending() then
// raises file_records_, and the header comes last so that it counts records already written. If a
// step fails, changed_ stays set and the next flush() writes the header again.
bool Table::flush() {
    if (!open_ || read_only_) return true;
    bool ok = commit();
    // write_pending() stands first so that the buffered appends are written even when commit()
    // failed.
    ok = write_pending() && ok;
    if (changed_ && ok) {
        Header& h = *header_;
        h.record_count = file_records_;
        h.last_update = QDate::currentDate();
        detail::refresh_header_bytes(&h);
        // The end mark lies right behind the last record: a header of 129 bytes and 10 records of
        // 50 put it at offset 629, and the file is then set to 630 bytes, which cuts off whatever
        // lay beyond.
        const qint64 end = h.header_length + file_records_ * h.record_length;
        const char eof = detail::kEndOfFile;
        ok = write_at(0, h.bytes.constData(), h.bytes.size()) && write_at(end, &eof, 1);
        if (ok && !file_.resize(end + 1))
            ok = fail(QStringLiteral("cannot set the file size: ") + file_.errorString());
        if (ok) changed_ = false;
    }
    return ok;
}

// The table is closed whatever flush() returns, so after false the unwritten changes are gone;
// error() still holds the reason.
bool Table::close() {
    if (!open_) return true;
    const bool ok = flush();
    file_.close();
    if (memo_) memo_->close();
    reset();
    return ok;
}

QString fpt_memo_path(const QString& path) {
    return detail::memo_path_for(path, detail::MemoKind::Fpt);
}

void drop_stale_memo(const QString& path, const QString& memo) {
    detail::drop_stale_derived_memo(path, memo);
}

QString Table::memo_path() const {
    return memo_ ? memo_->path() : QString();
}

// --- Structure ------------------------------------------------------------------------------

int Table::field_count() const {
    return open_ ? int(header_->layout.visible.size()) : 0;
}

// Turns a caller's field number into the position in layout.fields, which also holds fields that
// are not shown. Gives -1 for a closed table or a number out of range, and callers must test for
// it before indexing.
int Table::internal_index(int field) const {
    if (!open_ || field < 0 || field >= header_->layout.visible.size()) return -1;
    return header_->layout.visible.at(field);
}

FieldDef Table::field(int index) const {
    const int i = internal_index(index);
    return i < 0 ? FieldDef{} : detail::field_def(header_->layout.fields.at(i));
}

QList<FieldDef> Table::fields() const {
    QList<FieldDef> out;
    for (int i = 0; i < field_count(); ++i)
        out.append(field(i));
    return out;
}

// On a closed table names_ is empty, so every name gives -1.
int Table::field_index(QByteArrayView name) const {
    return names_.value(detail::upper_ascii(name), -1);
}

TableForm Table::form() const {
    return open_ ? header_->form : TableForm::VisualFoxPro;
}
quint8 Table::version() const {
    return open_ ? header_->version : 0;
}
quint8 Table::code_page() const {
    return open_ ? header_->code_page : 0;
}
QDate Table::last_update() const {
    return open_ ? header_->last_update : QDate();
}

// --- Record store ---------------------------------------------------------------------------

qint64 Table::reccount() const {
    // pending_ holds whole records, so the division is exact: 10 records in the file and 150
    // pending bytes at 50 a record make 13.
    if (!open_) return 0;
    return file_records_ + pending_.size() / header_->record_length;
}

// Finds a record by 0-based index in pending_, in the cached block or, failing both, in the file.
// The pointer leads into one of those buffers and holds until another block is loaded or pending_
// changes, so a caller that needs the bytes longer copies them, as load_current() does. The bytes
// do not include uncommitted edits in current_.
const char* Table::record_data(qint64 index) const {
    const int length = header_->record_length;
    if (index >= file_records_) return pending_.constData() + (index - file_records_) * length;
    if (index >= cache_first_ && index < cache_first_ + cache_count_)
        return cache_.constData() + (index - cache_first_) * length;
    // Blocks start at multiples of per_block, so moving backwards profits from the cache as moving
    // forwards does. With records of 1000 bytes a block has 262, and index 600 loads the block
    // that starts at 524. A record larger than the cache size still gets a block of one.
    const qint64 per_block = qMax<qint64>(1, kCacheBytes / length);
    const qint64 first = index / per_block * per_block;
    const qint64 count = qMin(per_block, file_records_ - first);
    cache_.resize(count * length);
    // Marks the cache empty before its bytes are overwritten, so that a failed read does not leave
    // a half-filled block to be served later.
    cache_count_ = 0;
    if (!file_.seek(header_->header_length + first * length) ||
        file_.read(cache_.data(), cache_.size()) != cache_.size()) {
        fail(QStringLiteral("cannot read record %1: %2").arg(index + 1).arg(file_.errorString()));
        return nullptr;
    }
    cache_first_ = first;
    cache_count_ = count;
    return cache_.constData() + (index - first) * length;
}

// A short write counts as a failure too.
bool Table::write_at(qint64 offset, const char* data, qint64 size) {
    if (!file_.seek(offset) || file_.write(data, size) != size)
        return fail(QStringLiteral("cannot write the table: ") + file_.errorString());
    return true;
}

// Changes the header in memory; flush() does the writing.
void Table::mark_changed() {
    changed_ = true;
    header_->flags &= quint8(~detail::kFlagCdx); // a foreign index would go stale
}

// Puts the edited copy in current_ back where the record lives. Whatever moves the pointer calls
// this first, because load_current() overwrites current_. The flag is never set at the end of the
// table, so the index belongs to an existing record.
bool Table::commit() {
    if (!current_dirty_) return true;
    current_dirty_ = false;
    const qint64 index = recno_ - 1;
    const int length = header_->record_length;
    // A record not yet in the file is changed in the buffer and goes out with write_pending().
    // Once that has raised file_records_, the same record takes the path below.
    if (index >= file_records_) {
        std::memcpy(pending_.data() + (index - file_records_) * length, current_.constData(),
                    size_t(length));
        return true;
    }
    // The cached block must get the change as well, or record_data() would go on returning the old
    // bytes.
    if (index >= cache_first_ && index < cache_first_ + cache_count_)
        std::memcpy(cache_.data() + (index - cache_first_) * length, current_.constData(),
                    size_t(length));
    return write_at(header_->header_length + index * length, current_.constData(), length);
}

bool Table::write_pending() {
    if (pending_.isEmpty()) return true;
    const qint64 count = pending_.size() / header_->record_length;
    // The new records start where the end mark stood and overwrite it; flush() writes a new one
    // behind them.
    const bool ok = write_at(header_->header_length + file_records_ * header_->record_length,
                             pending_.constData(), pending_.size());
    if (!ok) return false; // kept pending, so nothing is lost while the table stays open
    file_records_ += count;
    // resize(0) keeps the allocated memory for the next appends, where clear() would release it.
    pending_.resize(0);
    return true;
}

char* Table::add_pending_record() {
    qint64 added = 0;
    return add_pending_records(1, &added);
}

// May add fewer records than asked for, so a caller loops on *added. With records of 1000 bytes
// and an empty buffer, a request for 10000 gets 4194, the next call 1, and the one after writes
// the buffer out and gets 4194 again. The returned pointer holds until pending_ is next extended
// or written.
char* Table::add_pending_records(qint64 count, qint64* added) {
    const qsizetype length = blank_.size();
    if (pending_.size() >= kPendingBytes) write_pending();
    // The extra record length makes room for the one record that may cross the limit, so the
    // buffer need not move for it.
    if (pending_.capacity() < kPendingBytes) pending_.reserve(kPendingBytes + length);
    // As many as the buffer holds, at least one.
    const qint64 room = std::max<qint64>(1, (kPendingBytes - pending_.size()) / length);
    *added = std::min(count, room);
    const qsizetype at = pending_.size();
    pending_.resize(at + *added * length);
    char* first = pending_.data() + at;
    for (qint64 k = 0; k < *added; ++k) {
        char* record = first + k * length;
        std::memcpy(record, blank_.constData(), size_t(length));
        if (header_->layout.has_autoinc) number_autoinc(record);
    }
    changed_ = true;
    return first;
}

void Table::number_autoinc(char* record) {
    if (!header_->layout.has_autoinc) return;
    // With autoinc_next 5 and autoinc_step 2, two records in a row get 5 and 7. The counter is
    // raised in header_'s own layout, hence the non-const reference.
    for (FieldLayout& f : header_->layout.fields) {
        if (!f.autoinc) continue;
        qToLittleEndian<quint32>(f.autoinc_next, record + f.offset);
        f.autoinc_next += f.autoinc_step;
    }
}

// --- Record pointer -------------------------------------------------------------------------

bool Table::load_current(qint64 recno) {
    // The caller must have called commit() already, as unsaved edits in current_ are overwritten
    // here. If the record cannot be read, the pointer and current_ stay as they were.
    const char* p = record_data(recno - 1);
    if (!p) return false;
    const int length = header_->record_length;
    if (current_.size() != length) current_.resize(length);
    std::memcpy(current_.data(), p, size_t(length)); // reuses the buffer while skipping
    recno_ = recno;
    eof_ = bof_ = false;
    return true;
}

// Leaves bof_ to the caller: go_top() sets it on a table without visible records, while skip()
// past the last record clears it.
void Table::set_eof() {
    recno_ = reccount() + 1;
    eof_ = true;
    // Shares the bytes of blank_ until the first write through data(), which makes a copy, so
    // blank_ itself stays unchanged.
    current_ = blank_;
}

// Tests the record at index itself first, so a caller that wants the next one passes index + 1 or
// index - 1. A start outside the table gives -1, which covers go_bottom() on an empty table.
qint64 Table::next_visible(qint64 index, int step) const {
    const qint64 count = reccount();
    for (; index >= 0 && index < count; index += step) {
        const char* p = record_data(index);
        if (!p) return -1;
        if (!deleted_hidden_ || *p != '*') return index;
    }
    return -1;
}

// Goes past next_visible() on purpose of reaching deleted records. A number out of range leaves
// the pointer where it was.
bool Table::go(qint64 recno) {
    if (!require_open() || !commit()) return false;
    if (recno < 1 || recno > reccount())
        return fail(
            QStringLiteral("record %1 is out of range (1 to %2)").arg(recno).arg(reccount()));
    return load_current(recno);
}

bool Table::go_top() {
    if (!require_open() || !commit()) return false;
    const qint64 index = next_visible(0, 1);
    if (index < 0) {
        set_eof();
        bof_ = true;
        return true;
    }
    return load_current(index + 1);
}

bool Table::go_bottom() {
    if (!require_open() || !commit()) return false;
    const qint64 index = next_visible(reccount() - 1, -1);
    if (index < 0) {
        set_eof();
        bof_ = true;
        return true;
    }
    return load_current(index + 1);
}

bool Table::skip(qint64 n) {
    if (!require_open() || !commit()) return false;
    // Reads the current record again, which also clears bof_; at the end of the table there is
    // nothing to read.
    if (n == 0) return eof_ ? true : load_current(recno_);
    if (n > 0) {
        if (eof_) return fail(QStringLiteral("end of file encountered"));
        qint64 index = recno_ - 1;
        // Hidden records do not count as steps: from record 2 with record 3 deleted, skip(2)
        // passes 4 and ends on 5.
        for (qint64 k = 0; k < n; ++k) {
            index = next_visible(index + 1, 1);
            if (index < 0) {
                set_eof();
                bof_ = false;
                return true;
            }
        }
        return load_current(index + 1);
    }
    if (bof_) return fail(QStringLiteral("beginning of file encountered"));
    // At the end of the table the search starts one past the last record, so skip(-1) lands on the
    // last visible one.
    qint64 index = eof_ ? reccount() : recno_ - 1;
    for (qint64 k = 0; k < -n; ++k) {
        const qint64 before = next_visible(index - 1, -1);
        if (before < 0) {
            const qint64 first = next_visible(0, 1);
            // Happens when go() had led to a deleted record and no visible one exists.
            if (first < 0) {
                set_eof();
                bof_ = true;
                return true;
            }
            load_current(first + 1);
            // Must follow load_current(), which clears bof_.
            bof_ = true;
            return true;
        }
        index = before;
    }
    return load_current(index + 1);
}

// --- Current record -------------------------------------------------------------------------

Value Table::read_value(int internal, const char* record, qint64 recno) const {
    const Header& h = *header_;
    const FieldLayout& f = h.layout.fields.at(internal);
    if (f.memo == detail::MemoPointer::None) return detail::decode(h.layout, f, record);
    // The null flag is tested before the pointer, so a Null memo does not count as a broken one.
    if (detail::is_null_flagged(h.layout, f, record)) return {};
    quint32 block = 0;
    if (!detail::memo_block(f, record, &block)) {
        fail(QStringLiteral("record %1, field %2: the memo pointer is not a number")
                 .arg(recno)
                 .arg(QString::fromLatin1(f.name)));
        return {};
    }
    // Block 0 is an empty text, not Null. Null stands for a flagged field or, with error() set,
    // for a memo that cannot be read.
    if (block == 0) return QByteArray("");
    QByteArray data;
    QString why;
    if (!memo_ || !memo_->read(block, &data, &why)) {
        fail_raw(why + QStringLiteral(" (table %1, record %2, field %3)")
                           .arg(path_)
                           .arg(recno)
                           .arg(QString::fromLatin1(f.name)));
        return {};
    }
    return data;
}

bool Table::store_value(int internal, const Value& value, char* record, QString* why) {
    const Header& h = *header_;
    const FieldLayout& f = h.layout.fields.at(internal);
    if (f.memo == detail::MemoPointer::None) {
        if (detail::encode(h.layout, f, value, record, why)) return true;
        *why = path_ + QStringLiteral(": ") + *why;
        return false;
    }
    if (!value.is_null() && value.kind() != Value::Kind::Text) {
        *why = path_ + QStringLiteral(": data type mismatch: memo field %1 holds texts")
                           .arg(QString::fromLatin1(f.name));
        return false;
    }
    // The old block goes to the memo file so that the new text may reuse its space. A pointer that
    // cannot be read counts as 0, meaning there is nothing to reuse.
    quint32 old_block = 0;
    if (!detail::memo_block(f, record, &old_block)) old_block = 0;
    quint32 block = 0;
    // The text goes to the memo file at once, while the record that points to it is written later
    // by commit(). If this fails, the record keeps its old pointer.
    if (!value.is_null() && !memo_->write(old_block, value.text(), &block, why)) {
        *why = path_ + QStringLiteral(": ") + *why;
        return false;
    }
    detail::set_memo_block(f, record, block);
    // A Null and an empty text both store block 0 and differ by this flag alone; in a field
    // without a null bit, a Null therefore reads back as an empty text.
    detail::set_null_flag(h.layout, f, record, value.is_null() && f.null_bit >= 0);
    return true;
}

Value Table::get(int field) const {
    if (!require_open()) return {};
    const int internal = internal_index(field);
    if (internal < 0) {
        fail(QStringLiteral("there is no field %1").arg(field));
        return {};
    }
    // Reads from current_, so values set by replace() show before they are written.
    return read_value(internal, current_.constData(), recno_);
}

Value Table::get(QByteArrayView name) const {
    const int index = field_index(name);
    if (index < 0) {
        fail(QStringLiteral("there is no field %1").arg(QString::fromLatin1(name)));
        return {};
    }
    return get(index);
}

bool Table::replace(int field, const Value& value) {
    if (!require_writable()) return false;
    const int internal = internal_index(field);
    if (internal < 0) return fail(QStringLiteral("there is no field %1").arg(field));
    // At the end of the table current_ belongs to no record, and commit() would copy it past the
    // end of pending_.
    if (eof_) return fail(QStringLiteral("no current record (end of file)"));
    QString why;
    const bool ok = store_value(internal, value, current_.data(), &why);
    // Set even when storing failed, because a number that does not fit still changes the field,
    // filling it with asterisks.
    current_dirty_ = true;
    mark_changed();
    return ok || fail_raw(why);
}

bool Table::replace(QByteArrayView name, const Value& value) {
    const int index = field_index(name);
    if (index < 0)
        return fail(QStringLiteral("there is no field %1").arg(QString::fromLatin1(name)));
    return replace(index, value);
}

bool Table::deleted() const {
    // The tests before at(0) also keep it from an empty current_ on a closed table.
    return open_ && !eof_ && current_.at(0) == '*';
}

bool Table::delete_record() {
    if (!require_writable()) return false;
    if (eof_) return fail(QStringLiteral("no current record (end of file)"));
    // Changes the mark in the first byte and nothing else; the record keeps its values and its
    // number until pack().
    current_[0] = '*';
    current_dirty_ = true;
    mark_changed();
    return true;
}

bool Table::recall() {
    if (!require_writable()) return false;
    // While deleted records are hidden, go() is the way to reach one that is to be recalled.
    if (eof_) return fail(QStringLiteral("no current record (end of file)"));
    current_[0] = ' ';
    current_dirty_ = true;
    mark_changed();
    return true;
}

bool Table::append_blank() {
    // commit() comes first because load_current() below replaces current_ with the new record.
    if (!require_writable() || !commit()) return false;
    add_pending_record();
    mark_changed();
    // The new record is the last one, so its number is the new count; what becomes current is a
    // copy of its bytes in pending_.
    return load_current(reccount());
}

} // namespace zelk::dbf
