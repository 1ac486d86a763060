// Zelk7: the data-management program for the logger family.
#include "shell/app.h"
#include "shell/caption.h"
#include "shell/folders.h"
#include "shell/installer.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Zelk7");
    zelk::App app;
    zelk::set_folder_paths(app.publics);

    // What an installation lays down elsewhere: the data tree and the settings tables.
    const zelk::InstallResult installed = zelk::install_missing_tables();
    if (!installed.ok) {
        QMessageBox::critical(nullptr, "Zelk7", installed.error);
        return 1;
    }

    zelk::MainWindow window;
    window.setWindowTitle(zelk::main_caption(zelk::getversion()));
    window.showMaximized();
    return qapp.exec();
}
