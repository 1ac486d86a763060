/*
 * Opens the program's tables for a run, repairs the dataset registry on the way and finds the data
 * file behind a registry record. zelk_use is the start-up path: options comes first, because its
 * `new` flag decides whether the first-start work runs, then the pair master and submaster, then
 * the remaining entries of the table list. The two registry halves belong together by record
 * number, so they are rebuilt, pruned and packed as a pair before anything relies on them.
 * open_active_table works on the registry that zelk_use has left open. The functions share the one
 * Tables object held by the App.
 */
#include "app/shared_tables.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/last_copies.h"
#include "app/path_lookup.h"
#include "app/publics.h"
#include "app/save_journal.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"
#include "platform/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace zelk {

namespace {

// Position matters for the first three rows: open_registry takes entries 1 and 2 as master and
// submaster, and zelk_use skips three entries before its general loop. A new table therefore goes
// after submaster.
constexpr SharedTable kSharedTables[] = {
    {"options", true},
    {"master", true},
    {"submaster", true},
    {"freset", true},
    {"subfreset", true},
    {"blankstru", false},
    {"logtype", false},
    {"probes", false},
    {"channeltype", false},
    {"equation", false},
    {"limits", true},
    {"quanity", true},
    {"units", true},
    {"task", true},
    {"task_log", true},
    {"yspan", true},
    {"ktherm", false},
    {"k3therm", false},
    {"j3therm", false},
    {"n3therm", false},
    {"t3therm", false},
    {"r3therm", false},
    {"remote_types", false},
    {"transport_master", true},
    {"transport_loggers", true},
    {"statsreport", true},
    {"statsheadings", true},
    {"phonebook", true},
    {"graph", false},
    {"legend", true},
    {"taskdef", false},
    {"palmblank", false},
    {"join", true},
    {"derivedchannel", false},
    {"logger_boot_status", false},
    {"systype", false},
    {"statuslog", true},
};

// The update step's script: waited for, but not for ever.
constexpr int kFixScriptWaitMs = 120000;

// Dialogs take cp1252 bytes, so every question and message of this file is converted here, file
// paths included.
Answer ask(const QString& text, Buttons buttons, MessageIcon icon = MessageIcon::Warning) {
    return app().dialogs().ask(to_cp1252(text), "Zelk7", icon, buttons);
}

void tell(const QString& text) {
    ask(text, Buttons::Ok);
}

// Creates the Tables object on first use and hands it to the App; later calls return that same
// object, so tables opened by one step are found by the next.
Tables& installed_tables() {
    if (!shared_tables()) app().set_tables(std::make_unique<Tables>());
    return *shared_tables();
}

// The folder functions return paths that already end in a separator, so the name is simply
// appended: the alias "task" becomes the system folder followed by "task.dbf".
QString table_path(const SharedTable& t) {
    const QString folder =
        t.system ? get_zelk_system_folder_path() : get_zelk_program_folder_path();
    return folder + QString::fromLatin1(t.alias) + ".dbf";
}

// Opens one shared table; the reason in *why when it cannot be.
bool open_shared(Tables& tables, const SharedTable& t, QString* why) {
    const QString path = table_path(t);
    // Checked first so that a missing file gets a reason of its own; other failures carry the text
    // of the Tables object.
    if (!QFileInfo::exists(path)) {
        *why = path + ": the file is missing";
        return false;
    }
    // The catalogues of a program folder installed for every user are read where they lie.
    const bool read_only = !t.system && !program_folder_writeable();
    if (tables.open(t.alias, path, read_only ? dbf::OpenMode::ReadOnly : dbf::OpenMode::ReadWrite))
        return true;
    *why = tables.error();
    return false;
}

// Readable means only that the copy opens as a table; its records are not examined. The table is a
// local probe and is never registered under an alias.
bool last_copy_readable(const QByteArray& name) {
    dbf::Table copy;
    return copy.open(last_copy_path(name), dbf::OpenMode::ReadOnly);
}

// "fixsmtp.bat" of an installation on Windows; here the program folder's shell script.
void run_fix_script() {
    const QString script = get_zelk_program_folder_path() + "fixsmtp.sh";
    if (!QFileInfo(script).isFile()) return;
    QProcess process;
    process.setWorkingDirectory(get_zelk_program_folder_path());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("/bin/sh"), {script});
    // A script that cannot be started and one still running after 120 seconds take the same
    // branch. The exit code is not looked at, and start-up goes on in every case.
    if (!process.waitForStarted() || !process.waitForFinished(kFixScriptWaitMs)) {
        process.kill();
        // Gives the killed process up to a second to disappear before the QProcess object is
        // destroyed.
        process.waitForFinished(1000);
        tell(QStringLiteral("The update script %1 did not run to its end.").arg(script));
    }
}

