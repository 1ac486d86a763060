/*
 * Finds derived tables on disk and enters them in the registry. Registration checks the table and
 * its path first and appends a record only when both pass, so a refused file leaves no entry; the
 * new record then becomes the only active one and the toolbar follows. Paths are stored relative
 * to the dbf folder.
 */
#include "datasets/dds_table.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "datasets/dataset_files.h"
#include "datasets/dataset_hooks.h"
#include "datasets/registry.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QDir>
#include <QFileInfo>

namespace zelk {

namespace {

// The width of `filename` in master: longer names would be cut and never found again.
constexpr int kFilenameWidth = 120;

} // namespace

QString dds_table_path(const QByteArray& filename) {
    const QByteArray name = filename.trimmed();
    if (name.isEmpty()) return {};
    // Registered names are lower case and lack the extension, hence the added ".dds" and the
    // look-up that ignores case.
    return resolve_path_nocase(get_zelk_dbf_folder_path(), from_cp1252(name) + ".dds");
}

bool register_derived_dataset(const QString& path) {
    Publics& p = app().publics;
    auto reg = registry();
    if (!reg) return false;
    const auto refuse = [&](const QString& why) {
        p.errormessage = to_cp1252(path + ": " + why);
        return false;
    };
    DdsTableFacts facts;
    QString why;
    if (!check_dds_table(path, &facts, &why)) {
        p.errormessage = to_cp1252(why);
        return false;
    }
    const qint64 rows = facts.rows;
    const QDateTime t1 = facts.first, t2 = facts.second;

    const QString relative = relative_to(get_zelk_dbf_folder_path(), path);
    const QByteArray descript = to_cp1252(relative.toLower());
    if (!relative.endsWith(".dds", Qt::CaseInsensitive))
        return refuse("a derived dataset table needs the extension .dds");
    // Measured with the extension, although `filename` is stored four characters shorter.
    if (descript.size() > kFilenameWidth)
        return refuse("the path is too long for the dataset registry");
    const qint64 rec = append_pair(*reg);
    if (!rec) return false;
    dbf::Table& m = reg->master;
    m.replace("descript", dbf::Value(descript));
    // Cuts off ".dds", which the check above guarantees: "join1.dds" is stored as "join1", the
    // form dds_table_path expects.
    m.replace("filename", dbf::Value(descript.left(descript.size() - 4)));
    m.replace("is_dds", dbf::Value(true));
    m.replace("totsamples", dbf::Value(rows));
    if (t1.isValid()) m.replace("lastprog", dbf::Value(t1));
    // Seconds between records 1 and 2: 12:00 and 12:10 give 600. A single record gives 0, as does
    // an invalid time.
    const qint64 period = t1.isValid() && t2.isValid() ? t1.secsTo(t2) : 0;
    m.replace("period", dbf::Value(period));
    m.replace("logtype", dbf::Value(0));
    // The fields are filled in before the record is made active and setactive runs.
    make_only_active(*reg, rec);
    setactive();
    toolbar_update();
    return true;
}

} // namespace zelk
