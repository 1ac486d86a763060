#pragma once
// The table engine: DBF tables (dBase III, FoxPro 2 and Visual FoxPro free tables, with FoxPro
// ".fpt" or dBase III ".dbt" memos) read and written in the record-pointer manner of xBase.
//
// Contracts shared by every operation:
// - Results: operations return true on success; on failure they return false (or a Null
//   value) and error() holds the reason, which names the file. Successful calls do not clear
//   error(); clear_error() does. Nothing throws.
// - Texts are the file's single-byte (cp1252) bytes; the engine never converts character sets.
//   C fields are written space-padded (longer texts are cut to the field) and read with their
//   trailing blanks trimmed. Tables created here carry the code-page mark 0x03 (cp1252).
// - Field names are matched without regard to case; tables created here store them in upper
//   case. Field indices are 0-based; record numbers are 1-based as in xBase.
// - Deleted records: while deleted_hidden() (the default, xBase "SET DELETED ON"), go_top,
//   go_bottom, skip, locate, scan, the column readers, count, copy_to and append_from pass over
//   records marked deleted; go(n) still reaches any record. reccount() counts every record,
//   deleted ones included, until pack() removes them.
// - Appends are buffered: neither the header nor the end-of-file mark is rewritten per record;
//   flush() and close() bring the header's record count and last-update date up to date.
//   Records appended since the last flush() are lost if the program dies, so a log table
//   flushes after each entry. Another Table object open on the same file does not see
//   unflushed records. One writer per file at a time.
// - Damaged files (short header, field list past the header, header or record lengths that do
//   not agree, more records counted than the file holds, missing memo file) are refused by
//   open() with the reason; a broken memo pointer or length makes that one value Null with the
//   reason in error(). No input makes the engine read outside what it loaded.
// - Whole-file operations (create, pack, zap, copy_to, copy_structure, structure changes) write
//   the new table and memo beside the old under temporary names, sync them, and rename them
//   into place (memo first), so a failure leaves the old files as they were.
// - A Table is used from one thread and is neither copied nor moved (hold it by unique_ptr).
// - No index files are kept. A table made by another tool with a structural index (header flag
//   0x01) has the flag cleared on its first change, so the stale index is no longer used.

#include "platform/dbf/field.h"
#include "platform/dbf/value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QtEndian>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zelk::dbf {

namespace detail {
struct Header;
struct FieldLayout;
class MemoFile;
class TableWriter;
} // namespace detail

class Table;

// A read-only view of one record, handed to predicates and scan visitors. Valid only during
// the call it is passed to.
class RecordView {
  public:
    qint64 recno() const { return recno_; }
    bool deleted() const { return data_[0] == '*'; }
    Value value(int field) const;
    Value value(QByteArrayView name) const;
    // N, F, B, Y and I fields without building a Value; null_value for a blank field.
    double number(int field, double null_value = 0.0) const;
    // The field holds blanks or a value of its type, not bytes that read as none (letters in a
    // number, a date that is no date): a damaged record reads as blanks otherwise.
    bool well_formed(int field) const;
    const Table& table() const { return *table_; }

  private:
    friend class Table;
    RecordView(const Table* table, const char* data, qint64 recno)
        : table_(table), data_(data), recno_(recno) {}
    const Table* table_;
    const char* data_;
    qint64 recno_;
};

