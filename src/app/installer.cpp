/*
 * Creates the data folders, then copies each template table that its target folder lacks, together
 * with its memo file. Tables already there are kept, so it can be run again. The first failure
 * ends the work with `ok` false and `error` set; what was copied before stays and is listed in
 * `copied`.
 */
#include "app/installer.h"

#include "app/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelk {
namespace {

// Copies a template table and its memo file when the table is missing.
bool copy_missing(const QString& kind, const QString& from_dir, const QString& to_dir,
                  const QString& file, InstallResult& result) {
    // copy_missing_table also returns true when it had nothing to copy, so without this test a
    // table already there would be listed as copied.
    if (QFileInfo::exists(to_dir + file)) return true;
    if (!copy_missing_table(from_dir, to_dir, file, &result.error)) {
        result.ok = false;
        return false;
    }
    result.copied << kind + "/" + file;
    return true;
}

} // namespace

InstallResult install_missing_tables() {
    InstallResult result;
    if (!make_folder_tree()) {
        result.ok = false;
        result.error = QStringLiteral("Cannot create the data folders under %1")
                           .arg(get_common_data_folder_path());
        return result;
    }
    const QString templates = get_zelk_program_folder_path() + "templates/";
    const struct {
        const char* kind;
        QString folder;
    } places[] = {{"system", get_zelk_system_folder_path()}, {"dbf", get_zelk_dbf_folder_path()}};
    for (const auto& place : places) {
        const QString from = templates + place.kind + "/";
        for (const QString& file : QDir(from).entryList({"*.dbf"}, QDir::Files, QDir::Name))
            if (!copy_missing(place.kind, from, place.folder, file, result)) return result;
    }
    return result;
}

} // namespace zelk
