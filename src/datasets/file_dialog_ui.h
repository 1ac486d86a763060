// The file-open and file-save dialogs of the dataset store's commands (open a Zelk7DS file,
// load a raw image, save under a chosen name); install_all makes it the store's choose_file.
#pragma once

#include <QString>

class QWidget;

namespace zelk {

struct FileRequest;

// A QFileDialog for the request, modal over `parent`; the chosen path, or empty when cancelled.
QString choose_file_dialog(QWidget* parent, const FileRequest& request);

} // namespace zelk