// Fills one record of a bulk append in place (append_records): each call stores its field as
// replace() stores that value, without building a Value. Valid only during the call it is
// passed to.
class RecordWriter {
  public:
    void number(int field, double v);  // as Value(v)
    void integer(int field, qint64 v); // as Value(v)
    void msecs(int field, qint64 v) { // as Value::from_msecs(v)
        if (field >= 0 && size_t(field) < slots_.size() &&
            slots_[size_t(field)].direct == Direct::DateTime &&
            store_date_time(record_ + slots_[size_t(field)].offset, v))
            return;
        value(field, Value::from_msecs(v));
    }
    void value(int field, const Value& v);
    // In a block of records (Table::stage_records): the calls that follow fill its k-th record.
    void row(qint64 k) {
        record_ = block_ + k * length_;
        row_ = block_row_ + k;
    }
    // In a block: field `field` of its records 0, 1, ... from the values in order; the column
    // stores leave the current record at the block's last.
    void integer_column(int field, std::span<const qint64> values) {
        if (run(field, 1, Direct::Integer)) {
            char* to = block_ + slots_[size_t(field)].offset;
            const qint64 step = length_; // a local: the stores through `to` may alias members
            for (size_t k = 0; k < values.size(); ++k, to += step) {
                const qint64 v = values[k];
                if (v >= -2147483648LL && v <= 2147483647LL) {
                    qToLittleEndian<qint32>(qint32(v), to);
                } else {
                    row(qint64(k));
                    integer(field, v);
                }
            }
        } else {
            for (size_t k = 0; k < values.size(); ++k) {
                row(qint64(k));
                integer(field, values[k]);
            }
        }
        row(qint64(values.size()) - 1);
    }
    void number_column(int field, std::span<const double> values) {
        if (run(field, 1, Direct::Double)) {
            char* to = block_ + slots_[size_t(field)].offset;
            const qint64 step = length_;
            for (size_t k = 0; k < values.size(); ++k, to += step)
                qToLittleEndian<double>(values[k], to);
        } else {
            for (size_t k = 0; k < values.size(); ++k) {
                row(qint64(k));
                number(field, values[k]);
            }
        }
        row(qint64(values.size()) - 1);
    }
    // As msecs() each; a value equal to `none` leaves the field blank.
    void msecs_column(int field, std::span<const qint64> values, qint64 none) {
        const Slot* s = slot(field);
        char* to = s && s->direct == Direct::DateTime ? block_ + s->offset : nullptr;
        const qint64 step = length_;
        for (size_t k = 0; k < values.size(); ++k) {
            if (to && values[k] != none && store_date_time(to + qint64(k) * step, values[k]))
                continue;
            row(qint64(k));
            if (values[k] == none)
                value(field, Value());
            else
                msecs(field, values[k]);
        }
        row(qint64(values.size()) - 1);
    }
    // Fields first, first + 1, ... from the values in order.
    void numbers(int first, std::span<const double> values) {
        if (run(first, values.size(), Direct::Double)) {
            char* to = record_ + slots_[size_t(first)].offset;
            for (size_t k = 0; k < values.size(); ++k)
                qToLittleEndian<double>(values[k], to + 8 * k);
            return;
        }
        for (size_t k = 0; k < values.size(); ++k)
            number(first + int(k), values[k]);
    }
    void integers(int first, std::span<const qint64> values) {
        if (run(first, values.size(), Direct::Integer)) {
            char* to = record_ + slots_[size_t(first)].offset;
            for (size_t k = 0; k < values.size(); ++k) {
                const qint64 v = values[k];
                if (v >= -2147483648LL && v <= 2147483647LL)
                    qToLittleEndian<qint32>(qint32(v), to + 4 * k);
                else
                    integer(first + int(k), v);
            }
            return;
        }
        for (size_t k = 0; k < values.size(); ++k)
            integer(first + int(k), values[k]);
    }

