/*
 * Runs the simplified window: it holds the Data, Connection, Start Logger and Alarms pages, shows
 * their outcome texts on one line and keeps the main window's own controls out of the way
 * meanwhile. It opens as a sub-window of the main window's child area, or as a window of its own
 * when there is no such area. status follows the connection state and runs at construction, on
 * activation and when zelk_user_status is called. Closing is refused until an exit path sets
 * may_close_ or the program shuts down; the ended signal then releases the event loop in
 * run_zelk_user.
 */
#include "usermode/user_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"
#include "usermode/user_connection_widget.h"
#include "usermode/user_data_page_widget.h"
#include "usermode/user_mode.h"
#include "usermode/user_phonebook_window.h"
#include "usermode/user_pictures_ui.h"
#include "usermode/user_start_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

// These must match the order of the addTab calls. status also relies on Start and Alarms coming
// last.
constexpr int kDataPage = 0, kConnectionPage = 1, kStartPage = 2, kAlarmsPage = 3;
// A view beside the window: the narrowest and lowest it opens, and its gap to the window.
constexpr int kLeastViewWidth = 560, kLeastViewHeight = 360, kViewGap = 6;
constexpr Qt::WindowFlags kNoControlBox =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint; // a caption, no close, minimise or maximise

// The pointer clears itself when the window is deleted, so a null here means that no window is
// open and a new one may be made.
QPointer<ZelkUser>& the_window() {
    static QPointer<ZelkUser> window;
    return window;
}

QPointer<UserOptions>& the_options() {
    static QPointer<UserOptions> window;
    return window;
}

// The main window's child area, where the views open too.
QMdiArea* main_child_area() {
    // Found by object name; without a match the callers fall back to a window of its own.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "zelk_main") return w->findChild<QMdiArea*>();
    return nullptr;
}

// The window's frame: its child-area frame, or the window itself.
QWidget* frame_of(QWidget* w) {
    // Moves and closes have to go to the sub-window when there is one, because it carries the
    // caption and the position.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}

// Modal inside the main window: the main window's own controls beside the child area (its
// connection panel, which the Connection page stands in for) are put away while the window is
// up, and come back when it has gone.
void hold_main_controls(QMdiArea* area, ZelkUser* w) {
    QWidget* centre = area->parentWidget();
    if (!centre) return;
    for (QWidget* control : centre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A control that was already hidden is left out, or it would appear when the window goes
        // although it was not showing before.
        if (control == area || control->isHidden()) continue;
        control->hide();
        // The control is the context object, so the connection ends with it if it is deleted
        // before the window.
        QObject::connect(w, &QObject::destroyed, control, [control] { control->show(); });
    }
    // The child area takes the room now, so the window is centred in it.
    if (centre->layout()) centre->layout()->activate();
}

} // namespace

ZelkUser::ZelkUser(QWidget* parent) : QWidget(parent) {
    setObjectName("zelk_user");
    setWindowTitle(QString::fromLatin1(kUserCaption));
    user_window_opened();

    pages_ = new QTabWidget(this);
    pages_->setObjectName("pages");
    data_ = new UserDataPage(pages_);
    connection_ = new UserConnectionPage(pages_);
    start_ = new UserStartPage(pages_);
    alarms_ = new QWidget(pages_);
    alarms_->setObjectName("alarms_page");
    auto* alarms_note = new QLabel("Alarm conditions are set in Zelk Technical mode.", alarms_);
    auto* alarms_rows = new QVBoxLayout(alarms_);
    alarms_rows->addWidget(alarms_note, 0, Qt::AlignCenter);
    pages_->addTab(data_, "Data");
    pages_->addTab(connection_, "Connection");
    pages_->addTab(start_, "Start Logger");
    pages_->addTab(alarms_, "Alarms");
    // Both stay disabled until status finds a connected logger.
    pages_->setTabEnabled(kStartPage, false);
    pages_->setTabEnabled(kAlarmsPage, false);

    exit_ = user_button("EXIT", "close", this);
    exit_->setObjectName("exit");
    exit_->setMinimumWidth(120);
    options_ = new QPushButton("Options", this);
    options_->setObjectName("options");
    outcome_ = new QLabel(this);
    outcome_->setObjectName("outcome");
    outcome_->setWordWrap(true);
    outcome_->setMinimumHeight(outcome_->fontMetrics().height() * 2 + 8);
    outcome_->setFrameShape(QFrame::StyledPanel);
    outcome_->setStyleSheet("QLabel { padding: 4px 8px; background: #fafaf4; }");
    QFont big = outcome_->font();
    big.setPointSizeF(big.pointSizeF() * 1.15);
    outcome_->setFont(big);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(outcome_, 1);
    bottom->addWidget(options_);
    bottom->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(bottom);

    // One callback serves the three working pages, so the line shows whichever spoke last.
    const auto tell = [this](const QByteArray& text) { show_outcome(text); };
    data_->outcome = tell;
    data_->view_opening = [this] { return view_opening(); };
    connection_->outcome = tell;
    start_->outcome = tell;
    connection_->edit_phone_book = [this] { open_user_phonebook_edit(this); };
    // Connected after the tabs are added, since adding the first one already changes the current
    // page.
    connect(pages_, &QTabWidget::currentChanged, this, &ZelkUser::page_shown);
    connect(exit_, &QPushButton::clicked, this, &ZelkUser::press_exit);
    connect(options_, &QPushButton::clicked, this, [this] {
        open_single_window(the_options(), [this] { return new UserOptions(this); });
    });
    // Last, because it works on the pages created above.
    status();
}

