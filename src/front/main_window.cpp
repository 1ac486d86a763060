/*
 * Builds the main window and connects the program's shared state to its widgets. The constructor
 * makes this window the App's display, opens the active table, creates the menu, toolbar, panel,
 * child area and labels, and then hooks up timers, listeners, shortcuts and an application-wide
 * event filter. From then on shared state is pushed in through callbacks, such as apply_timer()
 * and follow_state(), while menu commands, keys and timer ticks are passed out to functions
 * elsewhere. The destructor undoes the callbacks that capture this object, so anything newly
 * registered with the App needs its counterpart there.
 */
#include "front/main_window.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/dialogs.h"
#include "app/help_window.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/shutdown.h"
#include "front/connection_panel_widget.h"
#include "front/diagnostic_keys.h"
#include "front/main_menu_widget.h"
#include "front/main_toolbar_widget.h"
#include "front/toolbar_actions.h"
#include "front/toolbar_icons_ui.h"
#include "output/printing_ui.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Set first in the constructor and cleared in the destructor, but only if it still points to the
// window being destroyed.
MainWindow* the_window = nullptr;

constexpr int kMainHelpContext = 108;

const QColor kBackground(192, 192, 192); // 12632256

// Turns both CR LF and a lone CR into LF. The pair has to be replaced first: the other way round,
// one CR LF would become two line breaks.
QString box_text(const QByteArray& text) {
    QString s = from_cp1252(text);
    s.replace("\r\n", "\n");
    s.replace('\r', '\n');
    return s;
}

// The edit entries act on the text control that has the focus.
void edit_focus(ShellCommand command) {
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    auto* line = qobject_cast<QLineEdit*>(w);
    if (!line) line = w->findChild<QLineEdit*>(); // a spin box or an editable list
    if (line) {
        switch (command) {
        case ShellCommand::Cut:
            line->cut();
            break;
        case ShellCommand::Copy:
            line->copy();
            break;
        case ShellCommand::Paste:
            line->paste();
            break;
        // del() removes the selection or, when nothing is selected, the character to the right of
        // the cursor.
        case ShellCommand::Clear:
            line->del();
            break;
        case ShellCommand::SelectAll:
            line->selectAll();
            break;
        default:
            break;
        }
        return;
    }
    // QTextEdit and QPlainTextEdit have no common base class with these functions, so a generic
    // lambda serves both.
    auto apply = [command](auto* edit) {
        switch (command) {
        case ShellCommand::Cut:
            edit->cut();
            break;
        case ShellCommand::Copy:
            edit->copy();
            break;
        case ShellCommand::Paste:
            edit->paste();
            break;
        case ShellCommand::Clear:
            // textCursor() returns a copy, but removing text through it still edits the document.
            // Without a selection nothing happens.
            edit->textCursor().removeSelectedText();
            break;
        case ShellCommand::SelectAll:
            edit->selectAll();
            break;
        default:
            break;
        }
    };
    if (auto* text = qobject_cast<QTextEdit*>(w))
        apply(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        apply(plain);
}

} // namespace

