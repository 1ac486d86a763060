// The second viewer's real-time shell "Real Time Display": its parts are there (two hidden
// read buttons, "Command3", a 5-second timer, a status bar, two pages) but none acts, as the
// viewer holds no logger link; it shows itself and closes when the user closes it.
#pragma once

#include <QDialog>

class QStatusBar;
class QTabWidget;
class QTimer;
class QPushButton;

namespace zelk {

class zelk2_realtime final : public QDialog {
    Q_OBJECT
  public:
    explicit zelk2_realtime(QWidget* parent = nullptr);
    static constexpr int kHelpContext = 214;
    QPushButton* read_button = nullptr;    // "Read Realtime Data", hidden
    QPushButton* restart_button = nullptr; // "Restart Auto Read", hidden
    QPushButton* command3 = nullptr;
    QTimer* timer = nullptr;
    QStatusBar* status = nullptr;
    QTabWidget* pages = nullptr;
};

} // namespace zelk