// restored_ is set by change_to_technical, which has then done this already; press_exit leaves it
// unset, so the work is done here. has_app guards the case where the application object has gone
// first.
ZelkUser::~ZelkUser() {
    // However the window ends, the main window gets its toolbar and menu back.
    if (has_app() && !restored_) zelk::change_to_technical();
}

void ZelkUser::status() {
    const bool connected = app().publics.sys_connected;
    const UserLook look = user_look(connected);
    connection_->set_background(look.connection_background);
    pages_->setTabEnabled(kStartPage, look.start_and_alarms_enabled);
    pages_->setTabEnabled(kAlarmsPage, look.start_and_alarms_enabled);
    // A page that has just been disabled must not stay in front: if index 2 or 3 is still current,
    // Data takes its place. Someone on the Connection page stays there.
    if (!look.start_and_alarms_enabled && pages_->currentIndex() >= kStartPage)
        pages_->setCurrentIndex(kDataPage);
    data_->show_look(look, connected);
}

// Only these two pages take fresh values when shown; switching to Data or Alarms does nothing
// here.
void ZelkUser::page_shown(int index) {
    if (index == kConnectionPage) connection_->activate();
    if (index == kStartPage) start_->activate();
}

void ZelkUser::show_outcome(const QByteArray& text) {
    // The texts are cp1252 bytes, and trimming drops a trailing carriage return that would take up
    // a line of the label.
    outcome_->setText(from_cp1252(text.trimmed()));
}

// Works out where a view should open: to the right of the window if there is room, after moving
// the window to the left edge if that is needed, and otherwise over its right part. It may
// therefore move the window as a side effect. With no room known, only all_traces is set and the
// place and size stay at their defaults.
ViewOpening ZelkUser::view_opening() {
    ViewOpening how;
    how.all_traces = true;
    QWidget* frame = frame_of(this);
    QMdiArea* area = qobject_cast<QMdiSubWindow*>(frame) ? main_child_area() : nullptr;
    // The room and the window's frame in the coordinates a view is placed in.
    const QRect room =
        area ? area->viewport()->rect() : (screen() ? screen()->availableGeometry() : QRect());
    if (room.isEmpty()) return how;
    // A sub-window's geometry is already in the child area's coordinates and includes its caption;
    // a window of its own needs frameGeometry to include it.
    const auto frame_rect = [&] { return area ? frame->geometry() : frame->frameGeometry(); };
    const auto beside = [&](int left, int top, int height) {
        // ViewPlace takes the top first, then the left. The width runs to the room's right edge,
        // and the height never falls below kLeastViewHeight.
        how.first = ViewPlace{top, left};
        how.size = QSize(room.right() - left, qMax(kLeastViewHeight, height));
        return how;
    };
    QRect f = frame_rect();
    // In a room 1400 wide, a window 700 wide centred at 350 leaves 350 on its right, less than
    // 560. Moved to the left edge it leaves 700, so the view opens at x = 705 and is 694 wide.
    if (room.right() - f.right() < kLeastViewWidth && f.left() > room.left()) {
        frame->move(room.left(), f.top());
        f = frame_rect();
    }
    if (room.right() - f.right() >= kLeastViewWidth)
        return beside(f.right() + kViewGap, f.top(), f.height());
    // No room beside the window: beside its buttons, down to its bottom row.
    const QPoint buttons = data_->mapTo(frame, QPoint(data_->buttons_right(), 0));
    const QPoint bottom = pages_->mapTo(frame, QPoint(0, pages_->height()));
    return beside(f.left() + buttons.x() + kViewGap, f.top(), bottom.y());
}

