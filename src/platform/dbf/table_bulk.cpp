// Bulk access: scans, column reads, locate and appending many rows.
#include "platform/dbf/table.h"

#include "platform/dbf/format.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace zelk::dbf {

namespace {
// Records read in pieces the second-level cache holds: the passes over a piece find it there.
constexpr qint64 kScanBytes = 1 << 18;
} // namespace

// Field numbers from callers are mapped to positions in the layout first. A number the table
// doesn't know gives an empty Value and raises no error.
Value RecordView::value(int field) const {
    const int internal = table_->internal_index(field);
    if (internal < 0) return {};
    return table_->read_value(internal, data_, recno_);
}

Value RecordView::value(QByteArrayView name) const {
    return value(table_->field_index(name));
}

// Decodes straight to a double without building a Value. An unknown field gives null_value too, so
// the caller can't tell it from a null.
double RecordView::number(int field, double null_value) const {
    const int internal = table_->internal_index(field);
    if (internal < 0) return null_value;
    const detail::Layout& layout = table_->header_->layout;
    return detail::decode_number(layout, layout.fields.at(internal), data_, null_value);
}

bool RecordView::well_formed(int field) const {
    const int internal = table_->internal_index(field);
    if (internal < 0) return false;
    const detail::Layout& layout = table_->header_->layout;
    return detail::well_formed(layout, layout.fields.at(internal), data_);
}

// Walks the records in order from a zero-based index, first those in the file, then those still
// pending in memory. A visitor that returns false ends the scan, and that still counts as success:
// false comes back only when the table can't be used or read. Each view points into a buffer that
// the next piece overwrites, so it must not be kept after visit returns.
bool Table::scan_from(qint64 index, bool skip_deleted,
                      const std::function<bool(const RecordView&)>& visit) {
    if (!require_open() || !commit()) return false;
    const int length = header_->record_length;
    // At least one record is read at a time, even when a record is longer than the piece. With
    // records of 100 bytes a piece holds 262144 / 100 = 2621 of them.
    const qint64 per_chunk = qMax<qint64>(1, kScanBytes / length);
    QByteArray chunk;
    for (qint64 i = qMax<qint64>(index, 0); i < file_records_;) {
        const qint64 n = qMin(per_chunk, file_records_ - i);
        chunk.resize(n * length);
        // A short read counts as a failure as well. The message names the first record of the
        // piece, which need not be the one that could not be read.
        if (!file_.seek(header_->header_length + i * length) ||
            file_.read(chunk.data(), chunk.size()) != chunk.size())
            return fail(
                QStringLiteral("cannot read record %1: %2").arg(i + 1).arg(file_.errorString()));
        for (qint64 k = 0; k < n; ++k) {
            const char* p = chunk.constData() + k * length;
            // The first byte of a record is its deletion mark, '*' for a deleted one.
            if (skip_deleted && *p == '*') continue;
            // i and k count from zero and record numbers from one: the first record of a second
            // piece, with i = 2621 and k = 0, is record 2622.
            if (!visit(RecordView(this, p, i + k + 1))) return true;
        }
        i += n;
    }
    // Records from file_records_ onwards lie in pending_ without gaps, so the index there is taken
    // relative to file_records_. A start beyond the file skips the pending records before it.
    const qint64 total = reccount();
    for (qint64 i = qMax(index, file_records_); i < total; ++i) {
        const char* p = pending_.constData() + (i - file_records_) * length;
        if (skip_deleted && *p == '*') continue;
        if (!visit(RecordView(this, p, i + 1))) return true;
    }
    return true;
}

bool Table::scan(const std::function<bool(const RecordView&)>& visit) {
    return scan_from(0, deleted_hidden_, visit);
}

// Record numbers start at one and scan_from counts from zero. A number below one starts at the
// first record.
bool Table::scan(qint64 from_recno, const std::function<bool(const RecordView&)>& visit) {
    return scan_from(from_recno - 1, deleted_hidden_, visit);
}

