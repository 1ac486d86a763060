/*
 * Keeps tables as lists of field maps in memory, each with a current record that reading and
 * replacing act on. Aliases and field names pass through key(), so letter case does not matter.
 * The position is a 0-based index inside and a record number from 1 outside; an index equal to the
 * record count means the end, which is also the state of an empty table.
 */
#include "app/memory_tables.h"

namespace zelk {

namespace {

QByteArray key(QByteArrayView name) {
    return name.toByteArray().toLower();
}

// Numbers compare by value, so an integer 5 matches 5.0. If either side is a byte string, the
// stored text need only begin with the wanted one: "ABC" is found by "AB", but "AB" is not found
// by "ABC", and an empty wanted text matches everything.
bool matches(const QVariant& stored, const QVariant& wanted) {
    if (is_number_variant(stored) && is_number_variant(wanted))
        return stored.toDouble() == wanted.toDouble();
    if (stored.typeId() == QMetaType::QByteArray || wanted.typeId() == QMetaType::QByteArray)
        return stored.toByteArray().startsWith(wanted.toByteArray());
    return stored == wanted;
}

} // namespace

void MemoryTables::open(QByteArrayView alias) {
    tables_.insert(key(alias), Table{});
}

void MemoryTables::close(QByteArrayView alias) {
    tables_.remove(key(alias));
}

void MemoryTables::add_record(QByteArrayView alias, Fields fields) {
    if (!is_open(alias)) open(alias);
    Table* table = find(alias);
    Record record;
    // Names that differ only in case land on one key, and the later value wins.
    for (const auto& [name, value] : fields)
        record.insert(key(name), value);
    table->records.push_back(std::move(record));
    table->current = qint64(table->records.size()) - 1;
}

const std::vector<MemoryTables::Record>& MemoryTables::records(QByteArrayView alias) const {
    // Gives the returned reference something lasting to point at when the alias is not open.
    static const std::vector<Record> none;
    const Table* table = find(alias);
    return table ? table->records : none;
}

// The pointer leads into the hash, so it must not be kept across an open or close of any table.
MemoryTables::Table* MemoryTables::find(QByteArrayView alias) {
    auto it = tables_.find(key(alias));
    return it == tables_.end() ? nullptr : &it.value();
}

const MemoryTables::Table* MemoryTables::find(QByteArrayView alias) const {
    auto it = tables_.constFind(key(alias));
    return it == tables_.cend() ? nullptr : &it.value();
}

bool MemoryTables::is_open(QByteArrayView alias) const {
    return find(alias) != nullptr;
}

qint64 MemoryTables::reccount(QByteArrayView alias) const {
    const Table* table = find(alias);
    return table ? qint64(table->records.size()) : 0;
}

qint64 MemoryTables::recno(QByteArrayView alias) const {
    const Table* table = find(alias);
    if (!table || table->current >= qint64(table->records.size())) return 0;
    return table->current + 1;
}

bool MemoryTables::go(QByteArrayView alias, qint64 recno) {
    Table* table = find(alias);
    // A number out of range leaves the position alone, unlike a failed locate.
    if (!table || recno < 1 || recno > qint64(table->records.size())) return false;
    table->current = recno - 1;
    return true;
}

QVariant MemoryTables::field(QByteArrayView alias, QByteArrayView name) const {
    const Table* table = find(alias);
    if (!table || table->current >= qint64(table->records.size())) return {};
    return table->records[size_t(table->current)].value(key(name));
}

bool MemoryTables::replace(QByteArrayView alias, QByteArrayView name, const QVariant& value) {
    Table* table = find(alias);
    if (!table || table->current >= qint64(table->records.size())) return false;
    // A field the record does not have yet is added.
    table->records[size_t(table->current)].insert(key(name), value);
    return true;
}

bool MemoryTables::locate(QByteArrayView alias, QByteArrayView name, const QVariant& value) {
    Table* table = find(alias);
    if (!table) return false;
    const QByteArray field = key(name);
    for (size_t i = 0; i < table->records.size(); ++i) {
        // The search starts at the first record, not the current one. A record without the field
        // never matches, whatever is wanted.
        const auto it = table->records[i].constFind(field);
        if (it != table->records[i].cend() && matches(it.value(), value)) {
            table->current = qint64(i);
            return true;
        }
    }
    // After a miss in three records the index is 3: recno gives 0, field an invalid value, and
    // replace refuses until the position is moved.
    table->current = qint64(table->records.size());
    return false;
}

bool MemoryTables::append_blank(QByteArrayView alias) {
    Table* table = find(alias);
    // An unknown alias is refused here, whereas add_record would open it.
    if (!table) return false;
    table->records.emplace_back();
    table->current = qint64(table->records.size()) - 1;
    return true;
}

} // namespace zelk