MainWindow* main_window() {
    return the_window;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    // main_window() returns this object from here on, although the child widgets are still null
    // until the lines below create them.
    the_window = this;
    setObjectName("zelk_main");
    setWindowTitle(QString::fromLatin1(kStartCaption));
    resize(780, 510);
    setProperty("help_context", kMainHelpContext);
    if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(program_icon());
    setWindowIcon(program_icon());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    App& a = app();
    a.set_display(this);
    // A table that cannot be opened is reported but does not stop the construction; the window is
    // still built.
    if (!open_active_table())
        a.dialogs().ask(a.publics.errormessage, "Zelk7", MessageIcon::Warning, Buttons::Ok);

    menu_ = new MainMenu(menuBar(), this, a.environment.diagnostic_on);
    toolbar_create();
    toolbar_ = new MainToolbar(this);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    panel_ = new ConnectionPanel(centre);
    layout->addWidget(panel_, 0, Qt::AlignLeft);
    mdi_ = new QMdiArea(centre);
    mdi_->setObjectName("zelk_main_area");
    mdi_->setBackground(kBackground);
    mdi_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(mdi_, 1);
    setCentralWidget(centre);

    status_ = new QLabel(this);
    status_->setObjectName("status_text");
    status_->setMinimumWidth(200);
    statusBar()->addWidget(status_, 1);
    clock_ = new QLabel(this);
    clock_->setObjectName("clock");
    statusBar()->addPermanentWidget(clock_);
    clock_timer_ = new QTimer(this);
    clock_timer_->setInterval(1000);
    connect(clock_timer_, &QTimer::timeout, this, &MainWindow::tick_clock);
    clock_timer_->start();
    tick_clock();
    set_status_text("  " + a.publics.sys_status + "  ");

    // The wait label and its Cancel button belong to no layout. They float over the other
    // contents, and place_wait_window() has to position them by hand.
    wait_ = new QLabel(this);
    wait_->setObjectName("wait_window");
    wait_->setAlignment(Qt::AlignCenter);
    wait_->setStyleSheet("QLabel { background: #ffffe8; border: 1px solid #505050; "
                         "padding: 10px 18px; font-weight: bold; }");
    wait_->hide();
    wait_cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    wait_cancel_->setObjectName("wait_cancel");
    wait_cancel_->hide();
    connect(wait_cancel_, &QPushButton::clicked, this, [this] {
        // The click does nothing while no callback is stored; calling an empty std::function would
        // throw.
        if (on_wait_cancel_) on_wait_cancel_();
    });

    const std::pair<MainTimer, const char*> timers[] = {
        {MainTimer::messagetimer, "messagetimer"},
        {MainTimer::Timer1, "Timer1"},
        {MainTimer::Timer3, "Timer3"},
        {MainTimer::task_wizard_timer, "task_wizard_timer"},
        {MainTimer::watchdog, "watchdog"},
    };
    for (const auto& [timer, name] : timers) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        const MainTimer which = timer; // clang 14 cannot capture a structured binding
        connect(t, &QTimer::timeout, this, [which] { main_timer_tick(which); });
        timers_[which] = t;
    }
    // Later changes of a timer's shared state reach its QTimer through this callback. The loop
    // after it applies the state that was already set before the window existed.
    main_timers().changed = [this](MainTimer which) { apply_timer(which); };
    for (const auto& [which, name] : timers)
        apply_timer(which);

    const QScreen* screen_now = screen();
    // Without a screen the size is QSize(), whose width and height are -1. The integer divisions
    // in set_wait_window_centre() turn that into 0.
    const QSize screen_size = screen_now ? screen_now->size() : QSize();
    const QFontMetrics metrics(font());
    set_wait_window_centre(screen_size.width(), screen_size.height(), metrics.averageCharWidth(),
                           metrics.height());

    // The other parts of the program ask for the window in front through this function. It
    // captures this object, so the destructor takes it back.
    set_active_window_source([this]() -> QObject* { return front_window(); });
    state_listener_ = toolbar_state().add_listener([this] { follow_state(); });
    build_keys();
    // Installed on the application, so that Escape is seen whichever widget or window has the
    // focus.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    // The callbacks can only be taken back while the App exists. They must not outlive this
    // object, because each of them captures it.
    if (has_app()) {
        App& a = app();
        toolbar_state().remove_listener(state_listener_);
        main_timers().changed = nullptr;
        set_active_window_source(nullptr);
        // Another display may have been set in the meantime; that one is left in place.
        if (&a.display() == this) a.set_display(nullptr);
    }
    if (the_window == this) the_window = nullptr;
}

void MainWindow::build_keys() {
    for (const ToolbarMemberInfo& info : toolbar_members()) {
        if (!info.key) continue;
        auto* key = new QShortcut(QKeySequence(QString::fromLatin1(info.key)), this);
        // Program-wide, so that F2 also works with the real-time display in front; a focused
        // box that wants the key claims it first (shortcut override), and a modal dialog
        // blocks it.
        key->setContext(Qt::ApplicationShortcut);
        const ToolbarMember member = info.member;
        connect(key, &QShortcut::activated, this, [member] { toolbar_press(member); });
    }
    // F1 everywhere: a window without a topic of its own shows the main window's.
    install_help_key(QString::number(kMainHelpContext));
    // F1 and the toolbar keys are already installed at this point, so they work without the
    // diagnostic setting.
    if (!app().environment.diagnostic_on) return;
    for (const DiagnosticKeyInfo& info : diagnostic_keys()) {
        // These shortcuts keep Qt's default window context, unlike the program-wide toolbar keys
        // above.
        auto* key = new QShortcut(QKeySequence(QString::fromLatin1(info.sequence)), this);
        const DiagnosticKey which = info.key;
        connect(key, &QShortcut::activated, this, [this, which] {
            const QWidget* front = front_window();
            // front_window() never returns null, so it needs no check here. A window without a
            // "filename" property yields an empty name.
            run_diagnostic_key(which, front->property("filename").toByteArray());
        });
    }
}

