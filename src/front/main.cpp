// Zelk7: the data-management program for the logger family.
#include "app/app.h"
#include "app/caption.h"
#include "app/error_handler.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/shutdown.h"
#include "app/start_up.h"
#include "front/install_all.h"
#include "front/main_window.h"
#include "front/zelk_application_ui.h"
#include "tasks/task_engine.h"

#include <QMessageBox>

#include <exception>

namespace {

// The steps before the event loop run outside any event handler: an error there is shown and
// ends the start.
int run(zelk::ZelkApplication& qapp) {
    zelk::App app;
    zelk::install_all(app);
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
    // Runs that a kill cut short are told apart from runs under way.
    zelk::mark_interrupted_task_runs();
    // The shutdown hook: ending the program by any other way still writes the backups once.
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &qapp, [] {
        if (!zelk::app().publics.shutdownflag) zelk::zelk_shutdown();
    });

    const QString caption = zelk::main_caption(zelk::getversion());
    zelk::install_error_hook();
    // The main window builds the main menu and the toolbar, and becomes the status display.
    zelk::MainWindow window;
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