// Every failure gives null_value: a table that isn't open, a number outside 1 to reccount(), or a
// record that can't be had. The deletion mark is not looked at, so a deleted record is read like
// the others.
double Table::number_at(qint64 recno, int field, double null_value) {
    if (!require_open() || !commit() || recno < 1 || recno > reccount()) return null_value;
    const char* data = record_data(recno - 1);
    return data ? RecordView(this, data, recno).number(field, null_value) : null_value;
}

QList<Value> Table::column(int field) {
    QList<Value> out;
    if (internal_index(field) < 0) {
        fail(QStringLiteral("there is no field %1").arg(field));
        return out;
    }
    scan([&](const RecordView& r) {
        out.append(r.value(field));
        return true;
    });
    return out;
}

// The one-field case of columns_numbers(), whose result is empty when the field is unknown;
// front() is therefore taken only after that check.
std::vector<double> Table::column_numbers(int field, double null_value) {
    auto columns = columns_numbers({field}, null_value);
    return columns.empty() ? std::vector<double>{} : std::move(columns.front());
}

namespace {

constexpr qint64 kColumnRows = Table::kColumnBlockRows;
constexpr qint64 kMsecsPerDay = 86400000, kJulianDay1970 = 2440588;
constexpr qint64 kLastJulianDay = 5373484;

// How a column's bytes become a number. It is settled once per column, so the loops over the rows
// need not examine the field type again.
enum class Reader { Double, Integer, Currency, Text, DateTime, Date, Other };

// A field prepared for decoding by block. f points into the table's layout and is good only as
// long as that layout stays in place.
struct Column {
    const detail::FieldLayout* f = nullptr;
    Reader read = Reader::Other;
    bool nullable = false;
};

Column column_of(const detail::FieldLayout& f) {
    Column c;
    c.f = &f;
    c.nullable = f.null_bit >= 0;
    // A field that points to a memo stays Other whatever its type letter, and decode_numbers()
    // then gives null_value for each of its rows.
    if (f.memo == detail::MemoPointer::None) switch (f.type) {
        case 'B':
            c.read = Reader::Double;
            break;
        case 'I':
            c.read = Reader::Integer;
            break;
        case 'Y':
            c.read = Reader::Currency;
            break;
        case 'N':
        case 'F':
            c.read = Reader::Text;
            break;
        case 'T':
            c.read = Reader::DateTime;
            break;
        case 'D':
            c.read = Reader::Date;
            break;
        default:
            break;
        }
    return c;
}

// A T field's Julian day and milliseconds of the day as decode() reads them, or `blank`.
template <typename T> inline T plain_msecs(const char* p, T blank) {
    // The day is in the first four bytes and the milliseconds in the next four, both
    // little-endian. Day 2440589 with 1000 ms gives 1 * 86400000 + 1000 = 86401000. The constants
    // are 64-bit, which keeps the product from overflowing. A day of zero or less, a day past the
    // last one, or negative milliseconds gives blank.
    const qint32 day = qFromLittleEndian<qint32>(p);
    const qint32 ms = qFromLittleEndian<qint32>(p + 4);
    return day <= 0 || day > kLastJulianDay || ms < 0 ? blank
                                                      : T((day - kJulianDay1970) * kMsecsPerDay + ms);
}

// One field of `rows` records as numbers into `to`.
template <typename RecordOf>
void decode_numbers(const detail::Layout& layout, const Column& c, qint64 rows,
                    const RecordOf& record_of, double null_value, double* to) {
    const int at = c.f->offset;
    // The three loops up front serve fields that can't be null, so they need neither a null test
    // nor a switch for each row. Everything else takes the general loop below.
    if (!c.nullable && c.read == Reader::Double) {
        for (qint64 r = 0; r < rows; ++r)
            to[r] = qFromLittleEndian<double>(record_of(r) + at);
        return;
    }
    if (!c.nullable && c.read == Reader::Integer) {
        for (qint64 r = 0; r < rows; ++r)
            to[r] = double(qFromLittleEndian<qint32>(record_of(r) + at));
        return;
    }
    if (!c.nullable && c.read == Reader::DateTime) {
        for (qint64 r = 0; r < rows; ++r)
            to[r] = plain_msecs(record_of(r) + at, null_value);
        return;
    }
    for (qint64 r = 0; r < rows; ++r) {
        const char* record = record_of(r);
        const char* p = record + at;
        double v = null_value;
        // The null flag is tested before the bytes are read: a flagged field gives null_value
        // whatever its bytes hold.
        if (!c.nullable || !detail::is_null_flagged(layout, *c.f, record)) switch (c.read) {
            case Reader::Double:
                v = qFromLittleEndian<double>(p);
                break;
            case Reader::Integer:
                v = double(qFromLittleEndian<qint32>(p));
                break;
            case Reader::Currency:
                // Currency is a 64-bit count of ten-thousandths: a stored 12345 becomes 1.2345.
                v = double(qFromLittleEndian<qint64>(p)) / 10000.0;
                break;
            case Reader::Text:
                v = detail::decode_number(layout, *c.f, record, null_value);
                break;
            case Reader::DateTime:
            // Only nullable T fields and D fields get here, the plain T fields having been handled
            // above. A blank date decodes to a null Value and leaves v at null_value.
            case Reader::Date: {
                const Value d = detail::decode(layout, *c.f, record);
                if (!d.is_null()) v = double(d.msecs());
                break;
            }
            case Reader::Other:
                break;
            }
        to[r] = v;
    }
}

// One field of `rows` records as date-times in milliseconds into `to`.
template <typename RecordOf>
void decode_msecs(const detail::Layout& layout, const Column& c, qint64 rows,
                  const RecordOf& record_of, qint64 null_msecs, qint64* to) {
    const int at = c.f->offset;
    // A column that holds no dates still fills its rows, so the target keeps one entry per record.
    if (c.read != Reader::DateTime && c.read != Reader::Date) {
        std::fill(to, to + rows, null_msecs);
        return;
    }
    if (!c.nullable && c.read == Reader::DateTime) {
        for (qint64 r = 0; r < rows; ++r)
            to[r] = plain_msecs(record_of(r) + at, null_msecs);
        return;
    }
    for (qint64 r = 0; r < rows; ++r) {
        const Value d = detail::decode(layout, *c.f, record_of(r));
        to[r] = d.is_null() ? null_msecs : d.msecs();
    }
}

// Calls f with the block's record_of: the records where they lie, or gathered.
template <typename F> bool with_records(const auto& block, const F& f) {
    // The two lambdas have different types, so f is compiled once for each and the choice between
    // pointers and a fixed stride is made per block, not per row. Both calls must return bool.
    if (block.records) return f([records = block.records](qint64 r) { return records[r]; });
    return f([base = block.base, length = qint64(block.length)](qint64 r) {
        return base + r * length;
    });
}

} // namespace