void ZelkUser::press_exit() {
    user_exit();
    // Set before close, or closeEvent would refuse it.
    may_close_ = true;
    frame_of(this)->close();
}

// Hands the main window back at once instead of leaving it to the destructor, and marks that as
// done so it does not happen twice.
void ZelkUser::change_to_technical() {
    zelk::change_to_technical();
    restored_ = true;
    may_close_ = true;
    frame_of(this)->close();
    if (UserOptions* o = the_options()) o->close();
}

void ZelkUser::closeEvent(QCloseEvent* event) {
    // Escape, or any other close, would leave the main window without its toolbar and menu.
    if (!may_close_ && !app().publics.shutdownflag) {
        event->ignore();
        return;
    }
    // The options window is separate and would otherwise stay open after its host. ended comes
    // last, once the close has been accepted.
    if (UserOptions* o = the_options()) o->close();
    QWidget::closeEvent(event);
    emit ended();
}

void ZelkUser::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The connection may have changed while another window was in front. Activation among the
    // sub-windows is caught separately in open_zelk_user.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) status();
}

UserOptions::UserOptions(ZelkUser* user, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName("user_options");
    setWindowTitle("User Options");
    setAttribute(Qt::WA_DeleteOnClose);
    technical_ = new QPushButton("Change to Zelk Technical", this);
    phone_book_ = new QPushButton("Edit Phone Book", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(technical_);
    layout->addWidget(phone_book_);
    // Wide enough for the whole caption beside the title bar's buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 2 + 160);
    // Guarded, as the options window can outlive the user window; the button then changes the main
    // window back directly.
    QPointer<ZelkUser> host(user);
    connect(technical_, &QPushButton::clicked, this, [this, host] {
        if (host)
            host->change_to_technical();
        else
            zelk::change_to_technical();
        close();
    });
    connect(phone_book_, &QPushButton::clicked, this, [] { edit_phone_book(); });
}

ZelkUser* find_zelk_user() {
    return the_window().data();
}

ZelkUser* open_zelk_user() {
    QPointer<ZelkUser>& window = the_window();
    // One window at a time: a second call brings the first to the front and returns it.
    if (window) {
        frame_of(window)->raise();
        window->activateWindow();
        return window;
    }
    auto* w = new ZelkUser;
    window = w;
    if (QMdiArea* area = main_child_area()) {
        // Done before the placing below, because hiding the controls widens the child area that
        // the window is centred in.
        hold_main_controls(area, w);
        QMdiSubWindow* sub = area->addSubWindow(w, Qt::SubWindow | kNoControlBox);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(QIcon(QPixmap(1, 1)));
        sub->adjustSize();
        const QRect room = area->viewport()->rect();
        // A window larger than the area would get a negative position, such as (800 - 900) / 2 =
        // -50; 0 keeps its caption and left edge in view.
        sub->move(qMax(0, (room.width() - sub->width()) / 2),
                  qMax(0, (room.height() - sub->height()) / 2));
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, w,
                         [w](Qt::WindowStates before, Qt::WindowStates now) {
                             // Only the change from inactive to active counts, so moving between
                             // other states does not read the status again.
                             if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                                 w->status();
                         });
        sub->show();
        area->setActiveSubWindow(sub);
        return w;
    }
    // No child area was found, so the window stands alone, with the same bare caption.
    w->setWindowFlags(Qt::Window | kNoControlBox);
    w->setAttribute(Qt::WA_DeleteOnClose);
    centre_on_screen(*w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// Blocks its caller until the window has gone, while events go on being handled in the inner loop.
void run_zelk_user() {
    QPointer<ZelkUser> w = open_zelk_user();
    if (!w) return;
    // The rest of the main window's first activation waits until the window has gone.
    QEventLoop wait;
    QObject::connect(w, &ZelkUser::ended, &wait, &QEventLoop::quit);
    // Covers a window deleted without an accepted close, which sends no ended and would leave the
    // loop waiting for good.
    QObject::connect(w, &QObject::destroyed, &wait, &QEventLoop::quit);
    if (w) wait.exec();
}

// Does nothing while the window is not open, so callers need not check first.
void zelk_user_status() {
    if (ZelkUser* w = find_zelk_user()) w->status();
}

// Null while the options window is closed, since it deletes itself on closing.
UserOptions* user_options() {
    return the_options().data();
}

} // namespace zelk
