// What the dataset store asks of the windows: the file dialogs, the USER-mode window's status
// and the registry browse of diagnostic mode. The logic never sees a widget; install_all
// (front/install_all.h) sets the hooks, and a test sets its own.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zelk {

// A file-open or file-save dialog.
struct FileRequest {
    bool save = false;        // a save dialog (asks before replacing) or an open dialog
    QString folder{};         // where it opens
    QString default_name{};   // the proposed file name (save)
    QStringList extensions{}; // without the dot: {"Zelk7DS"}, {"log", "dds", "dat"}
    QString title{};          // window title
    QString prompt{};         // the label of the name box ("File Name:")
    QString button{};         // the accept button's caption ("Open", "Load")
};

struct DatasetHooks {
    // Asks for a file; the chosen path, or empty when the user cancelled. Unset: cancelled.
    std::function<QString(const FileRequest&)> choose_file;
    // Shows the registry record for editing and returns when the user has closed the browse
    // window (diagnostic mode of the connection). Unset: nothing is shown.
    std::function<void()> browse_master;
    // `status` of the USER-mode window when it is open (it redraws its connection-dependent
    // parts). Unset: no such window.
    std::function<void()> user_status;

    template <class Visit> void visit(Visit&& v) const {
        v("DatasetHooks::choose_file", bool(choose_file));
        v("DatasetHooks::browse_master", bool(browse_master));
        v("DatasetHooks::user_status", bool(user_status));
    }
};

// The current App's hooks.
DatasetHooks& dataset_hooks();

// Asks for a file through choose_file: the chosen path, or empty when the user cancelled (or
// no dialog is there to ask).
QString choose_file(const FileRequest& request);

} // namespace zelk
