// Zelk7: the data-management program for the logger family.
#include "datasets/dataset_windows.h"
#include "datasets/derived_channel_setup.h"
#include "datasets/join_windows_setup.h"
#include "datasets/palm_windows.h"
#include "datasets/datasets_setup.h"
#include "link/download_entries.h"
#include "link/link_setup.h"
#include "logger_model/general_routines.h"
#include "shell/app.h"
#include "shell/caption.h"
#include "shell/error_handler.h"
#include "shell/folders.h"
#include "shell/installer.h"
#include "shell/main_window.h"
#include "shell/publics.h"
#include "shell/qt_dialogs.h"
#include "shell/shared_tables.h"
#include "shell/shell_front_setup.h"
#include "shell/shell_ui_setup.h"
#include "shell/shutdown.h"
#include "shell/start_up.h"
#include "shell/zelk_application.h"
#include "views/realtime_window.h"
#include "views/trend_opener.h"
#include "views/view_opener.h"

#include <QMessageBox>

#include <exception>

namespace {

// The steps before the event loop run outside any event handler: an error there is shown and
// ends the start.
int run(zelk::ZelkApplication& qapp) {
    zelk::App app;
    zelk::QtDialogs dialogs;
    app.set_dialogs(&dialogs);
    app.hooks.check_for_tmp_files = [] { return zelk::check_for_tmp_files(); };
    app.hooks.end_program = [] { QCoreApplication::quit(); };
    zelk::set_folder_paths(app.publics);

    // What an installation lays down elsewhere: the data tree and the settings tables.
    const zelk::InstallResult installed = zelk::install_missing_tables();
    if (!installed.ok) {
        QMessageBox::critical(nullptr, "Zelk7", installed.error);
        return 1;
    }

    zelk::zelk_checkmaster();
    zelk::zelk_set();
    zelk::zelk_public();
    if (!zelk::zelk_use()) return 1;
    // The shutdown hook: ending the program by any other way still writes the backups once.
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &qapp, [] {
        if (!zelk::app().publics.shutdownflag) zelk::zelk_shutdown();
    });

    // The link layer and the shell's windows, reachable by name from the menu and the toolbar.
    zelk::install_link(app);
    zelk::install_download_entries();
    zelk::install_shell_front(app);
    zelk::install_datasets(app);
    zelk::install_derived_windows();
    zelk::install_shell_ui(app);
    zelk::install_views_ui();
    zelk::install_trend_window();
    zelk::install_view_windows();
    zelk::install_join_windows();
    zelk::install_palm_windows();

    const QString caption = zelk::main_caption(zelk::getversion());
    zelk::install_error_hook();
    // The main window builds the main menu and the toolbar, and becomes the status display.
    zelk::MainWindow window;
    zelk::install_dataset_windows(&window);
    window.setWindowTitle(caption);
    window.showMaximized();
    return qapp.exec();
}

} // namespace

int main(int argc, char** argv) {
    zelk::ZelkApplication qapp(argc, argv);
    QApplication::setApplicationName("Zelk7");
    try {
        return run(qapp);
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "Zelk7",
                              QStringLiteral("Zelk7 cannot start:\n\n%1").arg(e.what()));
    }
    return 1;
}