// Hands on the visible records in blocks of at most kColumnRows, either as a base pointer with a
// stride or as a list of record pointers. As in scan_from(), a visit that returns false ends the
// walk with success. The pointers hold only during the visit, since the buffers behind them are
// used again.
bool Table::for_record_blocks(qint64 from_recno,
                              const std::function<bool(const RecordBlock&)>& visit) {
    if (!require_open() || !commit()) return false;
    const int length = header_->record_length;
    auto records = std::vector<const char*>(size_t(kColumnRows));
    // Visible records of `count` lying at `data`; false once visit has stopped.
    qint64 gathered = 0;
    const auto gather = [&](const char* data, qint64 count) {
        const auto gathered_on = [&](qint64 rows) {
            return visit(RecordBlock{rows, nullptr, length, records.data()});
        };
        qint64 i = 0;
        // Blocks without a deleted record are read where they lie: the same blocks as gathered.
        for (; i < count; i += kColumnRows) {
            // The last stretch may be shorter than a full block. i then steps past count, and the
            // gathering loop below finds nothing left to do.
            const qint64 rows = qMin(kColumnRows, count - i);
            const char* base = data + i * length;
            bool clean = true;
            if (deleted_hidden_)
                for (qint64 r = 0; r < rows && clean; ++r)
                    clean = base[r * length] != '*';
            // i stays at the start of this stretch, so gathering begins there and no record is
            // lost or repeated. From here on the whole rest of the piece is gathered, including
            // later stretches without a deleted record.
            if (!clean) break;
            if (!visit(RecordBlock{rows, base, length, nullptr})) return false;
        }
        for (; i < count; ++i) {
            const char* record = data + i * length;
            if (deleted_hidden_ && *record == '*') continue;
            records[size_t(gathered++)] = record;
            if (gathered == kColumnRows) {
                // Reset before the visit, so that the next record goes to the front of the list.
                // The pointers already in it stay valid for the call.
                gathered = 0;
                if (!gathered_on(kColumnRows)) return false;
            }
        }
        // The piece is read over next: what is gathered goes on now.
        const qint64 rest = std::exchange(gathered, 0);
        // When nothing is left over, visit is not called, so it gets no empty block.
        return rest == 0 || gathered_on(rest);
    };
    const qint64 per_chunk = qMax<qint64>(1, kScanBytes / length);
    QByteArray chunk;
    for (qint64 i = qMax<qint64>(from_recno - 1, 0); i < file_records_;) {
        const qint64 count = qMin(per_chunk, file_records_ - i);
        chunk.resize(count * length);
        if (!file_.seek(header_->header_length + i * length) ||
            file_.read(chunk.data(), chunk.size()) != chunk.size())
            return fail(
                QStringLiteral("cannot read record %1: %2").arg(i + 1).arg(file_.errorString()));
        // False from gather means that visit asked to stop, not that reading failed.
        if (!gather(chunk.constData(), count)) return true;
        i += count;
    }
    // With 100 records in the file, from_recno 103 gives 102 - 100 = 2, so the first two pending
    // records are passed over. A start within the file gives 0.
    const qint64 first_pending = qMax(from_recno - 1, file_records_) - file_records_;
    const qint64 pending = reccount() - file_records_;
    if (first_pending < pending)
        gather(pending_.constData() + first_pending * length, pending - first_pending);
    return true;
}

