// The shared open tables as the early layers see them: field access on the current record of
// a table by its alias, in the xBase manner. The DBF engine's shared tables (Tables) implement
// this once they exist; until then MemoryTables (app/memory_tables.h) stands in.
//
// Aliases and field names are case-insensitive. Field names are passed as stored, that is cut
// to 10 characters by the caller (channel_field_name in logger_model/channel_fields.h).
#pragma once

#include <QByteArrayView>
#include <QVariant>

namespace zelk {

// True for a QVariant holding any kind of number (field values compare as numbers then).
inline bool is_number_variant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

class TableAccess {
  public:
    virtual ~TableAccess() = default;

    // True when a table is open under `alias`.
    virtual bool is_open(QByteArrayView alias) const = 0;
    // Number of records; 0 for a table that is not open.
    virtual qint64 reccount(QByteArrayView alias) const = 0;
    // Current record number (1-based); 0 when the pointer is at the end or the table is closed.
    virtual qint64 recno(QByteArrayView alias) const = 0;
    // Moves to record `recno`; false (pointer unchanged) when there is no such record.
    virtual bool go(QByteArrayView alias, qint64 recno) = 0;

    // A field of the current record; an invalid QVariant when the table, the record or the
    // field is missing. Character fields come back as QByteArray (cp1252), numbers as double,
    // logicals as bool, dates and date-times as QDate and QDateTime.
    virtual QVariant field(QByteArrayView alias, QByteArrayView name) const = 0;
    // Replaces a field of the current record; false when there is none.
    virtual bool replace(QByteArrayView alias, QByteArrayView name, const QVariant& value) = 0;

    // Positions on the first record whose field equals `value` (a text equals any text it
    // begins with); false, with the pointer at the end, when none does.
    virtual bool locate(QByteArrayView alias, QByteArrayView name, const QVariant& value) = 0;
    // Appends an empty record and makes it current; false when the table is not open.
    virtual bool append_blank(QByteArrayView alias) = 0;
};

} // namespace zelk
