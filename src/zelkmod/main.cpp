// Zelk2: the second data viewer, its own program over the same data tree as Zelk7.
#include "app/app.h"
#include "app/dialogs_ui.h"
#include "app/help_window.h"
#include "app/openers.h"
#include "output/output_openers_ui.h"
#include "platform/cp1252.h"
#include "zelkmod/zelk2_main_window.h"
#include "zelkmod/zelk2_module.h"
#include "zelkmod/zelk2_workbooks.h"
#include "zelkmod/zelkmod_openers_ui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Zelk2");
    zelk::App app;
    zelk::Zelk2Display display;
    zelk::QtDialogs dialogs;
    app.set_display(&display);
    app.set_dialogs(&dialogs);
    QString why;
    if (!zelk::start_zelk2(&why)) {
        QMessageBox::critical(nullptr, "Zelk2", "Zelk2 cannot open its tables:\n\n" + why);
        return 1;
    }
    // A workbook written is shown in the desktop's spreadsheet program.
    zelk::zelk2_workbook_viewer().show = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    zelk::register_zelkmod_openers(zelk::openers());
    zelk::register_output_openers(zelk::openers());
    // F1: a window without a topic of its own shows the second viewer's page.
    zelk::install_help_key("zelk2");
    zelk::zelk2_main window;
    window.show();
    const int code = QApplication::exec();
    app.set_display(nullptr);
    app.set_dialogs(nullptr);
    return code;
}
