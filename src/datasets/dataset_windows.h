// The windows the dataset store asks through: the file-open and file-save dialogs of its
// commands (open a Zelk7DS file, load a raw image, save under a chosen name).
#pragma once

class QWidget;

namespace zelk {

// Sets the store's choose_file hook (datasets/store_links.h) to QFileDialog, parented to
// `parent` when given.
void install_dataset_windows(QWidget* parent = nullptr);

} // namespace zelk