  private:
    friend class Table;
    // How a field takes a number without the codec: B, I and T fields without null flags.
    enum class Direct : unsigned char { None, Double, Integer, DateTime };
    struct Slot {
        Direct direct = Direct::None;
        int run = 0;                                // fields from here on alike and adjacent
        int offset = 0;                             // in the record
        const detail::FieldLayout* plain = nullptr; // no memo: stored without a Value
    };
    RecordWriter(Table* table, qint64 rows);
    // Fields first .. first + count - 1 take `direct` values and lie one after the other.
    bool run(int first, size_t count, Direct direct) const {
        return first >= 0 && size_t(first) < slots_.size() &&
               slots_[size_t(first)].direct == direct && size_t(slots_[size_t(first)].run) >= count;
    }
    const Slot* slot(int field) const {
        return field >= 0 && field < int(slots_.size()) ? &slots_[size_t(field)] : nullptr;
    }
    // A T field's Julian day and milliseconds of the day; false, storing nothing, for a date
    // before the first Julian day or after 9999-12-31.
    static bool store_date_time(char* to, qint64 v) {
        constexpr qint64 kMsecsPerDay = 86400000, kJulianDay1970 = 2440588;
        constexpr qint64 kLastJulianDay = 5373484; // 9999-12-31
        const qint64 days = v >= 0 ? v / kMsecsPerDay : (v + 1) / kMsecsPerDay - 1;
        if (days + kJulianDay1970 <= 0 || days + kJulianDay1970 > kLastJulianDay) return false;
        qToLittleEndian<quint32>(quint32(days + kJulianDay1970), to);
        qToLittleEndian<quint32>(quint32(v - days * kMsecsPerDay), to + 4);
        return true;
    }
    void store_number(const detail::FieldLayout& f, double v);
    void store_integer(const detail::FieldLayout& f, qint64 v);
    void failed(const QString& why);
    QString first_error() const; // with its row, of rows_
    Table* table_;
    std::vector<Slot> slots_; // per field
    char* record_ = nullptr;
    qint64 row_ = 0, rows_ = 0;
    char* block_ = nullptr; // the block of records stage_records fills
    qint64 length_ = 0, block_row_ = 0;
    bool staging_ = false; // a staged record takes no memo: its text would be written at once
    QString first_why_;
    qint64 first_row_ = 0;
};

// Records in a table's layout built ahead of their append, by a caller that may yet give them
// up (a decode the user can cancel): until append_staged() the table is untouched. The buffer
// is kept for the next use after clear().
class StagedRecords {
  public:
    qint64 count() const { return count_; }
    void clear() {
        count_ = 0;
        first_why_.clear();
    }

  private:
    friend class Table;
    void make_room(size_t bytes);   // keeps what is staged
    std::unique_ptr<char[]> bytes_; // count_ records, then room for more (left unset)
    size_t capacity_ = 0;
    qint64 count_ = 0;
    qint64 length_ = 0;
    QString first_why_; // of the first value that did not fit, and its row
    qint64 first_row_ = 0;
};

using Predicate = std::function<bool(const RecordView&)>;

enum class OpenMode { ReadWrite, ReadOnly };

struct CopyOptions {
    QList<QByteArray> fields; // fields to copy, in this order; empty: every field
    Predicate filter;         // records to copy; empty: every visible record
    // Header form of the copy; by default the source's, or Visual FoxPro when a chosen field
    // needs it.
    std::optional<TableForm> form;
};

class Table {
  public:
    Table();
    ~Table(); // closes; call close() first to learn of a failed final write
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // --- Files -----------------------------------------------------------------------------
    // Opens a table and goes to its first visible record. Memo fields need their memo file.
    bool open(const QString& path, OpenMode mode = OpenMode::ReadWrite);
    // Creates an empty table (replacing a file of that name, and its memo) and opens it. A
    // scratch table that lives only while the program runs is written without waiting for the
    // disk (`scratch`).
    bool create(const QString& path, const QList<FieldDef>& fields,
                TableForm form = TableForm::VisualFoxPro, bool scratch = false);
    // Creates an empty table from a "structure-extended" table: one visible row per field with
    // FIELD_NAME, FIELD_TYPE, FIELD_LEN and FIELD_DEC, in row order.
    bool create_from_structure(const QString& path, Table& structure,
                               TableForm form = TableForm::VisualFoxPro);
    // Writes the current record, the buffered appends, the header and the end-of-file mark.
    bool flush();
    bool close();

    bool is_open() const { return open_; }
    bool read_only() const { return read_only_; }
    QString path() const { return path_; }
    QString memo_path() const; // empty when the table has no memo fields
    QString error() const { return error_; }
    void clear_error() { error_.clear(); }

