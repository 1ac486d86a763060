/*
 * Finds the connected logger by scanning master for a live record, and copies and restores a
 * master and submaster pair. A copy is taken of whatever record each table stands on, so the
 * caller positions both first. Restoring goes by record number, then returns each table to where
 * it stood.
 */
#include "flow/flow_setup_record.h"

#include "app/tables.h"
#include "platform/dbf/table.h"

namespace zelk {

std::optional<ConnectedLogger> connected_logger() {
    Tables* tables = shared_tables();
    dbf::Table* master = tables ? tables->table("master") : nullptr;
    if (!master || !tables->table("submaster")) return std::nullopt;
    std::optional<ConnectedLogger> found;
    master->scan([&found](const dbf::RecordView& r) {
        if (!r.value("live").logical()) return true;
        found =
            ConnectedLogger{r.recno(), r.value("logtype").integer(), r.value("serialnum").text()};
        return false;
    });
    return found;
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
    if (!t.go(h.recno)) return false;
    bool ok = true;
    // replace comes before ok in the &&, so one refused field does not keep the later ones from
    // being written.
    for (int f = 0; f < int(h.values.size()) && f < t.field_count(); ++f)
        ok = t.replace(f, h.values[size_t(f)]) && ok;
    t.go(was);
    return ok;
}

bool RecordPairCopy::restore() const {
    // Both halves run before their results are joined, so a failure on master still lets submaster
    // be restored.
    const bool m = put_back(master_);
    const bool s = put_back(submaster_);
    return m && s;
}

} // namespace zelk
