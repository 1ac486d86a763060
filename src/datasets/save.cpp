#include "datasets/save.h"

#include "app/publics.h"
#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/registry_names.h"
#include "app/save_journal.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/dataset_files.h"
#include "datasets/dataset_hooks.h"
#include "datasets/dataset_texts.h"
#include "datasets/log_image.h"
#include "datasets/registry.h"
#include "datasets/zelk7ds_file.h"
#include "link/memory_model.h"
#include "logger_model/catalogues.h"
#include "logger_model/channel_maps.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace zelk {

namespace {

std::function<void()>& checkpoint_hook() {
    static std::function<void()> hook;
    return hook;
}

void save_checkpoint() {
    if (checkpoint_hook()) checkpoint_hook()();
}

struct SaveNames {
    QString log_path, dbf_path, zelk7ds_path;
    QByteArray filename; // the registry copy's name
};

QVariant option(const char* name) {
    return app().tables().field("options", name);
}

bool reserved(const QString& name) {
    for (const char* r :
         {kEmptyName, kTempName, kDeleteName, kConnectedLogger, kDisconnectedLogger})
        if (name.compare(QLatin1String(r), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A name some earlier save (or a reserved record) already holds.
bool name_taken(const QString& name) {
    return reserved(name) ||
           !find_file_nocase(get_zelk_log_folder_path(), name + ".log").isEmpty() ||
           !existing_dataset_table(name).isEmpty();
}

QString proper(const QString& name) {
    return from_cp1252(proper_case(to_cp1252(name)));
}

// "Nothing to save": the connected logger's table without rows. True when the save stops.
bool nothing_to_save(dbf::Table* active, const dbf::Table& master) {
    Publics& p = app().publics;
    if (!active) {
        p.errormessage = "No Active Data Set";
        return true;
    }
    if (active->count() > 0 || !is_named(master, kConnectedLogger)) return false;
    p.errormessage = "No Data to Save!";
    if (p.this_is_a_revo_op) {
        p.revo_module_status = TaskStatus::Fail;
        return true;
    }
    app().display().message_box(QByteArray(15, ' ') + "No Data to Save!\r\r" +
                                    "No Data has been Downloaded from the logger.",
                                "Save Dataset", MessageIcon::Information);
    return true;
}

// The highest page number the image must carry.
int last_log_page(const RegistryRecord& record, dbf::Table& logtype_table, qint64 first,
                  qint64 last, qint64 rows, qint64 length) {
    const qint64 logtype = record.integer("logtype");
    const bool vr4 = IsVr4(logtype, logtype_table);
    const Publics& p = app().publics;
    // The pages the old writers kept: every page held up to the page limit T + 20.
    const qint64 data_pages = rows * length / kLogPageSize + 1;
    const qint64 limit =
        std::min<qint64>(data_pages + (is_multichannel(logtype) ? 8 : 1) + 20, kRawDataPages);
    int top = 0;
    for (qint64 page = log_first_data_page(logtype, vr4); page <= limit; ++page)
        if (p.raw_data[size_t(page - 1)].size() >= kLogPageSize) top = int(page);
    // And at least every page that holds one of the dataset's samples, wherever the ring put it.
    MemoryModel model;
    model.sample_length = length;
    model.config_pages = config_page_count(logtype, vr4);
    if (const auto size = memory_size_for_code(record.integer("memsize"), logtype)) {
        model.logger_memory = *size;
        model.data_memory = data_memory_size(*size, logtype, vr4);
    }
    if (rows > 0 && model.usable())
        for (qint64 page : model.PagesToDownload(first, last))
            top = std::max<int>(top, int(std::min<qint64>(page, kRawDataPages)));
    return top;
}

// A derived dataset lives in its own .dds table, made when it was built; the logger save would
// write a raw image of whatever the download buffers hold and a copy without its header.
bool refuse_derived(const dbf::Table& master) {
    if (!master.get("is_dds").logical()) return false;
    Publics& p = app().publics;
    p.errormessage = "A derived dataset is kept in its own .dds table and is not saved as a "
                     "logger dataset";
    app().display().message_box(p.errormessage, "Save Dataset", MessageIcon::Information);
    return true;
}

// A save that stops on a failure takes back the files it had made and its note.
bool undo_save(const SaveJournal& journal) {
    for (const QString& file : journal.new_files)
        QFile::remove(file);
    clear_save_journal();
    set_folder_exe();
    return false;
}

bool refused(const SaveJournal& journal, const QByteArray& why) {
    Publics& p = app().publics;
    p.errormessage = why;
    app().display().message_box(p.errormessage, "Save Dataset", MessageIcon::Warning);
    return undo_save(journal);
}

// The order makes a save safe against a stop at any moment: a note of what it makes, then every
// file (each renamed into place), then the registry pair, submaster before master, so the pair
// is on disk whole or not at all; the note goes once both tables are written. A note found at
// start-up completes or undoes the save (recover_interrupted_save).
bool save_files(const SaveNames& n) {
    App& a = app();
    Publics& p = a.publics;
    auto reg = registry();
    dbf::Table* active = reg ? reg->tables.table("active") : nullptr;
    if (!active) return false;
    p.full_log_file_name = n.log_path;
    p.full_dbf_file_name = n.dbf_path;
    p.full_data_file_name = n.zelk7ds_path;
    const qint64 saved = reg->master.recno();

    SaveJournal journal{new_sync_key(), n.filename, {}, {}};
    for (const QString& path : {n.log_path, n.dbf_path, n.zelk7ds_path}) {
        if (!QFileInfo::exists(path)) journal.new_files << path;
        journal.targets << path;
    }
    if (!write_save_journal(journal)) {
        p.errormessage = "Could not write " + to_cp1252(save_journal_path());
        a.display().message_box(p.errormessage, "Save Dataset", MessageIcon::Warning);
        return false;
    }
    save_checkpoint();

    if (!write_log_image(n.log_path))
        return refused(journal, "Could not access file: " + to_cp1252(n.log_path));
    save_checkpoint();

    // The copy of the data: the registry names only a table that exists.
    // Saved under its own name, the dataset's table already is the copy.
    const bool itself =
        QFileInfo(n.dbf_path).canonicalFilePath() == QFileInfo(active->path()).canonicalFilePath();
    if (!active->flush() || (!itself && !active->copy_to(n.dbf_path)))
        return refused(journal, "Could not write the data table: " + to_cp1252(active->error()));
    save_checkpoint();

    // The Zelk7DS file from the pair being saved and `active`.
    reg->go(saved);
    const QString written = save_dataset(n.zelk7ds_path);
    if (written.isEmpty())
        return refused(journal, "Could not write the Zelk7DS file: " + p.errormessage);
    save_checkpoint();

    const qint64 copy = reg->master.reccount() + 1;
    if (!reg->tables.append_registry()) {
        p.errormessage = to_cp1252(reg->tables.error());
        return undo_save(journal);
    }
    dbf::Table& m = reg->master;
    dbf::Table& s = reg->submaster;
    {
        // Read the saved pair again for each half (the append moved both pointers).
        reg->go(saved);
        QList<dbf::Value> mv, sv;
        for (int i = 0; i < m.field_count(); ++i)
            mv << m.get(i);
        for (int i = 0; i < s.field_count(); ++i)
            sv << s.get(i);
        reg->go(copy);
        for (int i = 0; i < m.field_count(); ++i)
            m.replace(i, mv[i]);
        for (int i = 0; i < s.field_count(); ++i)
            s.replace(i, sv[i]);
    }
    m.replace("sync", dbf::Value(journal.key));
    s.replace("sync", dbf::Value(journal.key));
    m.replace("active", dbf::Value(false));
    m.replace("live", dbf::Value(false));
    m.replace("filename", dbf::Value(n.filename));
    if (!s.flush() || !m.flush()) {
        p.errormessage = "The registry could not be written: " +
                         to_cp1252(!s.error().isEmpty() ? s.error() : m.error());
        a.display().message_box(p.errormessage, "Save Dataset", MessageIcon::Warning);
        set_folder_exe();
        return false; // the note stays: the next start puts the registry in step
    }
    save_checkpoint();
    removedups(m, s);
    save_checkpoint();
    // Saving a dataset under its own name removes its older pair; the copy is then the one shown.
    if (!active_recno(m)) make_only_active(*reg, m.reccount());
    setactive();
    toolbar_update();
    reg->go(active_recno(m));
    s.flush();
    m.flush();
    clear_save_journal();
    save_checkpoint();
    p.full_data_file_name = written;
    p.errormessage = "Save Successful";
    set_folder_exe();
    return true;
}

// The first free "_Ver_" name of a stem (the stem itself when free), in proper case.
QString free_name(const QString& stem) {
    QString name = proper(stem);
    for (int n = 2; name_taken(name); ++n)
        name = proper(stem + "_Ver_" + QString::number(n));
    return name;
}

// The first free version of the dataset name (.log, data table, reserved names) from 2, none
// when the stem is free; the Zelk7DS file is the trip's one file, replaced by each save.
SaveNames free_save_names(const QString& stem) {
    SaveNames n;
    for (int v = 1;; ++v) {
        const QString name = proper(v == 1 ? stem : stem + "_Ver_" + QString::number(v));
        if (name_taken(name)) continue;
        n.filename = to_cp1252(name);
        n.log_path = get_zelk_log_folder_path() + name + ".log";
        n.dbf_path = get_zelk_dbf_folder_path() + name + ".dbf";
        n.zelk7ds_path = default_zelk7ds_path();
        return n;
    }
}

QByteArray serial_trip(const dbf::Table& master) {
    return master.get("serialnum").text().trimmed() + "_" +
           QByteArray::number(master.get("trips").integer());
}

} // namespace

void set_save_checkpoint(std::function<void()> hook) {
    checkpoint_hook() = std::move(hook);
}

QByteArray default_dataset_name() {
    auto reg = registry();
    if (!reg) return {};
    const dbf::Table& m = reg->master;
    QByteArray name;
    const QByteArray text = option("nametxt").toByteArray().trimmed();
    if (!text.isEmpty()) name += text + "_";
    if (option("nametype").toBool())
        name += logger_type_name(m.get("logtype").integer()).value_or(QByteArray()) + "_";
    if (option("namesn").toBool()) name += "Sn" + m.get("serialnum").text().trimmed() + "_";
    if (option("nametrip").toBool())
        name += "Trip" + QByteArray::number(m.get("trips").integer()) + "_";
    if (option("namedate").toBool()) {
        const QDate d = m.get("lastprog").date();
        const QByteArray day = QByteArray::number(d.day()), month = QByteArray::number(d.month());
        const bool day_first = option("dateformat").toLongLong() == 1;
        name += "Date" + (day_first ? day + "_" + month : month + "_" + day) + "_" +
                QByteArray::number(d.year()) + "_";
    }
    if (option("nameid").toBool())
        name += logger_id_text(m.get("user").text()).left(10).trimmed() + "_";
    if (name.isEmpty()) return serial_trip(m);
    name.chop(1);
    return name.isEmpty() ? serial_trip(m) : name;
}

bool write_log_image(const QString& path) {
    App& a = app();
    Publics& p = a.publics;
    auto reg = registry();
    dbf::Table* active = reg ? reg->tables.table("active") : nullptr;
    dbf::Table* logtype_table = reg ? reg->tables.table("logtype") : nullptr;
    dbf::Table* probes = reg ? reg->tables.table("probes") : nullptr;
    if (!active || !logtype_table || !probes) {
        p.errormessage = "The tables a save needs are not open";
        return false;
    }
    RegistryRecord record = reg->record();
    const qint64 logtype = record.integer("logtype");
    const QByteArray created = to_cp1252(a.environment.date_time.datetime_text(a.clock().now()));
    QByteArray image = log_header(logtype, created);
    if (is_current_generation(logtype)) {
        makeoutchmap(record, *probes);
        const qint64 length = sample_length(p.outchmap);
        const qint64 keep = active->recno();
        const qint64 rows = active->count();
        qint64 first = 0, last = 0;
        if (rows > 0) {
            active->go_top();
            first = active->get("Sample").integer();
            active->go_bottom();
            last = active->get("Sample").integer();
        }
        if (keep >= 1 && keep <= active->reccount()) active->go(keep);
        const int top = last_log_page(record, *logtype_table, first, last, rows, length);
        image += build_log_v3_body(first, last, p.configstring, p.raw_data, logtype,
                                   IsVr4(logtype, *logtype_table), top);
    } else {
        image += build_log_v2_body(p.configstring, p.kwznrawdata);
    }
    QString why;
    if (!write_file_whole(path, image, &why)) {
        p.errormessage = to_cp1252(why);
        return false;
    }
    return true;
}

bool saveas(const QByteArray&) {
    auto reg = registry();
    if (!reg) return false;
    reg->go(active_recno(reg->master));
    if (nothing_to_save(reg->tables.table("active"), reg->master)) return true;
    if (refuse_derived(reg->master)) return false;
    return save_files(free_save_names(safe_file_name(from_cp1252(default_dataset_name()))));
}

bool new_zelk7_save() {
    Publics& p = app().publics;
    auto reg = registry();
    if (!reg) return false;
    reg->go(active_recno(reg->master));
    if (nothing_to_save(reg->tables.table("active"), reg->master)) return true;
    if (refuse_derived(reg->master)) return false;
    CurrentFolderGuard folder; // a save that stops short leaves the current folder as it found it
    set_folder_data();
    QString chosen = choose_file({.save = true,
                                  .folder = get_zelk_data_folder_path(),
                                  .default_name = from_cp1252(default_dataset_name()) + ".Zelk7DS",
                                  .extensions = {"Zelk7DS"},
                                  .title = "Save Dataset",
                                  .prompt = "File Name:",
                                  .button = "Save"});
    if (chosen.isEmpty()) {
        p.errormessage = "Save Canceled";
        set_folder_exe();
        return true;
    }
    if (!chosen.endsWith(".Zelk7DS", Qt::CaseInsensitive)) chosen += ".Zelk7DS";
    const bool confirmed = QFileInfo::exists(chosen); // the dialog asked before replacing it
    QString stem = safe_file_name(base_name_of(chosen));
    if (reserved(stem)) stem = free_name(stem);
    const QString table = proper(stem);
    const bool used = !find_file_nocase(get_zelk_log_folder_path(), stem + ".log").isEmpty() ||
                      !existing_dataset_table(table).isEmpty();
    if (used && !confirmed &&
        app().dialogs().ask("A dataset named " + to_cp1252(table) +
                                " already exists.\rSaving will replace its .log file and its "
                                "data table.\r\rDo you wish to replace it ?",
                            "Save Dataset", MessageIcon::Warning, Buttons::YesNo) != Answer::Yes) {
        p.errormessage = "Save Canceled";
        set_folder_exe();
        return true;
    }
    SaveNames n;
    n.filename = to_cp1252(table);
    n.log_path = path_for_writing(get_zelk_log_folder_path(), stem + ".log");
    n.dbf_path = path_for_writing(get_zelk_dbf_folder_path(), table + ".dbf");
    n.zelk7ds_path = chosen;
    if (!save_files(n)) return false;
    folder.keep(); // the program folder, as a save ends
    return true;
}

} // namespace zelk
