/*
 * Shows and edits DBF records through Qt's model interface, converting values to text and back by
 * field type. Reload caches only record numbers and the field count; cell contents are read from
 * the live table at each request. The model has two shapes, grid and one-record form, and `cell`
 * maps an index to record and field for both. Reads and edits of cells hold a KeepPosition while
 * they move the record pointer.
 */
#include "production/table_browse.h"

#include "app/app.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

namespace zelk {

namespace {

using dbf::FieldType;

bool editable(const dbf::FieldDef& field) {
    return field.type != FieldType::Memo && field.type != FieldType::General;
}

// Puts the pointer back where it was, the end of the table included.
class KeepPosition {
  public:
    explicit KeepPosition(dbf::Table& t) : t_(t), recno_(t.recno()), eof_(t.eof()) {}
    ~KeepPosition() {
        // The number is checked again because the table may have shrunk since it was noted.
        if (!eof_ && recno_ >= 1 && recno_ <= t_.reccount()) {
            t_.go(recno_);
        } else if (t_.go_bottom() && !t_.eof()) {
            // One step past the last record restores the end-of-table state. An empty table is
            // already there, so it is not skipped.
            t_.skip(1);
        }
    }
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;

  private:
    dbf::Table& t_;
    qint64 recno_;
    bool eof_;
};

} // namespace

QString browse_text(const dbf::FieldDef& field, const dbf::Value& value) {
    const DateTimeFormat& format = app().environment.date_time;
    if (value.is_null()) return {};
    switch (field.type) {
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Double:
        return QString::number(value.number(), 'f', field.decimals);
    case FieldType::Currency:
        // Currency shows four decimals whatever the field definition says.
        return QString::number(value.number(), 'f', 4);
    case FieldType::Integer:
        return QString::number(value.integer());
    case FieldType::Logical:
        return value.logical() ? QStringLiteral("T") : QStringLiteral("F");
    case FieldType::Date:
        return format.date_text(value.date());
    case FieldType::DateTime:
        return format.datetime_text(value.datetime());
    default:
        return from_cp1252(value.text());
    }
}

// `out` is written only on success, so a refused text leaves the caller's value alone.
bool browse_value(const dbf::FieldDef& field, const QString& text, dbf::Value& out) {
    const QString t = text.trimmed();
    const DateTimeFormat& format = app().environment.date_time;
    bool ok = true;
    switch (field.type) {
    case FieldType::Character: {
        // The untrimmed text is used, so typed spaces count. The limit is in cp1252 bytes, and a
        // character that has no cp1252 code is refused.
        const QByteArray bytes = to_cp1252(text, &ok);
        if (!ok || bytes.size() > field.length) return false;
        out = dbf::Value(bytes);
        return true;
    }
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Double:
    case FieldType::Currency: {
        // An emptied cell stores an empty Value rather than 0.
        if (t.isEmpty()) {
            out = dbf::Value();
            return true;
        }
        const double number = t.toDouble(&ok);
        if (ok) out = dbf::Value(number);
        return ok;
    }
    case FieldType::Integer: {
        // Unlike the numeric types above, an empty text is refused here, because toLongLong does
        // not read it as a number.
        const qint64 number = t.toLongLong(&ok);
        if (ok) out = dbf::Value(number);
        return ok;
    }
    case FieldType::Logical: {
        // Dots are dropped so that the written form ".T." reads like "T"; lower case is accepted
        // too.
        const QString u = t.toUpper().remove('.');
        if (u.isEmpty()) {
            out = dbf::Value();
            return true;
        }
        if (u == "T" || u == "Y")
            out = dbf::Value(true);
        else if (u == "F" || u == "N")
            out = dbf::Value(false);
        else
            return false;
        return true;
    }
    case FieldType::Date: {
        if (t.isEmpty()) {
            out = dbf::Value();
            return true;
        }
        const QDate date = format.parse_date(t);
        if (!date.isValid()) return false;
        out = dbf::Value(date);
        return true;
    }
    case FieldType::DateTime: {
        if (t.isEmpty()) {
            out = dbf::Value();
            return true;
        }
        const QDateTime datetime = format.parse_datetime(t);
        if (!datetime.isValid()) return false;
        out = dbf::Value(datetime);
        return true;
    }
    default:
        return false;
    }
}

TableBrowseModel::TableBrowseModel(Source table, QObject* parent)
    : QAbstractTableModel(parent), source_(std::move(table)) {
    reload();
}

// A `recno` above 0 selects the form; with 0 the model behaves as a grid.
TableBrowseModel::TableBrowseModel(Source table, qint64 recno, QObject* parent)
    : QAbstractTableModel(parent), source_(std::move(table)), recno_(recno) {
    reload();
}

// Without a table both caches stay empty, so a grid has no rows or columns and a form has no rows.
// The form needs no scan, since its record is fixed.
void TableBrowseModel::reload() {
    beginResetModel();
    records_.clear();
    fields_ = 0;
    if (dbf::Table* t = source_()) {
        fields_ = t->field_count();
        if (!one_record())
            t->scan([this](const dbf::RecordView& r) {
                records_.push_back(r.recno());
                return true;
            });
    }
    endResetModel();
}

qint64 TableBrowseModel::record_of_row(int row) const {
    if (one_record()) return recno_;
    // 0 stands for no record; `data` and `setData` turn it away with their `recno < 1` test.
    return row >= 0 && size_t(row) < records_.size() ? records_[size_t(row)] : 0;
}

int TableBrowseModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return one_record() ? fields_ : int(records_.size());
}

int TableBrowseModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return one_record() ? 1 : fields_;
}

// In a form on record 17, row 3 gives {17, 3}. In a grid, row 3 gives the fourth cached record,
// and the column is the field.
std::pair<qint64, int> TableBrowseModel::cell(const QModelIndex& index) const {
    if (one_record()) return {recno_, index.row()};
    return {record_of_row(index.row()), index.column()};
}

QVariant TableBrowseModel::data(const QModelIndex& index, int role) const {
    // The editor gets the same text as the display, in the form `browse_value` reads back.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    dbf::Table* t = source_();
    const auto [recno, field] = cell(index);
    // The cached numbers can be older than the table, so they are tested against its present size;
    // a row beyond it shows blank.
    if (!t || field < 0 || field >= t->field_count() || recno < 1 || recno > t->reccount())
        return {};
    KeepPosition keep(*t);
    if (!t->go(recno)) return {};
    return browse_text(t->field(field), t->get(field));
}

QVariant TableBrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    dbf::Table* t = source_();
    if (!t) return {};
    // Fields head the rows of a form and the columns of a grid: form with vertical and grid with
    // horizontal both make this true. The other header shows "Value" or the record number.
    const bool field_header = one_record() == (orientation == Qt::Vertical);
    if (field_header)
        return section < t->field_count() ? QString::fromLatin1(t->field(section).name)
                                          : QVariant();
    if (one_record()) return QStringLiteral("Value");
    return QString::number(record_of_row(section));
}

Qt::ItemFlags TableBrowseModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    dbf::Table* t = source_();
    const int field = cell(index).second;
    if (t && !t->read_only() && field >= 0 && field < t->field_count() && editable(t->field(field)))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableBrowseModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    dbf::Table* t = source_();
    const auto [recno, field] = cell(index);
    if (!t || t->read_only() || field < 0 || field >= t->field_count() || recno < 1 ||
        recno > t->reccount())
        return false;
    const dbf::FieldDef def = t->field(field);
    dbf::Value v;
    // The text is converted before the pointer moves, so a refused entry never touches the table.
    if (!editable(def) || !browse_value(def, value.toString(), v)) return false;
    KeepPosition keep(*t);
    if (!t->go(recno) || !t->replace(field, v) || !t->flush()) return false;
    // Views may call `data` during this signal. Its own KeepPosition returns to the edited record,
    // and the one above then returns to the caller's.
    emit dataChanged(index, index);
    return true;
}

} // namespace zelk
