#include "shell/main_window.h"

#include "shell/caption.h"

#include <QPalette>

namespace zelk {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromLatin1(kStartCaption));
    resize(780, 510);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);
}

} // namespace zelk