// Opens master and submaster. A table that cannot be opened is offered its ".last" copy; the
// files as they were are kept. False: the user chose to end the program.
bool open_registry(Tables& tables) {
    // Index 0 is master and index 1 is submaster here; broken[] below uses the same numbering.
    const SharedTable halves[] = {kSharedTables[1], kSharedTables[2]};
    QStringList reasons;
    bool broken[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        QString why;
        if (!open_shared(tables, halves[i], &why)) {
            broken[i] = true;
            reasons << why;
        }
    }
    if (reasons.isEmpty()) return true;
    // Both halves are closed even if just one failed, because the repair below rebuilds both
    // files.
    tables.close("master");
    tables.close("submaster");

    // One readable copy is not enough: records of the two tables match by number, so a restored
    // master beside a submaster from another moment would pair the wrong records.
    const bool copies = last_copy_readable("master") && last_copy_readable("submaster");
    const QString head =
        QStringLiteral("The dataset registry cannot be opened:\n\n%1\n\n").arg(reasons.join("\n"));
    const QString kept = QStringLiteral("The registry tables as they are now are kept beside "
                                        "them, renamed with \".damaged\" or \".replaced\".");
    const QString question =
        copies ? head +
                     "Restore the registry from the copies saved at the last exit "
                     "(master.last and submaster.last)?\n" +
                     kept
               : head +
                     "There is no readable copy from the last exit. Start with an empty "
                     "dataset registry?\n" +
                     kept;
    // Up to this point no file has been touched, so any answer but Yes leaves the registry on disk
    // as it was found.
    if (ask(question, Buttons::YesNo) != Answer::Yes) {
        tell(QStringLiteral("Zelk7 cannot run without its dataset registry and closes now. The "
                            "registry tables were left as they are."));
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        QString why;
        // The suffix tells the kept files apart. If only submaster failed to open, master is kept
        // as ".replaced" and submaster as ".damaged".
        const QString suffix = broken[i] ? ".damaged" : ".replaced";
        // With `copies` false the table is rebuilt without its ".last" copy, which gives the empty
        // registry offered in the question. Each half must also open again before the next one is
        // handled.
        if (!rebuild_system_table(halves[i].alias, copies, suffix, &why) ||
            !open_shared(tables, halves[i], &why)) {
            tell(QStringLiteral("The dataset registry cannot be made again:\n\n%1\n\nZelk7 "
                                "closes now.")
                     .arg(why));
            return false;
        }
    }
    return true;
}

// task and phonebook: a damaged table is offered its ".last" copy.
bool offer_last_copy(Tables& tables, const SharedTable& t, const QString& reason) {
    // No question is asked when the table is missing or its copy does not open; the caller then
    // lists the table among the failures.
    if (!QFileInfo::exists(table_path(t)) || !last_copy_readable(t.alias)) return false;
    const QString name = QString::fromLatin1(t.alias);
    if (ask(QStringLiteral("The table %1.dbf cannot be opened:\n\n%2\n\nRestore it from the copy "
                           "saved at the last exit (%1.last)? The table as it is now is kept "
                           "beside it, renamed with \".damaged\".")
                .arg(name, reason),
            Buttons::YesNo) != Answer::Yes)
        return false;
    // This reason is dropped on purpose of the return value alone: on false, zelk_use reports the
    // reason of the first failed opening.
    QString why;
    return rebuild_system_table(t.alias, true, ".damaged", &why) && open_shared(tables, t, &why);
}

