// Where the task steps write, and the delivery steps find, the files they name without a
// folder (exports, pages, the playlist): the current folder, which is the program folder after
// a download; the export folder instead while that program folder takes no new files (the
// program installed for every user).
#pragma once

#include <QString>

namespace zelk {

// The folder, ending in "/".
QString task_files_folder();
// `name` resolved in that folder (an absolute name unchanged).
QString task_file_path(const QString& name);

} // namespace zelk
