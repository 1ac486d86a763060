/*
 * Writes the dataset shown as one Zelk7DS file, and reads such a file back into a new registry
 * pair with its own data table. The file is a header with three lengths, a one-record table image
 * of the master record, another of the submaster record, the data table's bytes and a closing EOF
 * mark. Saving gathers the parts first and streams them into a target that changes only on commit.
 * Opening unpacks to a scratch folder, places the data table, appends the pair and only then makes
 * it active. Both depend on the registry's current record and set the current folder before they
 * return.
 */
#include "datasets/zelk7ds_file.h"

#include "app/publics.h"
#include "link/dataset_procedures.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/registry_names.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/dataset_files.h"
#include "datasets/dataset_hooks.h"
#include "datasets/dataset_texts.h"
#include "datasets/registry.h"
#include "link/dataset_procedures.h"
#include "logger_model/channel_maps.h"
#include "logger_model/decimal_places.h"
#include "logger_model/logger_family.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace zelk {

namespace {

constexpr qint64 kMaxLength = 0xffffffffLL; // four bytes of the length field

// The result is false in every case, so a caller can record the reason and return in one
// statement.
bool fail(const QString& why) {
    app().publics.errormessage = to_cp1252(why);
    return false;
}

// The DBF bytes of the current record of `table` as a one-record table.
bool record_image(dbf::Table& table, const QString& scratch, QByteArray* image) {
    // Taken before the copy, because the filter must compare with a fixed number while the copy
    // walks the table.
    const qint64 recno = table.recno();
    dbf::CopyOptions one;
    one.filter = [recno](const dbf::RecordView& r) { return r.recno() == recno; };
    const bool was_hidden = table.deleted_hidden();
    table.set_deleted_hidden(true);
    const bool copied = table.copy_to(scratch, one);
    // The caller's setting goes back before the result is tested, so a failed copy restores it
    // too.
    table.set_deleted_hidden(was_hidden);
    if (!copied) return fail(table.error());
    QString why;
    if (!read_file_whole(scratch, image, &why)) return fail(why);
    return true;
}

// The file whose bytes are the data table image: `active` itself when it is already what a
// copy would be (no deleted records, no memo), else a copy without memo fields.
bool data_image_file(dbf::Table& active, const QString& scratch, QString* file) {
    // The table's own file may be read directly as the image, so pending changes must reach the
    // disk first.
    if (!active.flush()) return fail(active.error());
    bool memo = false;
    QList<QByteArray> plain;
    for (const dbf::FieldDef& f : active.fields()) {
        if (f.type == dbf::FieldType::Memo || f.type == dbf::FieldType::General)
            memo = true;
        else
            plain << f.name;
    }
    const bool was_hidden = active.deleted_hidden();
    active.set_deleted_hidden(true);
    // With deleted records hidden, count leaves them out while reccount keeps them: 500 records of
    // which 3 are deleted give 497 against 500, and a copy is made.
    const bool whole = !memo && active.count() == active.reccount();
    active.set_deleted_hidden(was_hidden);
    if (whole) {
        *file = active.path();
        return true;
    }
    dbf::CopyOptions options;
    options.fields = plain;
    if (!active.copy_to(scratch, options)) return fail(active.error());
    *file = scratch;
    return true;
}

void box(const QByteArray& text, const QByteArray& title) {
    app().display().message_box(text, title, MessageIcon::Stop);
}

// The extension is 8 characters with its dot, so "Trip.3.Zelk7DS" gives "Trip.3". Other names lose
// what follows the last dot, "old.dat" becoming "old", but a name whose only dot comes first is
// kept whole. The result then passes through safe_file_name.
QString dataset_name_for(const QString& fname) {
    QString base = QFileInfo(fname).fileName();
    if (base.endsWith(".Zelk7DS", Qt::CaseInsensitive))
        base.chop(8);
    else if (const int dot = base.lastIndexOf('.'); dot > 0)
        base.truncate(dot);
    return safe_file_name(base);
}

bool is_reserved(const QString& name) {
    for (const char* r :
         {kEmptyName, kTempName, kDeleteName, kConnectedLogger, kDisconnectedLogger})
        if (name.compare(QLatin1String(r), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

// Works from the current master record. The result is empty when the master table is not there or
// the record has the damaged configuration type; datafile_stem then falls back to "Dataset".
QByteArray make_datafile_name() {
    Tables* t = shared_tables();
    dbf::Table* master = t ? t->table("master") : nullptr;
    if (!master) return {};
    if (master->get("logtype").integer() == kDamagedConfigType) return {};
    return logtype_to_shortname() + "_SN" + master->get("serialnum").text().trimmed() + "_Trip" +
           trips_to_text();
}

namespace {

QString datafile_stem() {
    const QByteArray stem = make_datafile_name();
    return safe_file_name(from_cp1252(stem.isEmpty() ? QByteArray("Dataset") : stem));
}

} // namespace

QString default_zelk7ds_path() {
    // One file per logger trip, whatever letter case an earlier save gave it.
    return path_for_writing(get_zelk_data_folder_path(), datafile_stem() + ".Zelk7DS");
}

// Returns the path written, or an empty string on failure. A given path is replaced, while an
// empty one makes the function choose a free name itself.
QString save_dataset(const QString& path) {
    App& a = app();
    auto reg = registry();
    dbf::Table* active = reg ? reg->tables.table("active") : nullptr;
    if (!active) {
        if (reg) fail("No Active Data Set");
        set_folder_exe();
        return {};
    }
    QString target = path;
    if (target.isEmpty()) {
        // Without a save's .log and registry copy this file is the only copy: never replaced.
        const QString folder = get_zelk_data_folder_path();
        const QString stem = datafile_stem();
        QString name = stem;
        // The number is added to the stem, not to the last name tried: with the stem and "_Ver_2"
        // both present, the file becomes "_Ver_3".
        for (int n = 2; !find_file_nocase(folder, name + ".Zelk7DS").isEmpty(); ++n)
            name = stem + "_Ver_" + QString::number(n);
        target = folder + name + ".Zelk7DS";
    }
    // The folder and its contents go when this function returns, so a data_file inside it must be
    // read before then.
    QTemporaryDir scratch(get_zelk_temp_folder_path() + "zelk7ds_XXXXXX");
    QString data_file;
    QByteArray master_image, sub_image;
    const qint64 recno = reg->master.recno();
    bool images =
        scratch.isValid() && record_image(reg->master, scratch.filePath("m.dbf"), &master_image);
    if (images) {
        // The submaster half stands at the same record number (the relation keeps it there).
        reg->submaster.go(recno);
        images = record_image(reg->submaster, scratch.filePath("s.dbf"), &sub_image) &&
                 data_image_file(*active, scratch.filePath("d.dbf"), &data_file);
    }
    // Copying may move the pointers, so both halves return to the saved pair before the failure
    // exits as well.
    reg->go(recno);
    // For a valid folder the helper that failed has already recorded its reason, which must not be
    // overwritten.
    if (!scratch.isValid()) fail("The temp folder does not take the scratch tables");
    if (!images) {
        set_folder_exe();
        return {};
    }
    QFile data(data_file);
    if (!data.open(QIODevice::ReadOnly)) {
        fail(data_file + ": " + data.errorString());
        set_folder_exe();
        return {};
    }
    if (data.size() > kMaxLength) {
        fail(data_file + ": the data table is too large for a Zelk7DS file");
        set_folder_exe();
        return {};
    }
    const bool day_first = a.environment.date_time.order == DateOrder::DayMonthYear;
    // The header comes first in the file and holds the sizes, so all three parts must be ready
    // before it is built.
    const QByteArray header =
        build_zelk7ds_header(zelk7ds_date_text(a.clock().now(), day_first), master_image.size(),
                             sub_image.size(), data.size());
    QSaveFile out(target);
    // The order of the writes is the file's layout, and the chain stops at the first short write.
    // QSaveFile keeps the bytes apart until commit, so an earlier file at the target survives a
    // failure.
    const bool written = out.open(QIODevice::WriteOnly) && out.write(header) == header.size() &&
                         out.write(master_image) == master_image.size() &&
                         out.write(sub_image) == sub_image.size() &&
                         copy_device_bytes(data, out, data.size()) && out.write("EOF", 3) == 3 &&
                         out.commit();
    if (!written) {
        fail(target + ": " + out.errorString());
        out.cancelWriting();
        set_folder_exe();
        return {};
    }
    set_folder_exe();
    return target;
}

bool open_dataset(const QString& fname) {
    Publics& p = app().publics;
    // The detailed reason goes to errormessage, while the box shows only the general text and the
    // file name.
    const auto refuse = [&](const QString& why, const QByteArray& text, const QByteArray& title) {
        p.errormessage = to_cp1252(fname + ": " + why);
        box(text + "\r\r" + to_cp1252(fname), title);
        set_folder_system();
        return false;
    };
    QTemporaryDir scratch(get_zelk_temp_folder_path() + "zelk7ds_XXXXXX");
    if (!scratch.isValid())
        return refuse("the temp folder does not take scratch files", "The file could not be opened",
                      "Can't Open File");
    auto reg = registry();
    if (!reg)
        return refuse(from_cp1252(p.errormessage), "The file could not be opened",
                      "Can't Open File");
    const Zelk7dsUnpacked u =
        unpack_zelk7ds(fname, scratch.path(), {reg->master.fields(), reg->submaster.fields()});
    const QByteArray title = u.large ? "Can't Open Large File" : "Can't Open Small File";
    const QByteArray damaged = "This is a Zelk7 Data Set File\rbut its contents are damaged";
    switch (u.result) {
    case Zelk7dsCheck::Ok:
        break;
    case Zelk7dsCheck::CannotOpen:
        return refuse(u.why, "The file could not be opened", "Can't Open File");
    case Zelk7dsCheck::NotZelk7ds:
        return refuse(u.why, "This is not a valid Zelk7 Data Set File", "Can't Open File");
    case Zelk7dsCheck::Corrupt:
        return refuse(u.why,
                      "This is a Zelk7 Data Set File\rbut the End of File marker was not "
                      "found\rData file is corrupt",
                      title);
    case Zelk7dsCheck::Damaged:
        return refuse(u.why, damaged, title);
    }
    // Declared after scratch, so both tables are destroyed before the scratch folder is removed.
    dbf::Table m, s;
    if (!m.open(scratch.filePath("m.dbf"), dbf::OpenMode::ReadOnly) ||
        !s.open(scratch.filePath("s.dbf"), dbf::OpenMode::ReadOnly))
        return refuse(m.error() + s.error(), damaged, title);

    // The dataset name: never an existing table's, never a reserved name.
    const QString base = dataset_name_for(fname);
    QString name = base;
    for (int n = 2; is_reserved(name) || !existing_dataset_table(name).isEmpty(); ++n)
        name = base + "_V" + QString::number(n);
    const QString table_path = get_zelk_dbf_folder_path() + name + ".dbf";
    // A rename can fail when the two folders are on different volumes, so a copy is tried next;
    // the scratch original goes with its folder.
    if (!QFile::rename(scratch.filePath("d.dbf"), table_path) &&
        !QFile::copy(scratch.filePath("d.dbf"), table_path))
        return refuse(table_path + ": the data table could not be written",
                      "The data table could not be written", title);

    QString why;
    const qint64 rec = append_pair_from(*reg, m, s, &why);
    // Zero means that no pair was added. The data table is already in place by then and is
    // removed, or it would stay without a registry entry.
    if (!rec) {
        QFile::remove(table_path);
        return refuse("the registry record could not be taken over: " + why, damaged, title);
    }
    // The records taken over can carry the sync of the dataset they were saved from. A fresh key,
    // the same in both halves, ties this pair together and keeps it apart from that one.
    const QByteArray key = new_sync_key();
    const QByteArray n8 = to_cp1252(name);
    reg->master.replace("sync", dbf::Value(key));
    reg->submaster.replace("sync", dbf::Value(key));
    reg->master.replace("descript", dbf::Value(n8));
    reg->master.replace("filename", dbf::Value(n8));
    reg->master.replace("live", dbf::Value(false));
    // refuse_derived turns away a record with is_dds set, so clearing it lets the opened dataset
    // be saved like a logger's.
    reg->master.replace("is_dds", dbf::Value(false));
    make_only_active(*reg, rec);
    RegistryRecord record = reg->record();
    if (dbf::Table* probes = reg->tables.table("probes")) makeoutchmap(record, *probes);
    setactive();
    removedups(reg->master, reg->submaster);
    // Removing duplicates can change which record number the pair has, so it is found again by its
    // active mark and not by rec.
    reg->go(active_recno(reg->master));
    toolbar_update();
    reg->go(active_recno(reg->master));
    CalculateDecimalPlaces();
    p.waitwindowmesg = "Clear";
    message_display("Load Successful");
    // False marks the dataset as not the connected logger's, which decides the state of the
    // connection-bound buttons.
    toolbar_state().dataset_chosen(false);
    set_folder_system();
    return true;
}

void get_zelk7ds_and_open() {
    set_folder_data();
    const QString chosen = choose_file({.folder = get_zelk_data_folder_path(),
                                        .extensions = {"Zelk7DS"},
                                        .title = "Select Zelk7 Dataset to Open",
                                        .prompt = "Open",
                                        .button = "Open"});
    // An empty path means the user cancelled. The system folder is set afterwards in either case,
    // since the data folder was made current for the dialog.
    if (!chosen.isEmpty()) open_dataset(chosen);
    set_folder_system();
}

} // namespace zelk
