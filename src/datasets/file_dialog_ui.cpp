/*
 * Turns a FileRequest into a QFileDialog, runs it and returns the one chosen path; empty request
 * fields leave the dialog's own defaults.
 */
#include "datasets/file_dialog_ui.h"

#include "datasets/dataset_hooks.h"

#include <QFileDialog>

namespace zelk {

QString choose_file_dialog(QWidget* parent, const FileRequest& r) {
    QStringList patterns;
    for (const QString& e : r.extensions)
        patterns << "*." + e;
    // All extensions form a single filter: "dds" and "dbf" give "*.dds *.dbf".
    const QString filter = patterns.join(' ');
    QFileDialog dialog(parent, r.title, r.folder, filter);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!r.prompt.isEmpty()) dialog.setLabelText(QFileDialog::FileName, r.prompt);
    if (!r.button.isEmpty()) dialog.setLabelText(QFileDialog::Accept, r.button);
    // Added by Qt when the typed name has no extension, so the order of the extensions matters.
    if (r.save && !r.extensions.isEmpty()) dialog.setDefaultSuffix(r.extensions.first());
    if (!r.default_name.isEmpty()) dialog.selectFile(r.default_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

} // namespace zelk
