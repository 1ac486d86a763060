/*
 * Finds the live and active records of the shared registry and reads a logger's identity from
 * them. Lookups go through scan, which leaves the record pointers alone; go_connected_record is
 * the one that moves them. RecordPairCopy holds the field values of a master and submaster record
 * by record number and can write them back later.
 */
#include "datasets/connected_record.h"

#include "app/tables.h"
#include "datasets/dataset_texts.h"
#include "datasets/registry.h"
#include "platform/dbf/table.h"

namespace zelk {

namespace {

// Master is handed out only while submaster is open too, since the two are used as a pair.
dbf::Table* shared_master() {
    Tables* t = shared_tables();
    return t && t->table("submaster") ? t->table("master") : nullptr;
}

} // namespace

LoggerIdentity logger_identity(const dbf::RecordView& r) {
    return {r.value("logtype").integer(), r.value("serialnum").text().trimmed(),
            r.value("trips").integer()};
}

LoggerIdentity logger_identity(const dbf::Table& master) {
    return {master.get("logtype").integer(), master.get("serialnum").text().trimmed(),
            master.get("trips").integer()};
}

QByteArray identity_text(const LoggerIdentity& id) {
    const QByteArray type =
        logger_type_name(id.logtype).value_or("Type " + QByteArray::number(id.logtype));
    return type + " " + id.serialnum + " Trip " + QByteArray::number(id.trips);
}

bool visit_connected_record(const std::function<void(const dbf::RecordView&)>& visit) {
    dbf::Table* master = shared_master();
    if (!master) return false;
    bool found = false;
    master->scan([&](const dbf::RecordView& r) {
        // Returning true goes on to the next record; the false below ends the scan at the first
        // live one.
        if (!r.value("live").logical()) return true;
        found = true;
        visit(r);
        return false;
    });
    return found;
}

std::optional<ConnectedLogger> connected_logger() {
    std::optional<ConnectedLogger> found;
    visit_connected_record([&found](const dbf::RecordView& r) {
        found = ConnectedLogger{r.recno(), logger_identity(r)};
    });
    return found;
}

qint64 connected_recno() {
    const std::optional<ConnectedLogger> live = connected_logger();
    return live ? live->recno : 0;
}

qint64 go_connected_record() {
    const qint64 live = connected_recno();
    return live > 0 && shared_tables()->go_registry(live) ? live : 0;
}

qint64 active_record_number() {
    dbf::Table* master = shared_master();
    return master ? active_recno(*master) : 0;
}

RecordPairCopy::RecordPairCopy(dbf::Table& master, dbf::Table& submaster)
    : master_(keep(master)), submaster_(keep(submaster)) {}

RecordPairCopy::Half RecordPairCopy::keep(dbf::Table& table) {
    Half h;
    h.table = &table;
    h.recno = table.recno();
    for (int f = 0; f < table.field_count(); ++f)
        h.values.push_back(table.get(f));
    return h;
}

bool RecordPairCopy::put_back(const Half& h) {
    dbf::Table& t = *h.table;
    const qint64 was = t.recno();
    // Goes by record number, because the pointer may have moved since the values were kept.
    if (!t.go(h.recno)) return false;
    bool ok = true;
    for (int f = 0; f < int(h.values.size()) && f < t.field_count(); ++f)
        ok = t.replace(f, h.values[size_t(f)]) && ok;
    t.go(was);
    return ok;
}

bool RecordPairCopy::restore() const {
    // Both halves are written before the results are joined; a failure in master must not skip
    // submaster.
    const bool m = put_back(master_);
    const bool s = put_back(submaster_);
    return m && s;
}

} // namespace zelk
