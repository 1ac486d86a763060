/*
 * Resolves the folder afresh on each call, so a path follows later changes of the current folder.
 */
#include "tasks/task_files.h"

#include "app/folders.h"

#include <QDir>

namespace zelk {

QString task_files_folder() {
    return writable_current_folder(get_zelk_export_folder_path());
}

QString task_file_path(const QString& name) {
    return QDir(task_files_folder()).absoluteFilePath(name);
}

} // namespace zelk
