/*
 * Builds the paths of the data tree, finds a place for the files the program writes itself, and
 * moves the current folder. Asking for a path touches no disk; make_folder_tree creates the
 * folders. set_folder_paths stores the paths in the folder publics, which the set_folder_
 * functions then read, so it has to run before them. The writable_ functions choose between the
 * program folder and the data tree by one test, whose answer is kept with the App.
 */
#include "app/folders.h"

#include "app/app.h"
#include "app/path_lookup.h"
#include "app/publics.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

namespace zelk {

namespace {

// An empty `sub` gives the tree's own folder; adding the "/" there too would end it in "//". With
// the root "/srv/d", "dbf" gives "/srv/d/ZELK7/dbf/".
QString tree_path(const char* sub) {
    QString path = get_common_data_folder_path() + QStringLiteral("/ZELK7/");
    if (*sub) path += QLatin1String(sub) + '/';
    return path;
}

// QDir takes an empty path as the current folder, which would pass the test for existence, so an
// empty path is refused first.
bool make_current(const QString& folder) {
    return !folder.isEmpty() && QDir(folder).exists() && QDir::setCurrent(folder);
}

// "program" is not in this list: writable_program_file makes that folder when it first needs it.
constexpr const char* kSubfolders[] = {"system", "dbf", "log",  "temp", "export",
                                       "web",    "pda", "demo", "hex"};

} // namespace

QString get_common_data_folder_path() {
    return has_app() ? app().paths().data_root : default_data_root();
}

QString get_zelk_data_folder_path() {
    return tree_path("");
}
QString get_zelk_system_folder_path() {
    return tree_path("system");
}
QString get_zelk_dbf_folder_path() {
    return tree_path("dbf");
}
QString get_zelk_log_folder_path() {
    return tree_path("log");
}
QString get_zelk_temp_folder_path() {
    return tree_path("temp");
}
QString get_zelk_export_folder_path() {
    return tree_path("export");
}
QString get_zelk_hex_folder_path() {
    return tree_path("hex");
}
QString get_zelk_web_folder_path() {
    return tree_path("web");
}
QString get_zelk_pda_folder_path() {
    return tree_path("pda");
}
QString get_zelk_demo_folder_path() {
    return tree_path("demo");
}

QString get_zelk_program_folder_path() {
    return has_app() ? app().paths().program_dir : default_program_dir();
}

namespace {

// The answer for the folder it was found for: folder_exe may be pointed elsewhere.
struct ProgramFolderState {
    QString folder;
    // Empty until the first test; a stored false is an answer too and is not tested again.
    std::optional<bool> writeable;
};

// For existing folders the canonical path resolves links and ".." and drops the last "/", so
// "/opt/z/" and "/opt/z/../z" count as the same folder.
bool same_folder(const QString& a, const QString& b) {
    return QDir(a).canonicalPath() == QDir(b).canonicalPath();
}

// The program folder as the program uses it: folder_exe.
QString program_folder() {
    // An empty folder_exe means that set_folder_paths has not filled the publics yet.
    if (has_app() && !app().publics.folder_exe.isEmpty()) return app().publics.folder_exe;
    return get_zelk_program_folder_path();
}

} // namespace

bool program_folder_writeable() {
    const QString folder = program_folder();
    // Without an App there is nowhere to keep the answer, so each call writes and deletes a test
    // file.
    if (!has_app()) return is_folder_writeable(folder);
    ProgramFolderState& known = app().service<ProgramFolderState>();
    if (!known.writeable || known.folder != folder) {
        known.folder = folder;
        known.writeable = is_folder_writeable(folder);
    }
    return *known.writeable;
}

QString get_zelk_writable_tables_folder_path() {
    return program_folder_writeable() ? program_folder() : tree_path("program");
}

QString writable_program_file(const QString& file) {
    const QString program = program_folder();
    if (program_folder_writeable()) {
        // The file found may differ from `file` in letter case; its spelling on disk is returned,
        // since a second spelling would name another file on Linux.
        const QString found = find_file_nocase(program, file);
        return found.isEmpty() ? program + file : found;
    }
    const QString folder = tree_path("program");
    QDir().mkpath(folder);
    // copy_missing_table leaves a table already in the data tree alone, so this can run on each
    // call without overwriting what was written there.
    if (!find_file_nocase(program, file).isEmpty()) copy_missing_table(program, folder, file);
    const QString found = find_file_nocase(folder, file);
    // With no such table in either folder, this is the path at which the caller can create it.
    return found.isEmpty() ? folder + file : found;
}

QString writable_current_folder(const QString& instead) {
    const QString here = with_trailing_slash(QDir::currentPath());
    // The folders are compared first, so the writing test is not run for a current folder that is
    // not the program folder.
    if (same_folder(here, program_folder()) && !program_folder_writeable()) return instead;
    return here;
}

bool copy_missing_table(const QString& from_dir, const QString& to_dir, const QString& file,
                        QString* why) {
    const QString base = QFileInfo(file).completeBaseName();
    // The memo file goes first: if the work stops between the two, no ".dbf" stands there without
    // its memo, and the next call copies just the ".dbf".
    for (const QString& ext : {QStringLiteral(".fpt"), QStringLiteral(".dbf")}) {
        const QString from = find_file_nocase(from_dir, base + ext);
        const QString to = to_dir + base + ext;
        // A file missing at the source is skipped and is no failure, as for a table without a
        // memo; a file already at the target stays as it is.
        if (from.isEmpty() || !find_file_nocase(to_dir, base + ext).isEmpty()) continue;
        // Beside, then renamed: a broken copy leaves no half table under the name.
        const QString part = to + ".part";
        // QFile::copy does not overwrite, so a ".part" left by an interrupted run would make every
        // later copy fail.
        QFile::remove(part);
        if (!QFile::copy(from, part) || !QFile::rename(part, to)) {
            QFile::remove(part);
            if (why) *why = QStringLiteral("Cannot create %1").arg(to);
            return false;
        }
        // QFile::copy carries the permissions over, so a table shipped read-only would otherwise
        // arrive read-only.
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                 QFile::ReadOther);
    }
    return true;
}

