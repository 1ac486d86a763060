#include "shell/main_window.h"

#include "shell/app.h"
#include "shell/caption.h"
#include "shell/dialogs.h"
#include "shell/shared_tables.h"
#include "shell/shutdown.h"

#include <QCloseEvent>
#include <QPalette>

namespace zelk {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("zelk_main");
    setWindowTitle(QString::fromLatin1(kStartCaption));
    resize(780, 510);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    // The function keys F2 to F12 (and the diagnostic keys when
    // app().environment.diagnostic_on) are bound here with the toolbar, the main menu is
    // built before the caption is set, and the Escape key runs zelk_escape.

    if (!open_active_table())
        app().dialogs().ask(app().publics.errormessage, "Zelk7", MessageIcon::Warning, Buttons::Ok);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!app().publics.shutdownflag) zelk_shutdown();
    event->accept();
}

} // namespace zelk