// The values come column after column, with the rows of the current block as the stride: for two
// fields and three rows, entries 0 to 2 are the first field and 3 to 5 the second. The span refers
// to one buffer that the next block overwrites, so visit must copy what it wants to keep.
bool Table::scan_columns(qint64 from_recno, const QList<int>& fields, double null_value,
                         const std::function<bool(qint64, std::span<const double>)>& visit) {
    if (!require_open()) return false;
    const detail::Layout& layout = header_->layout;
    std::vector<Column> columns;
    // All fields are resolved before anything is read, so an unknown one fails without a single
    // call to visit.
    for (int field : fields) {
        const int internal = internal_index(field);
        if (internal < 0) return fail(QStringLiteral("there is no field %1").arg(field));
        columns.push_back(column_of(layout.fields.at(internal)));
    }
    const size_t n = columns.size();
    std::vector<double> values(n * size_t(kColumnRows));
    // Each block decoded column after column and handed on.
    return for_record_blocks(from_recno, [&](const RecordBlock& block) {
        return with_records(block, [&](const auto& record_of) {
            for (size_t k = 0; k < n; ++k)
                decode_numbers(layout, columns[k], block.rows, record_of, null_value,
                               values.data() + k * size_t(block.rows));
            return visit(block.rows, {values.data(), n * size_t(block.rows)});
        });
    });
}

