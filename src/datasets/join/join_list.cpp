/*
 * Edits the shared `join` table, whose record order is the column order of the joined dataset, and
 * answers questions about registry datasets for choosing those columns. Rows are addressed by
 * record number and copied into JoinRow values, so a caller holds no reference into the table.
 * Each function fetches the table again and reports failure or an empty result when it is not
 * there.
 */
#include "datasets/join/join_list.h"

#include "app/app.h"
#include "app/status_display.h"
#include "app/tables.h"
#include "datasets/join/join_sources.h"
#include "datasets/registry.h"
#include "logger_model/logger_texts.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

namespace zelk {

namespace {

dbf::Table* join_table() {
    Tables* t = shared_tables();
    return t ? t->table("join") : nullptr;
}

JoinRow row_of(const dbf::RecordView& r) {
    JoinRow row;
    row.recno = r.recno();
    row.filename = r.value("filename").text().trimmed();
    row.columnhead = r.value("columnhead").text().trimmed();
    row.newcolhead = r.value("newcolhead").text().trimmed();
    row.fieldname = r.value("fieldname").text().trimmed();
    row.fieldnum = r.value("fieldnum").integer();
    row.dds = r.value("dds").logical();
    return row;
}

// Writes to the current record, so callers position the table first. `recno` is not stored, which
// lets move_join_row put one row's contents into another record.
bool store(dbf::Table& t, const JoinRow& row) {
    return t.replace("filename", dbf::Value(row.filename)) &&
           t.replace("columnhead", dbf::Value(row.columnhead)) &&
           t.replace("newcolhead", dbf::Value(row.newcolhead)) &&
           t.replace("fieldname", dbf::Value(row.fieldname)) &&
           t.replace("fieldnum", dbf::Value(row.fieldnum)) && t.replace("dds", dbf::Value(row.dds));
}

// Walks the table instead of moving to the record, so an unknown number simply gives nothing.
std::optional<JoinRow> read_row(dbf::Table& t, qint64 recno) {
    std::optional<JoinRow> found;
    t.scan([&](const dbf::RecordView& r) {
        if (r.recno() != recno) return true;
        found = row_of(r);
        return false;
    });
    return found;
}

} // namespace

std::vector<QByteArray> registry_dataset_names() {
    std::vector<QByteArray> names;
    auto reg = registry();
    if (!reg) return names;
    reg->master.scan([&](const dbf::RecordView& r) {
        names.push_back(r.value("filename").text().trimmed());
        return true;
    });
    return names;
}

QByteArray timebase_dataset_text(const QByteArray& dataset) {
    auto reg = registry();
    if (!reg) return {};
    const qint64 rec = find_named(reg->master, dataset.trimmed());
    // A record number of 0 or less means the name was not found; the record must be current before
    // the fields below are read.
    if (rec <= 0 || !reg->go(rec)) return {};
    const dbf::Table& m = reg->master;
    const QDateTime lastprog = m.get("lastprog").datetime();
    return "Period " + periodtext(m.get("period").integer()) + " h:m:s" + "   Start " +
           to_cp1252(app().environment.date_time.datetime_text(lastprog)) + "   For " +
           QByteArray::number(m.get("totsamples").integer()) + " Samples";
}

std::vector<JoinRow> join_rows() {
    std::vector<JoinRow> rows;
    if (dbf::Table* t = join_table())
        t->scan([&](const dbf::RecordView& r) {
            rows.push_back(row_of(r));
            return true;
        });
    return rows;
}

bool clear_join_list() {
    dbf::Table* t = join_table();
    return t && t->zap();
}

// No value means an unknown dataset, while an empty list means a known one without channels.
std::optional<std::vector<QByteArray>> join_channel_titles(const QByteArray& dataset) {
    const std::optional<SourceDataset> d = find_source_dataset(dataset);
    if (!d) {
        app().display().message_box("Not Found", {}, MessageIcon::None);
        return std::nullopt;
    }
    std::vector<QByteArray> titles;
    for (const DdsChannel& c : d->channels)
        titles.push_back(c.name);
    return titles;
}

bool add_join_row(const QByteArray& dataset, int j) {
    dbf::Table* t = join_table();
    const std::optional<SourceDataset> d = find_source_dataset(dataset);
    if (!t || !d || j < 1 || j > int(d->channels.size())) return false;
    JoinRow row;
    row.filename = d->name;
    row.columnhead = d->channels[size_t(j - 1)].name;
    row.newcolhead = row.columnhead;
    row.fieldname = row.columnhead;
    // The 2 skips the sample and time columns. Channel 1 of a derived dataset is column 3; with 4
    // readings in a logger dataset it is column 7, past the raw readings.
    row.fieldnum = d->is_dds ? j + 2 : j + 2 + d->readings;
    row.dds = d->is_dds;
    // The new blank record is the current one, so store() fills it.
    return t->append_blank() && store(*t, row) && t->flush();
}

bool delete_join_row(qint64 recno) {
    dbf::Table* t = join_table();
    // Packing renumbers the records after the deleted one, so record numbers obtained earlier must
    // be read again with join_rows().
    if (!t || !t->go(recno) || !t->delete_record() || !t->pack()) return false;
    t->go_top();
    return true;
}

// Swaps contents, not records: afterwards the moved row is found under its neighbour's record
// number. A row already at the end it is moved towards counts as success.
bool move_join_row(qint64 recno, int direction) {
    dbf::Table* t = join_table();
    if (!t || (direction != -1 && direction != 1)) return false;
    const std::vector<JoinRow> rows = join_rows();
    // The size serves as "not found", since no valid index reaches it.
    size_t at = rows.size();
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k].recno == recno) at = k;
    if (at == rows.size()) return false;
    if ((direction < 0 && at == 0) || (direction > 0 && at + 1 == rows.size())) return true;
    // Both rows come from the copy made above, so overwriting the first record does not lose what
    // the second one needs.
    const JoinRow& here = rows[at];
    const JoinRow& there = rows[size_t(qsizetype(at) + direction)];
    return t->go(here.recno) && store(*t, there) && t->go(there.recno) && store(*t, here) &&
           t->flush();
}

bool rename_join_row(qint64 recno, const QByteArray& newcolhead) {
    dbf::Table* t = join_table();
    // The go() comes after the scan in read_row, so that the replace below acts on this record.
    if (!t || !read_row(*t, recno) || !t->go(recno)) return false;
    return t->replace("newcolhead", dbf::Value(newcolhead.trimmed())) && t->flush();
}

} // namespace zelk
