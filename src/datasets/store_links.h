// What the dataset store asks of the windows: the file dialogs, the USER-mode window's status,
// the registry browse of diagnostic mode, and the main toolbar (its dataset list and the
// connection-bound buttons). The logic never sees a widget; the window layer sets the hooks
// (datasets/dataset_windows.h does for the file dialogs), and a test sets its own.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zelk {

enum class ToolbarMember;

// A file-open or file-save dialog.
struct FileRequest {
    bool save = false;      // a save dialog (asks before replacing) or an open dialog
    QString folder;         // where it opens
    QString default_name;   // the proposed file name (save)
    QStringList extensions; // without the dot: {"Zelk7DS"}, {"log", "dds", "dat"}
    QString title;          // window title
    QString prompt;         // the label of the name box ("File Name:")
    QString button;         // the accept button's caption ("Open", "Load")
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
};

// The current App's hooks.
DatasetHooks& dataset_hooks();

// --- The main toolbar and the other windows (shell/toolbar_*.h, shell/openers.h) --------------
// Rebuilds the toolbar's dataset list from the registry (toolbar update).
void refresh_toolbar();
// The connection-bound buttons (download, save, real time, Logger Control) after a connection,
// a loss (save stays as it was) and a dataset made active by a load or open (all four on only
// for the connected logger's dataset).
void toolbar_connection_made();
void toolbar_connection_lost();
void toolbar_dataset_chosen(bool connected);
// Presses a toolbar member in code (nothing happens while it is not available).
void press_toolbar(ToolbarMember member);
// Windows of other subsystems by name: whether open, close, run.
bool window_is_open(const char* name);
void close_window(const char* name);
void run_entry(const char* name);

} // namespace zelk