// Copies one timer's interval and on/off state from main_timers() to its QTimer. start() on a
// running timer begins the interval afresh, so each call with the timer on also resets its
// countdown. timers_.at() throws for a timer missing from the constructor's list, so a new
// MainTimer value must be added there too.
void MainWindow::apply_timer(MainTimer which) {
    QTimer* t = timers_.at(which);
    const MainTimers& state = main_timers();
    t->setInterval(int(state.interval_ms(which)));
    if (state.on(which))
        t->start();
    else
        t->stop();
}

void MainWindow::tick_clock() {
    clock_->setText(" " + app().environment.date_time.time_text(QTime::currentTime()) + " ");
}

void MainWindow::follow_state() {
    menuBar()->setVisible(toolbar_state().menu_visible());
}

QMdiSubWindow* MainWindow::add_child(QWidget* window) {
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    // Closing the subwindow deletes it together with the widget inside, so pointers to either are
    // invalid afterwards. Hiding it does not delete it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The size has to be settled before the position is worked out from it.
    sub->adjustSize();
    const QRect area = mdi_->viewport()->rect();
    // Centres the child but never moves it past the top left edge: in an area 700 wide a child 800
    // wide would land at -50 and is put at 0, which keeps the start of its title bar in reach.
    sub->move(qMax(0, (area.width() - sub->width()) / 2),
              qMax(0, (area.height() - sub->height()) / 2));
    sub->show();
    mdi_->setActiveSubWindow(sub);
    return sub;
}

// Looks first at an active top-level window other than this one, then at the active child, and
// falls back to the main window itself. For a child it returns the widget inside the frame, since
// that is the object carrying the program's own properties, or the frame if it is empty.
QWidget* MainWindow::front_window() const {
    QWidget* active = QApplication::activeWindow();
    if (active && active != this) return active;
    if (QMdiSubWindow* sub = mdi_->activeSubWindow()) return sub->widget() ? sub->widget() : sub;
    return const_cast<MainWindow*>(this);
}

// Uses the same order as front_window(), but does nothing when only the main window is left.
// close() is a request that the window's own close handling may refuse.
void MainWindow::escape() {
    QWidget* active = QApplication::activeWindow();
    if (active && active != this) {
        active->close();
        return;
    }
    if (QMdiSubWindow* sub = mdi_->activeSubWindow()) sub->close();
}

void MainWindow::shell_command(ShellCommand command) {
    switch (command) {
    case ShellCommand::CloseWindow:
        if (QMdiSubWindow* sub = mdi_->activeSubWindow()) sub->close();
        break;
    case ShellCommand::PrintSetup: {
        QPrintDialog dialog(&current_printer(), this);
        dialog.setWindowTitle("Print Setup");
        dialog.exec(); // the dialog changes the printer only when accepted
        break;
    }
    case ShellCommand::Exit:
        zelk_shutdown();
        break;
    case ShellCommand::Cut:
    case ShellCommand::Copy:
    case ShellCommand::Paste:
    case ShellCommand::Clear:
    case ShellCommand::SelectAll:
        edit_focus(command);
        break;
    case ShellCommand::ChangeUnits:
        menu_change_units();
        break;
    case ShellCommand::Trends:
        menu_trends();
        break;
    case ShellCommand::ArrangeAll:
        mdi_->tileSubWindows();
        break;
    case ShellCommand::Hide:
        // A hidden child stays in the subwindow list, which is how ShowAll finds it again.
        if (QMdiSubWindow* sub = mdi_->activeSubWindow()) sub->hide();
        break;
    case ShellCommand::HideAll:
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            sub->hide();
        break;
    case ShellCommand::ShowAll:
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            sub->show();
        break;
    case ShellCommand::Cycle:
        mdi_->activateNextSubWindow();
        break;
    case ShellCommand::HelpContents:
        show_help_page("contents");
        break;
    case ShellCommand::HelpIndex:
        show_help_page("index");
        break;
    case ShellCommand::None:
        break;
    }
}