// Appends to the targets' vectors and keeps what they already hold. A target may ask for numbers,
// date-times, both or neither. If a read fails midway, the rows of the blocks before it stay in
// the vectors.
bool Table::read_columns(qint64 from_recno, std::span<const ColumnTarget> targets,
                         double null_value, qint64 null_msecs,
                         const std::function<void(qint64 rows)>& after_block) {
    if (!require_open()) return false;
    const detail::Layout& layout = header_->layout;
    std::vector<Column> columns;
    for (const ColumnTarget& t : targets) {
        const int internal = internal_index(t.field);
        if (internal < 0) return fail(QStringLiteral("there is no field %1").arg(t.field));
        columns.push_back(column_of(layout.fields.at(internal)));
    }
    return for_record_blocks(from_recno, [&](const RecordBlock& block) {
        return with_records(block, [&](const auto& record_of) {
            for (size_t k = 0; k < targets.size(); ++k) {
                const ColumnTarget& t = targets[k];
                if (t.numbers) {
                    const size_t at = t.numbers->size();
                    t.numbers->resize(at + size_t(block.rows));
                    decode_numbers(layout, columns[k], block.rows, record_of, null_value,
                                   t.numbers->data() + at);
                }
                if (t.msecs) {
                    const size_t at = t.msecs->size();
                    t.msecs->resize(at + size_t(block.rows));
                    decode_msecs(layout, columns[k], block.rows, record_of, null_msecs,
                                 t.msecs->data() + at);
                }
            }
            // Called once every target has grown by the block, so the callback sees columns that
            // match in length.
            if (after_block) after_block(block.rows);
            return true;
        });
    });
}

// Result k belongs to fields[k], so a field listed twice comes back twice. An unknown field gives
// an empty result before any record is read. Rows go through decode_number() one at a time, not
// through the block readers above.
std::vector<std::vector<double>> Table::columns_numbers(const QList<int>& fields,
                                                        double null_value) {
    std::vector<std::vector<double>> out(size_t(fields.size()));
    QList<int> internal;
    for (int field : fields) {
        if (internal_index(field) < 0) {
            fail(QStringLiteral("there is no field %1").arg(field));
            return {};
        }
        internal.append(internal_index(field));
    }
    // reccount() is an upper bound, since hidden deleted records add no value.
    for (auto& column : out)
        column.reserve(size_t(reccount()));
    const detail::Layout& layout = header_->layout;
    scan([&](const RecordView& r) {
        for (int k = 0; k < internal.size(); ++k)
            out[size_t(k)].push_back(detail::decode_number(layout, layout.fields.at(internal.at(k)),
                                                           r.data_, null_value));
        return true;
    });
    return out;
}

qint64 Table::count(const Predicate& predicate) {
    qint64 n = 0;
    if (!predicate) { // the visible records, counted a block at a time
        for_record_blocks(1, [&](const RecordBlock& block) {
            n += block.rows;
            return true;
        });
        return n;
    }
    scan([&](const RecordView& r) {
        if (predicate(r)) ++n;
        return true;
    });
    return n;
}

// Tests records from a zero-based index with the stored condition. Stopping at a hit is a
// successful scan, so a false from scan_from() means a failure and leaves the position alone.
bool Table::locate_from(qint64 index) {
    qint64 hit = -1;
    if (!scan_from(index, deleted_hidden_, [&](const RecordView& r) {
            if (!locate_(r)) return true;
            hit = r.recno();
            return false;
        }))
        return false;
    // Record numbers start at one, so the initial -1 can't be mistaken for a hit.
    found_ = hit > 0;
    if (!found_) {
        set_eof();
        bof_ = false;
        return false;
    }
    return load_current(hit);
}

bool Table::locate(Predicate predicate) {
    if (!require_open() || !commit()) return false;
    // The condition is kept in the table, where continue_locate() finds it again.
    locate_ = std::move(predicate);
    found_ = false;
    if (!locate_) return fail(QStringLiteral("locate needs a condition"));
    return locate_from(0);
}

bool Table::continue_locate() {
    if (!require_open() || !commit()) return false;
    if (!locate_) return fail(QStringLiteral("continue without a locate before it"));
    // At the end there is nothing further to search. This is an ordinary "not found", so no error
    // is set.
    if (eof_) {
        found_ = false;
        return false;
    }
    // recno_ counts from one and the index from zero, so the same number means the record after
    // the current one: from record 5 the search begins at index 5, which is record 6.
    return locate_from(recno_);
}