// Every master record gets its submaster partner, and submaster nothing beyond master.
bool align_submaster(Tables& tables) {
    dbf::Table* m = tables.table("master");
    dbf::Table* s = tables.table("submaster");
    // With 5 master and 7 submaster records, numbers 6 and 7 are marked deleted and the pack
    // removes them. With 7 and 5, the loop further down appends two blank partners instead.
    if (s->reccount() > m->reccount()) {
        for (qint64 n = m->reccount() + 1; n <= s->reccount(); ++n)
            if (!s->go(n) || !s->delete_record()) return false;
        if (!tables.pack_registry()) return false;
    }
    while (s->reccount() < m->reccount())
        if (!s->append_blank()) return false;
    return true;
}

// The exact name wins over one that differs in letter case; among several such names the first in
// the listing is taken. A caller with many names passes a ready listing, otherwise the folder is
// read on each call that has no exact match.
QString find_in_listing(const QString& folder, const QString& name, const QStringList* listing) {
    const QString exact = folder + name;
    if (QFileInfo(exact).isFile()) return exact;
    const QStringList entries =
        listing ? *listing : QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + entry;
    return {};
}

QString derived_table_path(const QByteArray& filename) {
    // A blank filename must yield an empty path here, or the name looked up would be just ".dds".
    const QByteArray name = filename.trimmed();
    if (name.isEmpty()) return {};
    return resolve_path_nocase(get_zelk_dbf_folder_path(), from_cp1252(name) + ".dds");
}

QString dataset_file_name(const QByteArray& filename, bool is_dds) {
    return safe_file_name(from_cp1252(filename.trimmed())) + (is_dds ? ".dds" : ".dbf");
}

} // namespace

std::span<const SharedTable> shared_table_list() {
    return kSharedTables;
}

QString dataset_table_path(const QByteArray& filename, bool is_dds) {
    // A derived table may lie in a folder of its own under the dbf folder (the filename holds
    // the relative path), so its name is resolved part by part rather than reduced.
    if (is_dds) return derived_table_path(filename);
    return find_in_listing(get_zelk_dbf_folder_path(), dataset_file_name(filename, false), nullptr);
}

bool restore_last_copies() {
    Tables& tables = installed_tables();
    bool all = true;
    for (const char* name : kLastCopyTables) {
        // A copy that does not exist is no failure: the table stays as it is and the result stays
        // true.
        if (!QFileInfo::exists(last_copy_path(name))) continue;
        QString why;
        if (!last_copy_readable(name)) {
            // last_copy_readable returns only yes or no, so the copy is opened once more to obtain
            // the error text for the message.
            dbf::Table probe;
            probe.open(last_copy_path(name), dbf::OpenMode::ReadOnly);
            const QString kept = set_aside(last_copy_path(name), ".bad");
            tell(QStringLiteral("The copy %1 saved at the last exit cannot be read:\n\n%2\n\nIt "
                                "is kept as %3; the table %4 stays as shipped.")
                     .arg(last_copy_path(name), probe.error(), kept, system_table_path(name)));
            all = false;
            continue;
        }
        dbf::Table own;
        // A table already open under its alias is restored through that object. In zelk_use this
        // is the case for options, while the others, closed shortly before, are opened locally for
        // one pass of the loop.
        dbf::Table* target = tables.table(name);
        if (!target) {
            if (!own.open(system_table_path(name))) {
                tell(QStringLiteral("The table %1 cannot be restored from its copy:\n\n%2")
                         .arg(system_table_path(name), own.error()));
                all = false;
                continue;
            }
            target = &own;
        }
        // The flush belongs to the success of the restore. An empty `why` means that no reason
        // came from the restore itself, so the table's own error is shown.
        if (!restore_last_copy(*target, name, &why) || !target->flush()) {
            tell(QStringLiteral("The table %1 cannot be restored from its copy:\n\n%2")
                     .arg(system_table_path(name), why.isEmpty() ? target->error() : why));
            all = false;
        }
        // Leaves the table on its first record, which matters for options: zelk_use clears `new`
        // through the open table afterwards.
        target->go_top();
    }
    return all;
}

