#pragma once
#include <QMainWindow>

namespace zelk {

// The main window `zelk_main`; menu, toolbar and connection panel arrive with later work.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace zelk
