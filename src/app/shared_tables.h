// Opening the shared tables for the run (zelk_use): the first-start restore of the ".last"
// copies, the pruning of the dataset registry, and the table list in its order. The tables
// close at exit (zelk_shutdown, app/shutdown.h).
#pragma once

#include <QByteArray>
#include <QString>

#include <span>

namespace zelk {

struct SharedTable {
    const char* alias; // also the file name, without ".dbf"
    bool system;       // in folder_system, else in the program folder
};

// Every shared table in the order zelk_use opens them (options, master, submaster first).
std::span<const SharedTable> shared_table_list();

// Opens every shared table for the run, leaving `master` selected and related to `submaster`
// with the program folder current:
// 1. `options` from the system folder (open_options).
// 2. With options.new set: the program folder's "fixsmtp.sh" runs when present (and is waited
//    for), the ".last" copies are restored (restore_last_copies), "palm.dbf" of the system
//    folder is deleted, `new` is cleared, and options is opened again.
// 3. `master` and `submaster`; a registry table that cannot be opened is not replaced
//    silently: the user is offered its ".last" copies (or, without them, an empty registry),
//    and the damaged files are kept beside under another name. A save that was stopped
//    half-way is completed or undone, and scratch files of broken writes go
//    (recover_interrupted_save, app/save_journal.h).
// 4. prune_registry; 5. surplus submaster records go (and missing partners are added);
// 6. an empty registry gets the record "Empty", flagged active; 7. the other tables open in
// the order of the list, and one message names those that could not be opened; 8. `master`
// is selected and related to `submaster`; 9. check_for_tmp_files (app/folders.h) runs.
// False only when the user chose to end the program rather than go on without a registry.
bool zelk_use();

// With options.new: for options, master, submaster, task and phonebook in this order, a
// ".last" copy that exists replaces the records of the system table (fields matched by name).
// A copy that cannot be read is renamed to "name.last.bad" (kept, and no longer written over
// at exit) and the user told; the table stays as shipped. True when every copy present was
// restored.
bool restore_last_copies();

// Removes the registry pairs whose filename begins with "Connected Logger" and those whose
// data table is missing from the dbf folder (dataset_table_path), and packs both tables.
// Returns the number of pairs removed, -1 on a failure (errormessage).
qint64 prune_registry();

// The data table of a registry record: folder_dbf + the trimmed filename + ".dds" when
// `is_dds`, else ".dbf". On a case-sensitive file system a file whose name differs only in
// letter case counts too (registries come from Windows), and its real path is returned. Empty
// when there is no such file. A logger dataset's name is reduced to a safe file name first; a
// derived dataset's is a path relative to the dbf folder, resolved part by part.
QString dataset_table_path(const QByteArray& filename, bool is_dds);

// The main window's creation: when the registry holds more than one record, the record
// flagged active (or, with none flagged, the last one, which is then flagged) has its data
// table opened under the alias `active`. False, with errormessage, when that table cannot be
// opened; true also when nothing was to be opened.
bool open_active_table();

} // namespace zelk
