// The USER-mode window `zelk_user` ("ZELK USER"), thin over user_mode.h: the pages "Data",
// "Connection", "Start Logger" and "Alarms", the buttons EXIT and Options, and a line with the
// outcome of the last press. It stands in for the main toolbar and menu bar, which it hides,
// and sits in the main window's child area (a window of its own when there is none), with no
// close box: its ways out are EXIT and "Change to Zelk Technical" of "User Options". Escape
// does not close it.
#pragma once

#include "views/view_report.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;

namespace zelk {

class UserConnectionPage;
class UserDataPage;
class UserStartPage;

class ZelkUser final : public QWidget {
    Q_OBJECT
  public:
    explicit ZelkUser(QWidget* parent = nullptr);
    ~ZelkUser() override;

    // The connected or offline look, by sys_connected.
    void status();
    // The channel selectors' hooks: no tick is undone, and there is no stop date.
    bool recalculate() const { return false; }
    bool calculatestopdate() const { return true; }

    // EXIT: the program ends (while the toolbar is hidden), and the window closes.
    void press_exit();
    // "Change to Zelk Technical": the toolbar and menu bar back, the window closed.
    void change_to_technical();
    void show_outcome(const QByteArray& text);
    // Where a view opens: beside the window where there is room (the window moves to the
    // left edge to make it), else beside its buttons, never over them; every graph trace
    // drawn.
    ViewOpening view_opening();

    QTabWidget* pages() const { return pages_; }
    UserDataPage* data_page() const { return data_; }
    UserConnectionPage* connection_page() const { return connection_; }
    UserStartPage* start_page() const { return start_; }
    QWidget* alarms_page() const { return alarms_; }
    QPushButton* exit_button() const { return exit_; }
    QPushButton* options_button() const { return options_; }
    QLabel* outcome_line() const { return outcome_; }

  signals:
    // The window has closed.
    void ended();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void page_shown(int index);

    QTabWidget* pages_ = nullptr;
    UserDataPage* data_ = nullptr;
    UserConnectionPage* connection_ = nullptr;
    UserStartPage* start_ = nullptr;
    QWidget* alarms_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* options_ = nullptr;
    QLabel* outcome_ = nullptr;
    bool may_close_ = false;
    bool restored_ = false;
};

// The "User Options" window (always on top): "Change to Zelk Technical" and "Edit Phone Book".
class UserOptions final : public QWidget {
    Q_OBJECT
  public:
    explicit UserOptions(ZelkUser* user, QWidget* parent = nullptr);
    QPushButton* technical_button() const { return technical_; }
    QPushButton* phone_book_button() const { return phone_book_; }

  private:
    QPushButton* technical_ = nullptr;
    QPushButton* phone_book_ = nullptr;
};

// Opens the window (once a run) without waiting for it; the open one when there is one.
ZelkUser* open_zelk_user();
ZelkUser* find_zelk_user();
// The opener's run: opens the window and returns when it has closed, as a modal window would.
void run_zelk_user();
// `status` of the open window (the store's user_status hook).
void zelk_user_status();
// The public user_options: the open "User Options" window.
UserOptions* user_options();

} // namespace zelk
