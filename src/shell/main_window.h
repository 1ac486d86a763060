#pragma once
#include <QMainWindow>

namespace zelk {

// The main window `zelk_main`; menu, toolbar, connection panel, timers and the function keys
// arrive with later work.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Opens the active dataset's table as `active` (open_active_table).
    explicit MainWindow(QWidget* parent = nullptr);

  protected:
    // Closing the window ends the program through zelk_shutdown.
    void closeEvent(QCloseEvent* event) override;
};

} // namespace zelk