// Overwrites folder_exe as well, so code that points it elsewhere has to do so after this call.
void set_folder_paths(Publics& p) {
    p.folder_exe = get_zelk_program_folder_path();
    p.folder_data = get_zelk_data_folder_path();
    p.folder_system = get_zelk_system_folder_path();
    p.folder_dbf = get_zelk_dbf_folder_path();
    p.folder_log = get_zelk_log_folder_path();
    p.folder_temp = get_zelk_temp_folder_path();
    p.folder_export = get_zelk_export_folder_path();
    p.folder_hex = get_zelk_hex_folder_path();
    p.folder_web = get_zelk_web_folder_path();
    p.folder_pda = get_zelk_pda_folder_path();
    p.folder_demo = get_zelk_demo_folder_path();
}

bool make_folder_tree() {
    bool ok = QDir().mkpath(get_zelk_data_folder_path());
    // mkpath stands left of the && so that one failure does not keep the remaining folders from
    // being made.
    for (const char* sub : kSubfolders)
        ok = QDir().mkpath(tree_path(sub)) && ok;
    return ok;
}

// This and the next six need an App; while the public is still empty they return false and the
// current folder stays.
bool set_folder_exe() {
    return make_current(app().publics.folder_exe);
}
bool set_folder_system() {
    return make_current(app().publics.folder_system);
}
bool set_folder_data() {
    return make_current(app().publics.folder_data);
}
bool set_folder_dbf() {
    return make_current(app().publics.folder_dbf);
}
bool set_folder_log() {
    return make_current(app().publics.folder_log);
}
bool set_folder_temp() {
    return make_current(app().publics.folder_temp);
}
bool set_folder_export() {
    return make_current(app().publics.folder_export);
}

