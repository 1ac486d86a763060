// Zelk7: the data-management program for the logger family.
#include "shell/caption.h"
#include "shell/main_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zelk7");
    zelk::MainWindow window;
    window.setWindowTitle(zelk::main_caption(zelk::getversion()));
    window.showMaximized();
    return app.exec();
}