// Prepares one slot per visible field so that the setters needn't study the layout for each value.
// A memo field gets no plain layout and goes through value(); a nullable field gets no direct
// kind, as a raw write would bypass its null flag.
RecordWriter::RecordWriter(Table* table, qint64 rows) : table_(table), rows_(rows) {
    const detail::Layout& layout = table->header_->layout;
    for (int internal : layout.visible) {
        const detail::FieldLayout& f = layout.fields.at(internal);
        Slot s;
        s.offset = f.offset;
        if (f.memo == detail::MemoPointer::None) {
            s.plain = &f;
            if (f.null_bit < 0)
                s.direct = f.type == 'B'   ? Direct::Double
                           : f.type == 'I' ? Direct::Integer
                           : f.type == 'T' ? Direct::DateTime
                                           : Direct::None;
        }
        slots_.push_back(s);
    }
    // Runs of fields alike, each right after the one before, counted from the end.
    for (size_t k = slots_.size(); k-- > 0;) {
        Slot& s = slots_[k];
        const int width = s.direct == Direct::Double ? 8 : s.direct == Direct::Integer ? 4 : 0;
        s.run = width == 0 ? 0 : 1;
        if (width && k + 1 < slots_.size() && slots_[k + 1].direct == s.direct &&
            slots_[k + 1].offset == s.offset + width)
            s.run = slots_[k + 1].run + 1;
    }
}

void RecordWriter::failed(const QString& why) {
    // A block is filled column after column: the first by record order is kept, as a record
    // after record fill would have met it.
    if (!first_why_.isEmpty() && !(staging_ && row_ < first_row_)) return;
    first_why_ = why;
    first_row_ = row_;
}

// Rows are counted from zero inside and from one in the message. The text is empty as long as
// nothing has failed.
QString RecordWriter::first_error() const {
    return first_why_.isEmpty()
               ? QString()
               : first_why_ + QStringLiteral(" (row %1 of %2)").arg(first_row_ + 1).arg(rows_);
}

namespace {
// Stores v through `encode`; the reason is worked out only for a value that did not fit (storing
// it again gives the same bytes). Empty when it was stored.
template <typename T, typename Encode>
QString store(Encode encode, const detail::Layout& layout, const detail::FieldLayout& f, T v,
              char* record) {
    if (encode(layout, f, v, record, nullptr)) return {};
    QString why;
    encode(layout, f, v, record, &why);
    return why;
}
} // namespace

void RecordWriter::store_number(const detail::FieldLayout& f, double v) {
    const QString why = store(detail::encode_number, table_->header_->layout, f, v, record_);
    if (!why.isEmpty()) failed(table_->path_ + QStringLiteral(": ") + why);
}

void RecordWriter::store_integer(const detail::FieldLayout& f, qint64 v) {
    const QString why = store(detail::encode_integer, table_->header_->layout, f, v, record_);
    if (!why.isEmpty()) failed(table_->path_ + QStringLiteral(": ") + why);
}

// Takes the shortest route the field allows: a raw write for a plain Double, the codec for other
// fields without a memo, and value() for the rest. A field without a slot ends in value() too,
// which reports an unknown number.
void RecordWriter::number(int field, double v) {
    const Slot* s = slot(field);
    if (s && s->direct == Direct::Double)
        qToLittleEndian<double>(v, record_ + s->offset);
    else if (s && s->plain)
        store_number(*s->plain, v);
    else
        value(field, Value(v));
}

void RecordWriter::integer(int field, qint64 v) {
    const Slot* s = slot(field);
    // Only what fits in 32 bits is written raw. 3000000000 would be cut short by the cast, so it
    // goes to store_integer(), where a refusal is recorded.
    if (s && s->direct == Direct::Integer && v >= -2147483648LL && v <= 2147483647LL)
        qToLittleEndian<qint32>(qint32(v), record_ + s->offset);
    else if (s && s->plain)
        store_integer(*s->plain, v);
    else
        value(field, Value(v));
}

void RecordWriter::value(int field, const Value& v) {
    const int internal = table_->internal_index(field);
    if (internal < 0) {
        failed(table_->path_ + QStringLiteral(": there is no field %1").arg(field));
        return;
    }
    const detail::FieldLayout& f = table_->header_->layout.fields.at(internal);
    // A null is let through, as it brings no memo text to store.
    if (staging_ && f.memo != detail::MemoPointer::None && !v.is_null()) {
        failed(table_->path_ + QStringLiteral(": a staged record takes no memo (field %1)")
                                   .arg(QString::fromLatin1(f.name)));
        return;
    }
    QString why;
    if (!table_->store_value(internal, v, record_, &why)) failed(why);
}