void MainWindow::set_status_text(const QByteArray& text) {
    status_->setText(from_cp1252(text));
}

void MainWindow::set_status_bar_visible(bool visible) {
    statusBar()->setVisible(visible);
}

// The row and column are ignored: the window is always centred. The text is set and the size
// adjusted first, because the placement depends on the label's size.
void MainWindow::show_wait_window(const QByteArray& text, qint64, qint64) {
    wait_->setText(from_cp1252(text));
    wait_->adjustSize();
    place_wait_window();
    wait_->show();
    wait_->raise();
}

// Hides only the label. The Cancel button stays until offer_wait_cancel() is given an empty
// function.
void MainWindow::clear_wait_window() {
    wait_->hide();
}

void MainWindow::place_wait_window() {
    wait_->move((width() - wait_->width()) / 2, (height() - wait_->height()) / 2);
    // Uses the label's new geometry, so the label must be moved first. A label at y 200 with
    // height 40 has its bottom at 239, which puts the button at 245.
    wait_cancel_->move((width() - wait_cancel_->width()) / 2, wait_->geometry().bottom() + 6);
}

// A callable shows the button under the wait window; an empty one withdraws the offer and hides
// it. The callback is stored before the button appears, so a click always finds the current one.
void MainWindow::offer_wait_cancel(std::function<void()> on_cancel) {
    on_wait_cancel_ = std::move(on_cancel);
    if (!on_wait_cancel_) {
        wait_cancel_->hide();
        return;
    }
    wait_cancel_->adjustSize();
    place_wait_window();
    wait_cancel_->show();
    wait_cancel_->raise();
}

void MainWindow::start_message_timer() {
    // Switched through the shared timer state rather than on the QTimer directly, so that the
    // state and the widget's timer do not drift apart.
    main_timers().switch_timer(MainTimer::messagetimer, true);
}

void MainWindow::start_timer1() {
    main_timers().switch_timer(MainTimer::Timer1, true);
}

void MainWindow::message_box(const QByteArray& text, const QByteArray& title, MessageIcon icon) {
    if (box_presenter) {
        box_presenter(text, title, icon);
        return;
    }
    // The text goes to Unicode and back to cp1252, so that only its line breaks change.
    app().dialogs().ask(to_cp1252(box_text(text)), title, icon, Buttons::Ok);
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        const QScreen* s = screen();
        // Each activation is reported; main_window_activated() itself tells the first from later
        // ones. With no screen known, the minimum height is passed, which does not count as too
        // small and so raises no resolution warning.
        main_window_activated(s ? s->size().height() : kMinimumScreenHeight);
    }
    return handled;
}

// Sees the events of every object in the application, but takes only a plain Escape. An open
// popup, such as a menu, keeps the key for itself. Returning true stops the event, so the focused
// widget does not get an Escape that closed a window.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            !QApplication::activePopupWidget()) {
            QWidget* active = QApplication::activeWindow();
            // Dialogs close themselves on Escape; the main window alone keeps it for its child.
            const bool dialog = qobject_cast<QDialog*>(active) != nullptr;
            const bool child_in_front = active == this && mdi_->activeSubWindow();
            // Passes for an active window that is neither a dialog nor the main window, and for
            // the main window when it has an active child. With no active window or no child, the
            // key goes on as usual.
            if (!dialog && active && (active != this || child_in_front)) {
                escape();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // With the flag already set, the window simply closes instead of entering the shutdown a
    // second time.
    if (!app().publics.shutdownflag) zelk_shutdown();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Qt holds back the resize event of a window not yet shown, so wait_ exists by the time this
    // first runs, despite the early resize() in the constructor.
    if (wait_->isVisible()) place_wait_window();
}

} // namespace zelk
