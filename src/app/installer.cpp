#include "app/installer.h"

#include "app/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelk {
namespace {

// Copies a template table and its memo file when the table is missing. The copy goes beside
// under a temporary name and is renamed, so a broken start leaves no half table behind.
bool copy_missing(const QString& kind, const QString& from_dir, const QString& to_dir,
                  const QString& file, InstallResult& result) {
    const QString target = to_dir + file;
    if (QFileInfo::exists(target)) return true;
    const QString base = QFileInfo(file).completeBaseName();
    for (const QString& ext : {QStringLiteral(".fpt"), QStringLiteral(".dbf")}) {
        const QString from = from_dir + base + ext;
        const QString to = to_dir + base + ext;
        if (!QFileInfo::exists(from) || QFileInfo::exists(to)) continue;
        const QString part = to + ".part";
        QFile::remove(part);
        if (!QFile::copy(from, part) || !QFile::rename(part, to)) {
            QFile::remove(part);
            result.ok = false;
            result.error = QStringLiteral("Cannot create %1").arg(to);
            return false;
        }
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                 QFile::ReadOther);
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