qint64 prune_registry() {
    Tables& tables = installed_tables();
    const QString dbf_folder = get_zelk_dbf_folder_path();
    // Read once before the walk, so that a large registry does not cause a directory scan for each
    // record.
    const QStringList listing = QDir(dbf_folder).entryList(QDir::Files | QDir::Hidden);
    const qint64 removed = tables.remove_registry_if([&](const dbf::Table& m) {
        const QByteArray name = m.get("filename").text();
        // These records go whether or not a data file exists, so they are tested before any path
        // is looked up.
        if (begins_with_equal(name, "Connected Logger")) return true;
        // Derived tables may lie in subfolders, which the flat listing does not cover; they are
        // resolved one by one.
        if (m.get("is_dds").logical()) return derived_table_path(name).isEmpty();
        const QString file = dataset_file_name(name, false);
        return find_in_listing(dbf_folder, file, &listing).isEmpty();
    });
    if (removed < 0) app().publics.errormessage = to_cp1252(tables.error());
    return removed;
}

bool zelk_use() {
    Tables& tables = installed_tables();
    tables.close_all();
    open_options();

    if (tables.field("options", "new").toBool()) {
        run_fix_script();
        restore_last_copies();
        // The handheld import makes its scratch table "palm" in the system folder; the next
        // import builds it again from the new version's template.
        const QString palm = get_zelk_system_folder_path() + "palm.dbf";
        if (QFileInfo::exists(palm)) {
            QFile::remove(palm);
            QFile::remove(get_zelk_system_folder_path() + "palm.fpt");
        }
        // Cleared only after the restore, because the restored copy replaces the records of
        // options and could bring a set flag back.
        tables.replace("options", "new", false);
        tables.close_all();
        pause(500);
        open_options();
    }

    // The only way to a false result; every later problem is told or recorded and the start
    // continues.
    if (!open_registry(tables)) return false;
    tables.set_relation("master", "submaster");
    tables.go_registry(1);
    // A save stopped half-way is completed or undone before the registry is pruned.
    recover_interrupted_save();
    prune_registry();

    set_folder_exe();
    // Runs after the pruning, so that the record counts compared are those of the registry that
    // remains.
    if (!align_submaster(tables))
        tell(QStringLiteral("The dataset registry cannot be put in order:\n\n%1")
                 .arg(tables.error()));
    dbf::Table* master = tables.table("master");
    // An empty registry gets one placeholder pair. open_active_table does nothing for a single
    // record, so no data file is looked for under the name "Empty".
    if (master->count() == 0 && tables.append_registry()) {
        master->replace("filename", dbf::Value("Empty"));
        master->replace("active", dbf::Value(true));
    }

    QStringList failures;
    // The first three entries are already open. Failures are collected so that the user sees one
    // message instead of one for each table.
    for (const SharedTable& t : shared_table_list().subspan(3)) {
        QString why;
        if (open_shared(tables, t, &why)) continue;
        const QByteArray alias = t.alias;
        if ((alias == "task" || alias == "phonebook") && offer_last_copy(tables, t, why)) continue;
        failures << why;
    }
    if (!failures.isEmpty())
        tell(QStringLiteral("These tables cannot be opened:\n\n%1\n\nThe parts of Zelk7 that use "
                            "them will not work until they are restored.")
                 .arg(failures.join("\n")));

    // Selection, relation and record position are set again now that the loop has opened the other
    // tables.
    tables.select("master");
    tables.set_relation("master", "submaster");
    tables.go_registry(1);
    check_for_tmp_files();
    return true;
}

bool open_active_table() {
    Tables* tables = shared_tables();
    if (!tables) return true;
    dbf::Table* master = tables->table("master");
    if (!master || master->count() <= 1) return true;
    // The fallback moves the master table directly, so follow is needed to bring the related
    // submaster record along before the flag is written.
    if (!tables->locate("master", "active", true)) {
        master->go_bottom();
        tables->follow("master");
        master->replace("active", dbf::Value(true));
    }
    const QByteArray name = master->get("filename").text();
    const QString path = dataset_table_path(name, master->get("is_dds").logical());
    // An empty path is never opened, and the same test picks the message below: a missing file is
    // named by its dataset, a failed opening by the Tables error.
    bool ok = !path.isEmpty() && tables->open("active", path);
    if (!ok)
        app().publics.errormessage = path.isEmpty()
                                         ? "The data table of the dataset " + name + " is missing"
                                         : to_cp1252(tables->error());
    set_folder_exe();
    return ok;
}

} // namespace zelk
