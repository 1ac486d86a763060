// An in-memory stand-in for the shared open tables: for tests, and for the program until the
// DBF engine is plugged in. No field list is enforced; a field read that was never written
// gives an invalid QVariant, as a missing field would.
#pragma once

#include "app/table_access.h"

#include <QByteArray>
#include <QHash>

#include <initializer_list>
#include <utility>
#include <vector>

namespace zelk {

class MemoryTables final : public TableAccess {
  public:
    using Record = QHash<QByteArray, QVariant>; // keys in lower case
    using Fields = std::initializer_list<std::pair<const char*, QVariant>>;

    // Opens an empty table under `alias` (an open one is emptied).
    void open(QByteArrayView alias);
    void close(QByteArrayView alias);
    // Appends a record with the given fields and makes it current; opens the table if needed.
    void add_record(QByteArrayView alias, Fields fields);
    // All records of a table, in order (for checks in tests).
    const std::vector<Record>& records(QByteArrayView alias) const;

    bool is_open(QByteArrayView alias) const override;
    qint64 reccount(QByteArrayView alias) const override;
    qint64 recno(QByteArrayView alias) const override;
    bool go(QByteArrayView alias, qint64 recno) override;
    QVariant field(QByteArrayView alias, QByteArrayView name) const override;
    bool replace(QByteArrayView alias, QByteArrayView name, const QVariant& value) override;
    bool locate(QByteArrayView alias, QByteArrayView name, const QVariant& value) override;
    bool append_blank(QByteArrayView alias) override;

  private:
    struct Table {
        std::vector<Record> records;
        qint64 current = 0; // 0-based index; == records.size() at the end
    };
    Table* find(QByteArrayView alias);
    const Table* find(QByteArrayView alias) const;

    QHash<QByteArray, Table> tables_;
};

} // namespace zelk