// The folder is taken here, so the guard has to be made before the first change of folder.
CurrentFolderGuard::CurrentFolderGuard() : folder_(QDir::currentPath()) {}

CurrentFolderGuard::~CurrentFolderGuard() {
    if (!keep_) QDir::setCurrent(folder_);
}

bool is_folder_writeable(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString dir = with_trailing_slash(folder);
    if (!QFileInfo(dir).isDir()) return false;
    static const QByteArray probe = "abcdgoldfish";
    // NewOnly creates the file or fails: an existing file (or link) of the name is left alone.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = attempt == 0 ? QStringLiteral("myfile.txt")
                                          : QStringLiteral("myfile_%1.txt").arg(attempt);
        QFile file(dir + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // exists() follows links and is false for a link whose target is missing, hence the
            // second test. If the name is free, the folder itself refused the file, and other
            // names would not help.
            if (QFileInfo::exists(dir + name) || QFileInfo(dir + name).isSymLink())
                continue; // taken: try another name
            return false;
        }
        const qint64 written = file.write(probe);
        // The flush hands buffered bytes to the system, so a full disk shows up here. The file is
        // deleted before the results are judged, so a failed write is cleared away too.
        const bool flushed = file.flush();
        file.close();
        const bool removed = file.remove();
        return written == probe.size() && flushed && removed;
    }
    // All hundred names, "myfile.txt" to "myfile_99.txt", are taken: the folder counts as not
    // writable.
    return false;
}

bool create_desktop_shortcut_to_data(const QString& desktop_folder) {
    QString folder = desktop_folder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
    const QString target = has_app() && !app().publics.folder_data.isEmpty()
                               ? app().publics.folder_data
                               : get_zelk_data_folder_path();
    // QSaveFile writes to a temporary file and replaces the old launcher at commit(). It remembers
    // a failed write and then fails the commit, so write() needs no check of its own.
    QSaveFile file(with_trailing_slash(folder) + QStringLiteral("ZELK7_DATA.desktop"));
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray text = "[Desktop Entry]\n"
                      "Type=Link\n"
                      "Name=ZELK7_DATA\n"
                      "Icon=folder\n"
                      "URL=";
    text += QUrl::fromLocalFile(target).toEncoded();
    text += '\n';
    file.write(text);
    if (!file.commit()) return false;
    // Desktops run (open) only launchers their owner may execute.
    QFile::setPermissions(file.fileName(), QFile::permissions(file.fileName()) |
                                               QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

bool check_for_tmp_files() {
    bool ok = true;
    // Name filters are case-sensitive on Linux; match ".tmp" in any case by hand.
    QDir all(QDir::currentPath(), {}, QDir::NoSort, QDir::Files | QDir::Hidden);
    // The list of names is complete before the first deletion, so removing files does not disturb
    // the loop.
    for (const QString& name : all.entryList()) {
        if (!name.endsWith(QStringLiteral(".tmp"), Qt::CaseInsensitive)) continue;
        if (!QFile::remove(all.filePath(name))) {
            ok = false;
            // A later failure replaces this text, so the message names the last file that stayed.
            app().publics.errormessage = "Could not delete " + name.toLatin1();
        }
    }
    return ok;
}

// Unlike the paths of the tree, this one has no "/" at its end.
QString my_zelk_data_folder(const QString& folder) {
    const QString base = folder.isEmpty() ? get_common_data_folder_path() : folder;
    return with_trailing_slash(base) + QStringLiteral("My Zelk Data");
}

bool create_my_zelk_data(const QString& folder) {
    const QString path = my_zelk_data_folder(folder);
    if (QDir(path).exists() || QDir().mkpath(path)) return true;
    app().publics.errormessage = "The New Folder has NOT been Created";
    return false;
}

// Creates nothing: until create_my_zelk_data has made the folder, this returns false and the
// current folder stays.
bool default_to_my_zelk_data(const QString& folder) {
    return QDir::setCurrent(my_zelk_data_folder(folder));
}

} // namespace zelk
