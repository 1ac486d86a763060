/*
 * Opens station tables by name, moves their records to an archive and sorts them on disk. One
 * helper turns name and folder into a path, and another turns a table's error into errormessage
 * plus a false result. Archiving and sorting both empty a table with zap, so each first writes the
 * records elsewhere and flushes them.
 */
#include "production/station_tables.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace zelk {

namespace {

// `name`.dbf of `folder`; of the station folder (a shipped table copied in on first use there)
// when `folder` is empty or the station folder.
QString table_path(const QString& name, const QString& folder) {
    if (folder.isEmpty() || folder == station_folder()) return writable_program_file(name + ".dbf");
    // The name is joined on directly, so `folder` must end with its separator.
    return folder + name + ".dbf";
}

bool fail_with(const dbf::Table& t) {
    app().publics.errormessage = t.error().toLocal8Bit();
    return false;
}

} // namespace

QString station_folder() {
    return get_zelk_writable_tables_folder_path();
}

std::unique_ptr<dbf::Table> open_station_table(const QString& name, const QString& folder) {
    auto t = std::make_unique<dbf::Table>();
    if (!t->open(table_path(name, folder))) {
        app().publics.errormessage =
            "Table " + name.toLocal8Bit() + " cannot be opened: " + t->error().toLocal8Bit();
        return nullptr;
    }
    return t;
}

bool archive_and_clear(dbf::Table& from, const QString& archive, const QString& folder) {
    const std::unique_ptr<dbf::Table> to = open_station_table(archive, folder);
    if (!to) return false;
    // The flush comes before the zap below, while `from` still holds the records.
    if (!to->append_from(from) || !to->flush()) return fail_with(*to);
    if (!from.zap()) return fail_with(from);
    return true;
}

bool sort_station_table(const QString& name, const QByteArray& field, const QString& folder) {
    const QString path = table_path(name, folder);
    const QString scratch = QFileInfo(path).absolutePath() + "/" + name + "_sort.dbf";
    dbf::Table t;
    if (!t.open(path)) return fail_with(t);
    std::vector<std::pair<QByteArray, qint64>> order;
    // Only records the scan visits enter the order; whatever it passes over is gone after the zap.
    t.scan([&](const dbf::RecordView& r) {
        order.emplace_back(r.value(field).text(), r.recno());
        return true;
    });
    // Keys compare as bytes, so "10" sorts before "9"; equal keys keep their scan order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // An earlier run that returned early leaves its scratch file behind.
    QFile::remove(scratch);
    dbf::Table copy;
    if (!t.copy_structure(scratch) || !copy.open(scratch)) return fail_with(t);
    const QList<dbf::FieldDef> fields = t.fields();
    for (const auto& [key, recno] : order) {
        if (!t.go(recno) || !copy.append_blank()) return fail_with(copy);
        for (int f = 0; f < fields.size(); ++f)
            copy.replace(f, t.get(f));
    }
    // The sorted records replace the table's: emptied, then taken back from the copy.
    if (!copy.flush() || !t.zap() || !t.append_from(copy) || !t.flush()) return fail_with(t);
    // Closed first, because Windows does not delete a file that is still open.
    copy.close();
    QFile::remove(scratch);
    return true;
}

} // namespace zelk