// Calls fill once per row, in order, with the writer set to that row's record. A value that can't
// be stored doesn't stop the append: all rows are added, and the first error is reported at the
// end with a false result. False therefore doesn't mean that nothing was appended.
bool Table::append_records(qint64 rows,
                           const std::function<void(qint64 row, RecordWriter&)>& fill) {
    if (!require_writable() || !commit()) return false;
    RecordWriter writer(this, rows);
    const qint64 length = header_->record_length;
    for (qint64 r = 0; r < rows;) {
        qint64 added = 0;
        // One call may provide fewer records than asked for, so the outer loop asks again for the
        // remainder. The pointer is used only for the records of this round.
        char* records = add_pending_records(rows - r, &added);
        for (qint64 k = 0; k < added; ++k, ++r) {
            writer.record_ = records + k * length;
            writer.row_ = r;
            fill(r, writer);
        }
    }
    // With no rows the table is not marked as changed and the current record stays. Otherwise the
    // last appended record becomes the current one.
    if (rows > 0) {
        mark_changed();
        if (!load_current(reccount())) return false;
    }
    return writer.first_why_.isEmpty() || fail_raw(writer.first_error());
}

// The values lie row after row, in the order of fields, or of all visible fields when fields is
// empty. Fields and count are checked before the first record is added; after that a value that
// doesn't fit is noted and the append goes on, as in append_records().
bool Table::append_rows(const QList<int>& fields, std::span<const Value> values) {
    if (!require_writable() || !commit()) return false;
    QList<int> internal;
    if (fields.isEmpty()) {
        internal = header_->layout.visible;
    } else {
        for (int field : fields) {
            if (internal_index(field) < 0)
                return fail(QStringLiteral("there is no field %1").arg(field));
            internal.append(internal_index(field));
        }
    }
    const qsizetype per_row = internal.size();
    // Seven values for three fields leave a remainder of 1 and are refused, so no row is left half
    // filled.
    if (values.size() % size_t(per_row) != 0)
        return fail(QStringLiteral("%1 values do not make whole rows of %2")
                        .arg(values.size())
                        .arg(per_row));
    const qsizetype rows = qsizetype(values.size()) / per_row;
    QString first_error;
    QString why;
    const Value* v = values.data();
    const qint64 length = header_->record_length;
    // Numeric text fields take numbers straight from their codec; the others, and a number that
    // does not fit, go through store_value.
    std::vector<const detail::FieldLayout*> numeric(size_t(per_row), nullptr);
    for (qsizetype k = 0; k < per_row; ++k) {
        const detail::FieldLayout& f = header_->layout.fields.at(internal.at(k));
        if ((f.type == 'N' || f.type == 'F') && f.memo == detail::MemoPointer::None &&
            f.null_bit < 0)
            numeric[size_t(k)] = &f;
    }
    for (qsizetype r = 0; r < rows;) {
        qint64 added = 0;
        char* records = add_pending_records(rows - r, &added);
        for (qint64 n = 0; n < added; ++n, ++r) {
            char* record = records + n * length;
            // v advances in the loop header together with k, so the continue below moves on to the
            // next value as well.
            for (qsizetype k = 0; k < per_row; ++k, ++v) {
                const detail::FieldLayout* f = numeric[size_t(k)];
                if (f && v->kind() == Value::Kind::Number &&
                    detail::store_plain_number(*f, v->number(), record))
                    continue;
                // Only the first reason is kept, with its row counted from one. Later failures
                // don't replace it.
                if (!store_value(internal.at(k), *v, record, &why) && first_error.isEmpty())
                    first_error = why + QStringLiteral(" (row %1 of %2)").arg(r + 1).arg(rows);
            }
        }
    }
    if (rows > 0) {
        mark_changed();
        if (!load_current(reccount())) return false;
    }
    return first_error.isEmpty() || fail_raw(first_error);
}

} // namespace zelk::dbf