    // --- Structure -------------------------------------------------------------------------
    int field_count() const;
    FieldDef field(int index) const;
    QList<FieldDef> fields() const;
    int field_index(QByteArrayView name) const; // -1 when there is no such field
    TableForm form() const;
    quint8 version() const;   // header byte 0
    quint8 code_page() const; // header byte 29
    QDate last_update() const;

    // --- Record pointer --------------------------------------------------------------------
    qint64 reccount() const;
    // The current record number; reccount() + 1 at the end of the table.
    qint64 recno() const { return recno_; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Any record from 1 to reccount(), deleted or not; false outside that range.
    bool go(qint64 recno);
    // First / last visible record; on a table without one, eof() and bof() are both true.
    bool go_top();
    bool go_bottom();
    // Moves n visible records (back when negative). Past the last: eof(), recno() is
    // reccount() + 1. Before the first: bof(), on the first visible record. Moving further on
    // from eof() (or back from bof()) fails.
    bool skip(qint64 n = 1);
    void set_deleted_hidden(bool hidden) { deleted_hidden_ = hidden; }
    bool deleted_hidden() const { return deleted_hidden_; }

    // --- Current record --------------------------------------------------------------------
    // At eof() every field reads blank. An unknown name reads Null and sets error().
    Value get(int field) const;
    Value get(QByteArrayView name) const;
    // Stores a value in the current record. Values must match the field (texts for C and M,
    // numbers for N, F, B, Y and I, logicals, dates or date-times); Null blanks the field.
    // A number too long for the field's decimals keeps fewer decimals, as xBase does; one whose
    // whole part does not fit fills the field with '*' (read back as Null) and fails.
    bool replace(int field, const Value& value);
    bool replace(QByteArrayView name, const Value& value);
    bool deleted() const;
    // Marks / unmarks the current record deleted; the pointer stays on it.
    bool delete_record();
    bool recall();
    // Appends a blank record (auto-increment fields numbered) and makes it current.
    bool append_blank();
    // Finds the first visible record for which the predicate holds and makes it current; eof()
    // when none. Both return found(). continue_locate() goes on from the record after the
    // current one.
    bool locate(Predicate predicate);
    bool continue_locate();
    bool found() const { return found_; }

    // --- Bulk access -----------------------------------------------------------------------
    // Appends rows: `values` holds rows.size() x fields.size() values, row after row, for the
    // given fields (every field in order when `fields` is empty); other fields stay blank. Every
    // row is appended; a value that does not fit is stored as replace() stores it and the call
    // fails naming the first such value. The last row appended becomes current.
    bool append_rows(const QList<int>& fields, std::span<const Value> values);
    // Appends `rows` records, fill(row, writer) storing the fields of each (0-based row; fields
    // it leaves stay blank). As append_rows, every record is appended and the call fails naming
    // the first value that did not fit; the last record appended becomes current.
    bool append_records(qint64 rows, const std::function<void(qint64 row, RecordWriter&)>& fill);
    // Adds `rows` blank records of this table's layout to `staged` (auto-increment fields are
    // numbered when they are appended), fill(writer, first, count) storing the fields of rows
    // first .. first + count - 1 a chunk at a time (writer.row() and the column stores, whose
    // record 0 is the chunk's first). The table does not change.
    void stage_records(StagedRecords& staged, qint64 rows,
                       const std::function<void(RecordWriter&, qint64 first, qint64 count)>& fill);
    // Room for `rows` records in all, staged at once without moving what is already there.
    void reserve_staged(StagedRecords& staged, qint64 rows) const;
    // Appends the staged records as append_records would have: every record is appended, and
    // the call fails naming the first value that did not fit; the last becomes current.
    bool append_staged(const StagedRecords& staged);
    // Calls visit for each visible record in order, without moving the pointer, until it
    // returns false. The visitor must not change the table.
    bool scan(const std::function<bool(const RecordView&)>& visit);
    // The same from record `from_recno` (1-based) on.
    bool scan(qint64 from_recno, const std::function<bool(const RecordView&)>& visit);
    // The most rows a block of scan_columns and read_columns holds: its records and columns stay
    // in the cache while each column is decoded.
    static constexpr qint64 kColumnBlockRows = 256;
    // Several fields of the visible records from record `from_recno` (1-based) on, a block of
    // rows at a time, decoded straight from the record bytes: visit(rows, values) gets the value
    // of fields[k] in the block's row r at values[k * rows + r] (column after column), until it
    // returns false. Numbers of N, F, B, Y and I fields; date-times of T and D fields as
    // milliseconds since 1970-01-01 of the wall clock; null_value for a blank field, and for a
    // field of another type. The visitor must not change the table.
    bool
    scan_columns(qint64 from_recno, const QList<int>& fields, double null_value,
                 const std::function<bool(qint64 rows, std::span<const double> values)>& visit);
    // Where read_columns puts a field's values: its numbers as scan_columns reads them, or its
    // date-times as milliseconds since 1970-01-01 of the wall clock (null_msecs for a blank one
    // and for a field of another type).
    struct ColumnTarget {
        int field = 0;
        std::vector<double>* numbers = nullptr;
        std::vector<qint64>* msecs = nullptr;
    };
    // The fields of the visible records from record `from_recno` (1-based) on, each appended
    // to its target's vector, decoded straight from the record bytes into it, a block at a
    // time; after_block(rows), when given, runs once a block's rows are at the end of every
    // vector, and may take any of them out again.
    bool read_columns(qint64 from_recno, std::span<const ColumnTarget> targets, double null_value,
                      qint64 null_msecs,
                      const std::function<void(qint64 rows)>& after_block = {});
    // The number in `field` of record `recno` (any record, deleted or not) without moving the
    // pointer; null_value for a blank field or a record outside 1 to reccount().
    double number_at(qint64 recno, int field,
                     double null_value = std::numeric_limits<double>::quiet_NaN());
    // One field of every visible record, in record order.
    QList<Value> column(int field);
    std::vector<double>
    column_numbers(int field, double null_value = std::numeric_limits<double>::quiet_NaN());
    // Several numeric fields in one pass: result[k] is the column of fields[k].
    std::vector<std::vector<double>>
    columns_numbers(const QList<int>& fields,
                    double null_value = std::numeric_limits<double>::quiet_NaN());
    // Visible records, or those of them for which the predicate holds.
    qint64 count(const Predicate& predicate = {});

    // --- Whole-table operations ------------------------------------------------------------
    // Removes the records marked deleted and compacts the memo file; goes to the top.
    bool pack();
    // Removes every record; goes to the (empty) top.
    bool zap();
    // The same in place, as xBase's ZAP: the header counts no record and the file ends after it,
    // without waiting for the disk as zap() does. For a table refilled at once, whose new rows
    // do not wait for the disk either. A kill leaves the table as it was or empty. A table with
    // memos is zapped by zap().
    bool zap_in_place();
    // Writes the visible records (those for which the filter holds) to a new table, replacing
    // a file of that name. While deleted records are shown, they are copied with their mark.
    // A broken memo in a copied record fails the copy and leaves no file.
    bool copy_to(const QString& path, const CopyOptions& options = {});
    // An empty table with this table's fields (or the chosen ones).
    bool copy_structure(const QString& path, const QList<QByteArray>& fields = {});
    // A table of FIELD_NAME (C 10), FIELD_TYPE (C 1), FIELD_LEN (N 3), FIELD_DEC (N 3), one row
    // per field.
    bool copy_structure_extended(const QString& path);
    // Appends the visible records of another table (those for which the filter holds), fields
    // matched by name; values are converted to this table's field types (text to number and
    // back), fields the source lacks stay blank. While the source shows deleted records they
    // arrive with their mark. Every record is appended; a value that does not fit is stored as
    // replace() stores it and the call fails naming the first one.
    bool append_from(Table& source, const Predicate& filter = {});
    bool append_from(const QString& path, const Predicate& filter = {});
    // Rewrites the table with a new field list, keeping every record (deleted ones with their
    // mark) and the values of fields matched by name, converted as append_from converts. Texts
    // are cut to narrower fields; a number that no longer fits (or a broken memo) fails the
    // change and leaves the table as it was. pack() fails likewise on a broken memo.
    bool change_structure(const QList<FieldDef>& fields);
    bool add_fields(const QList<FieldDef>& fields);
    bool drop_fields(const QList<QByteArray>& names);

  private:
    friend class RecordView;
    friend class RecordWriter;

    bool fail(const QString& text) const;
    bool fail_raw(const QString& text) const;
    bool require_open() const;
    bool require_writable();
    void reset();
    const char* record_data(qint64 index) const; // 0-based; nullptr on a read failure
    bool load_current(qint64 recno);
    void set_eof();
    bool commit();
    bool write_pending();
    bool write_at(qint64 offset, const char* data, qint64 size);
    void mark_changed();
    qint64 next_visible(qint64 index, int step) const; // 0-based; -1 when none
    bool scan_from(qint64 index, bool skip_deleted,
                   const std::function<bool(const RecordView&)>& visit);
    // Up to kColumnBlockRows visible records in a row: record r at records[r] where records is
    // given, else at base + r * length.
    struct RecordBlock {
        qint64 rows = 0;
        const char* base = nullptr;
        int length = 0;
        const char* const* records = nullptr;
    };
    // The visible records from record `from_recno` (1-based) on, a block at a time, until
    // visit returns false.
    bool for_record_blocks(qint64 from_recno, const std::function<bool(const RecordBlock&)>& visit);
    bool locate_from(qint64 index);
    int internal_index(int field) const;
    Value read_value(int internal, const char* record, qint64 recno) const;
    bool store_value(int internal, const Value& value, char* record, QString* why);
    void number_autoinc(char* record);
    char* add_pending_record();
    // Up to `count` blank records in a row (at least one), *added of them; the first returned.
    char* add_pending_records(qint64 count, qint64* added);
    // Whole-table helpers (table_files.cpp).
    bool copy_field(int from, const char* record, qint64 recno, detail::TableWriter& writer, int to,
                    char* target, QString* why) const;
    enum class Keep { None, Undeleted, All };
    // Writes this table anew with another header; mapping[k] is the old field (internal index)
    // of new field k, -1 for a new one.
    bool rewrite(const detail::Header& header, Keep keep, const QList<int>& mapping);
    bool reopen();

    bool open_ = false;
    bool read_only_ = false;
    bool deleted_hidden_ = true;
    QString path_;
    mutable QString error_;
    mutable QFile file_;
    std::unique_ptr<detail::Header> header_;
    std::unique_ptr<detail::MemoFile> memo_;
    QHash<QByteArray, int> names_; // upper-case name to field index
    QByteArray blank_;

    qint64 file_records_ = 0; // records in the file; reccount() adds the pending ones
    QByteArray pending_;      // appended records not yet in the file
    bool changed_ = false;    // the header needs writing at flush

    QByteArray current_;
    bool current_dirty_ = false;
    qint64 recno_ = 1;
    bool eof_ = true;
    bool bof_ = true;

    mutable QByteArray cache_; // a block of records read from the file
    mutable qint64 cache_first_ = 0;
    mutable qint64 cache_count_ = 0;

    Predicate locate_;
    bool found_ = false;
};

// The FoxPro memo file a table written at `path` gets: "name.fpt" for "name.dbf" and for a
// derived table "name.dds" (but "name.dds.fpt" while a "name.dbf" lies beside it), the full
// name + ".fpt" for any other extension.
QString fpt_memo_path(const QString& path);
// After a derived table at `path` got its memo in `memo`: its memo of an earlier write under
// the other name is stale and goes.
void drop_stale_memo(const QString& path, const QString& memo);

} // namespace zelk::dbf
