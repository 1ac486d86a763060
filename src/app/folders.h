// The program's folders: the data tree "ZELK7" under the data root, the program folder, the
// current folder, and a test whether a folder takes new files.
//
// The path procedures compute their path on every call from the current App's data root (or,
// without an App, from the environment: platform/paths.h); the start-up keeps the results in
// the folder publics, which the rest of the program uses. Every folder path ends in "/".
//
// The current folder is program state: much code opens tables and files by bare name. The
// set_folder_ procedures change it for the whole process (QDir::setCurrent); code that makes
// another folder current makes the program folder current again when done, and windows open
// with the program folder current.
#pragma once

#include <QString>

namespace zelk {

struct Publics;

// The data root (the common application-data folder of the program), without trailing "/".
QString get_common_data_folder_path();

QString get_zelk_data_folder_path();   // root + "/ZELK7/": the Zelk7DS dataset files
QString get_zelk_system_folder_path(); // root + "/ZELK7/system/": shared tables, backups, logs
QString get_zelk_dbf_folder_path();    // root + "/ZELK7/dbf/": dataset data tables
QString get_zelk_log_folder_path();    // root + "/ZELK7/log/": raw download images
QString get_zelk_temp_folder_path();   // root + "/ZELK7/temp/": scratch files of the saves
QString get_zelk_export_folder_path(); // root + "/ZELK7/export/"
QString get_zelk_hex_folder_path();    // root + "/ZELK7/hex/": firmware files
QString get_zelk_web_folder_path();    // root + "/ZELK7/web/" (reserved)
QString get_zelk_pda_folder_path();    // root + "/ZELK7/pda/" (reserved)
QString get_zelk_demo_folder_path();   // root + "/ZELK7/demo/" (reserved)
// The program folder: the App's program_dir ($ZELK7_PROGRAM_DIR or the executable's folder).
QString get_zelk_program_folder_path();

// Whether the program folder (folder_exe) takes new files: not when the program is installed
// for every user (under /usr). Tested once per App and folder.
bool program_folder_writeable();
// The folder of the tables the program writes that lie in its program folder (the production
// stations' tables, the consoles' logs): the program folder when it takes new files, else the
// data tree's root + "/ZELK7/program/".
QString get_zelk_writable_tables_folder_path();
// `file` ("bulkwater.dbf") of that folder. In the data tree's folder (made when missing) a
// table the program folder ships is copied in on first use, with its memo file, and used from
// there on; a table made by its user is made there.
QString writable_program_file(const QString& file);
// The current folder (ending in "/"), or `instead` while the current folder is the program
// folder and that takes no new files: where a file named without a folder is written.
QString writable_current_folder(const QString& instead);

// Copies the table `file` (a ".dbf" name) and its memo file from `from_dir` to `to_dir` when
// `to_dir` lacks it: each beside under a temporary name, then renamed, and left writable by
// its owner. False, with *why when given, when a copy failed.
bool copy_missing_table(const QString& from_dir, const QString& to_dir, const QString& file,
                        QString* why = nullptr);

// Sets folder_exe and the ten data-folder publics from the path procedures.
void set_folder_paths(Publics& publics);

// Creates the folders of the data tree that are missing (on Windows the installation laid them
// down). True when all exist afterwards.
bool make_folder_tree();

// Make the folder of the public of the same ending the current folder. False (current folder
// unchanged) when it does not exist.
bool set_folder_exe();
bool set_folder_system();
bool set_folder_data();
bool set_folder_dbf();
bool set_folder_log();
bool set_folder_temp();
bool set_folder_export();

// Makes the folder current at its making current again when its scope ends, however the
// scope is left (an error, a cancelled box, an early return), unless keep() was called: a
// procedure that moves the current folder leaves it where it found it when it stops short.
class CurrentFolderGuard {
  public:
    CurrentFolderGuard();
    ~CurrentFolderGuard();
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;
    // The procedure ran to its end, which names the folder current afterwards.
    void keep() { keep_ = true; }

  private:
    QString folder_;
    bool keep_ = false;
};

// True when a 12-byte test file can be written in `folder` (with or without trailing "/") and
// deleted again. The test file always gets a name not in use, so no existing file is ever
// touched; every failure (missing, read-only, full) is false, never an error.
bool is_folder_writeable(const QString& folder);

// Writes the launcher "ZELK7_DATA.desktop" (replacing one that exists) into `desktop_folder`,
// by default the user's desktop, opening the data folder folder_data. True on success.
bool create_desktop_shortcut_to_data(const QString& desktop_folder = {});

// Deletes every file of the current folder whose name ends in ".tmp" (in any letter case).
// False, with errormessage set, when one could not be deleted (the others still go).
bool check_for_tmp_files();

// The folder "My Zelk Data" in `folder`, or without one in the data root (the Linux stand-in
// for the root of the program's drive). Creating an existing folder succeeds.
QString my_zelk_data_folder(const QString& folder = {});
bool create_my_zelk_data(const QString& folder = {});
bool default_to_my_zelk_data(const QString& folder = {});

} // namespace zelk
