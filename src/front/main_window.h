// The main window `zelk_main`: the menu, the toolbar `zelk_toolbar`, the connection panel, the
// area in which the program's child windows open, the status bar with the link status and the
// clock, the wait window, the program's timers, the function keys F2 to F12, the diagnostic
// keys (with "diagnostic.on"), F1 help and the Escape key. It is the App's status display
// while it exists. The logic it shows lives in main_window_logic.h, toolbar_actions.h and
// connection_panel_logic.h.
#pragma once

#include "app/status_display.h"
#include "front/main_window_logic.h"
#include "front/menu_model.h"

#include <QMainWindow>

#include <functional>
#include <map>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QTimer;

namespace zelk {

class ConnectionPanel;
class MainMenu;
class MainToolbar;

class MainWindow final : public QMainWindow, public StatusDisplay {
    Q_OBJECT
  public:
    // Opens the active dataset's table as `active` (open_active_table), builds the menu, the
    // toolbar and the panel, and becomes the App's display.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    MainMenu* main_menu() const { return menu_; }
    MainToolbar* toolbar() const { return toolbar_; }
    ConnectionPanel* connection_panel() const { return panel_; }
    QMdiArea* mdi_area() const { return mdi_; }
    QLabel* status_label() const { return status_; }
    QLabel* clock_label() const { return clock_; }
    QLabel* wait_window() const { return wait_; }
    QPushButton* wait_cancel_button() const { return wait_cancel_; }
    QTimer* timer(MainTimer which) const { return timers_.at(which); }

    // Shows a window of the program inside the main window, centred the first time.
    QMdiSubWindow* add_child(QWidget* window);
    // The window in front: the active child, else the active top-level window.
    QWidget* front_window() const;

    // The menu's own commands (Close, Print Setup, Exit, the edit and window entries, help).
    void shell_command(ShellCommand command);
    // zelk_escape: closes the window in front unless it is the main window itself.
    void escape();

    // Message boxes go through this (tests record them instead of showing them).
    std::function<void(const QByteArray& text, const QByteArray& title, MessageIcon icon)>
        box_presenter;

    // StatusDisplay.
    void set_status_text(const QByteArray& text) override;
    void set_status_bar_visible(bool visible) override;
    void show_wait_window(const QByteArray& text, qint64 row, qint64 column) override;
    void clear_wait_window() override;
    void offer_wait_cancel(std::function<void()> on_cancel) override;
    void start_message_timer() override;
    void start_timer1() override;
    void message_box(const QByteArray& text, const QByteArray& title, MessageIcon icon) override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void build_keys();
    void apply_timer(MainTimer which);
    void tick_clock();
    void place_wait_window();
    void follow_state();

    MainMenu* menu_ = nullptr;
    MainToolbar* toolbar_ = nullptr;
    ConnectionPanel* panel_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* clock_ = nullptr;
    QLabel* wait_ = nullptr;
    QPushButton* wait_cancel_ = nullptr; // under the wait window while a download offers it
    std::function<void()> on_wait_cancel_;
    QTimer* clock_timer_ = nullptr;
    std::map<MainTimer, QTimer*> timers_;
    int state_listener_ = 0;
};

// The main window while it exists, else nullptr.
MainWindow* main_window();

} // namespace zelk
