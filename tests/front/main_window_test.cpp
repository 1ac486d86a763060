// The main window offscreen: menu and toolbar follow the state, function keys, the connection
// panel, the status bar and wait window, the timers, Escape and the diagnostic keys.
#include "app/publics.h"
#include "app/status_message.h"
#include "app/toolbar_state.h"
#include "fake_ftdi_driver.h"
#include "front/connection_panel_widget.h"
#include "front/main_menu_widget.h"
#include "front/main_toolbar_widget.h"
#include "front/main_window_logic.h"
#include "front/options_window.h"
#include "link/usb_cable.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using M = ToolbarMember;

// Builds on the window fixture with a log of the entries run, so a test can press a key or trigger
// a bar and read which entry it reached, and with which arguments.
class MainWindowTest : public WindowTest {
  protected:
    // Puts recorders under four entry names, so that running one adds to log.calls. Acquire's
    // enabled state does not hang on them: it follows the connection.
    void register_download() {
        for (const char* name : {"command", "downloadgetblocks", "processdata", "saveas"})
            openers().set(name, log.record(name, true));
    }
    EntryLog log;
};

TEST_F(MainWindowTest, MenuAndToolbarFollowTheConnection) {
    MainWindow& w = open_window(false);
    QStringList pads;
    for (QAction* a : w.menuBar()->actions())
        pads << a->text();
    EXPECT_EQ(pads, (QStringList{"&File", "&Edit", "V&iew", "&Tools", "&Window", "&Help"}));
    // Pads count from 0 and bars from 1, separators included. Bar 5 of File is therefore a
    // separator with no action, bar 6 is Save, and bar 18 of Tools is Options.
    QAction* file_new = w.main_menu()->bar_action(0, 1);
    QAction* file_save = w.main_menu()->bar_action(0, 6);
    EXPECT_EQ(file_new->text(), "&New");
    EXPECT_EQ(file_new->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(w.main_menu()->bar_action(0, 5), nullptr);        // a separator
    EXPECT_TRUE(w.main_menu()->bar_action(3, 18)->isEnabled()); // Options... is the shell's own

    register_download();
    openers().set("new_zelk7_save", log.record("new_zelk7_save"));
    // The same QAction objects are kept through the test, so the checks show that state changes
    // reach the existing menu and toolbar without a rebuild.
    QAction* acquire = w.toolbar()->action(M::acquire);
    EXPECT_FALSE(acquire->isEnabled());
    EXPECT_FALSE(file_new->isEnabled());
    toolbar_state().connection_made();
    EXPECT_TRUE(acquire->isEnabled());
    EXPECT_TRUE(file_new->isEnabled());
    EXPECT_TRUE(file_save->isEnabled());
    // Losing the connection takes New away but leaves Save enabled, in the menu and on the toolbar
    // alike.
    toolbar_state().connection_lost();
    EXPECT_FALSE(file_new->isEnabled());
    EXPECT_TRUE(file_save->isEnabled());
    EXPECT_TRUE(w.toolbar()->action(M::save)->isEnabled());
    // Members whose subsystems are not there are disabled; the diagnostic one is hidden.
    EXPECT_FALSE(w.toolbar()->action(M::export_)->isEnabled());
    EXPECT_FALSE(w.toolbar()->action(M::diagnostic)->isVisible());
    EXPECT_EQ(w.toolbar()->action(M::export_)->toolTip(),
              "Export the currently selected Dataset to other Applications (F6)");
}

TEST_F(MainWindowTest, FunctionKeysPressOnlyEnabledMembers) {
    Openers::Entry realtime;
    realtime.run = log.record("zelk_realtime");
    openers().set("zelk_realtime", realtime);
    MainWindow& w = open_window();
    // The entry is registered by now, so the missing connection is all that keeps F11 from running
    // it.
    QTest::keyClick(&w, Qt::Key_F11);
    EXPECT_TRUE(log.calls.isEmpty());
    toolbar_state().connection_made();
    QTest::keyClick(&w, Qt::Key_F11);
    EXPECT_EQ(log.calls, QStringList{"zelk_realtime"});
}

TEST_F(MainWindowTest, FunctionKeysWorkFromEveryWindowOfTheProgram) {
    Openers::Entry realtime;
    realtime.run = log.record("zelk_realtime");
    openers().set("zelk_realtime", realtime);
    MainWindow& w = open_window();
    toolbar_state().connection_made();
    // Another top-level window in front (the real-time display is one), a text box focused.
    QWidget other;
    // The parent owns the box, so it is deleted with `other` at the end of the test and needs no
    // delete.
    auto* box = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    // The steps below rest on `other` being the active window, so the test stops here if it does
    // not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    box->setFocus();
    // The key goes to the box in the other window, not to the main window, and still has to run
    // the entry.
    QTest::keyClick(box, Qt::Key_F11);
    EXPECT_EQ(log.calls, QStringList{"zelk_realtime"});
    // Types the two characters F and 2, not the F2 key, so no member may be pressed by it.
    QTest::keyClicks(box, "F2");
    EXPECT_EQ(box->text(), "F2"); // typing is left to the box
    // A box that needs the key keeps it.
    struct KeyTaker : QLineEdit {
        using QLineEdit::QLineEdit;
        int f11 = 0;
        // Qt offers a key as ShortcutOverride before it is used as a shortcut. Accepting it claims
        // the key, which then arrives as an ordinary KeyPress and is counted below.
        bool event(QEvent* e) override {
            if (e->type() == QEvent::ShortcutOverride &&
                static_cast<QKeyEvent*>(e)->key() == Qt::Key_F11) {
                e->accept();
                return true;
            }
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F11)
                ++f11;
            return QLineEdit::event(e);
        }
    };
    auto* taker = new KeyTaker(&other);
    taker->show();
    taker->setFocus();
    QTest::keyClick(taker, Qt::Key_F11);
    EXPECT_EQ(taker->f11, 1);
    // The one call is still the earlier press. The second F11 was counted by the taker and did not
    // run the entry again.
    EXPECT_EQ(log.calls.size(), 1);
    (void)w;
}

TEST_F(MainWindowTest, ScreenReadersFindEveryControlByItsCaption) {
    MainWindow& w = open_window();
    for (const ToolbarMemberInfo& info : toolbar_members()) {
        // The name is read from the button the toolbar made for the action, since that widget is
        // what a screen reader meets.
        QWidget* button = w.toolbar()->widgetForAction(w.toolbar()->action(info.member));
        ASSERT_NE(button, nullptr) << info.name;
        const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        // The diagnostic member has a null tooltip, so its button needs the fixed name
        // "Diagnostic".
        EXPECT_EQ(name, info.tooltip ? QString::fromLatin1(info.tooltip) : "Diagnostic")
            << info.name;
    }
    // No particular caption is expected here, just a non-empty one. The object name in the message
    // tells which button failed.
    for (QAbstractButton* b : w.connection_panel()->findChildren<QAbstractButton*>())
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name).isEmpty())
            << b->objectName().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.connection_panel()->port_box())
                  ->text(QAccessible::Name),
              "Port");

    // Choosing the kind through the accessibility interface acts as a click does.
    ConnectionPanel* panel = w.connection_panel();
    QAccessibleInterface* rs232 =
        QAccessible::queryAccessibleInterface(panel->kind_button(LinkKind::Rs232));
    QAccessibleActionInterface* act = rs232->actionInterface();
    ASSERT_NE(act, nullptr);
    // Asserted first, because doAction with a name the control does not offer could do nothing and
    // leave the later failures unexplained.
    ASSERT_TRUE(act->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Toggling changes the checked state without a clicked signal, so the panel has to follow the
    // state itself. The setChecked call further down tests the same path back to Usb.
    act->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(panel->kind_button(LinkKind::Rs232)->isChecked());
    EXPECT_EQ(panel->logic().kind(), LinkKind::Rs232);
    EXPECT_TRUE(panel->port_box()->isVisible());
    panel->kind_button(LinkKind::Usb)->setChecked(true);
    EXPECT_EQ(panel->logic().kind(), LinkKind::Usb);
    EXPECT_FALSE(panel->port_box()->isVisible());
}

TEST_F(MainWindowTest, WaitWindowCentreInCharacterCellsOfTheWindowsFont) {
    // Cleared before the window opens, so the values checked below must come from the opening.
    publics().waitwindowcol = publics().waitwindowrow = 0;
    MainWindow& w = open_window(false);
    const QSize screen = w.screen()->size();
    const QFontMetrics metrics(w.font());
    // The divisions are whole-number ones in this order: pixels to cells, then half of the cells.
    // With 1024 pixels and cells 8 wide that is 128, then 64.
    EXPECT_EQ(publics().waitwindowcol, screen.width() / metrics.averageCharWidth() / 2);
    EXPECT_EQ(publics().waitwindowrow, screen.height() / metrics.height() / 2);
    EXPECT_GT(publics().waitwindowcol, 0);
    EXPECT_GT(publics().waitwindowrow, 0);
    // A cell size of zero gives column 0 instead of a division by zero.
    set_wait_window_centre(1024, 768, 0, 0);
    EXPECT_EQ(publics().waitwindowcol, 0);
    set_wait_window_centre(1024, 768, 8, 16);
    EXPECT_EQ(publics().waitwindowcol, 64);
    // 768 pixels in rows of 16 make 48 rows, and half of them is 24.
    EXPECT_EQ(publics().waitwindowrow, 24);
}

TEST_F(MainWindowTest, DatasetListShowsTheRegistry) {
    registry({"Site A", "site b"}, "site b");
    MainWindow& w = open_window(false);
    QComboBox* list = w.toolbar()->combo1();
    // Asserted because the next check reads the second item.
    ASSERT_EQ(list->count(), 2);
    // The registry holds "site b", but the list shows it with capitals. The combo box counts from
    // 0, so index 1 is the second record.
    EXPECT_EQ(list->itemText(1), "Site B");
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->width(), 230);
    // Two records: the active one's table is open from the start.
    EXPECT_TRUE(tables().is_open("active"));
}

TEST_F(MainWindowTest, PortBoxOnlyForTheSerialKinds) {
    MainWindow& w = open_window();
    ConnectionPanel* panel = w.connection_panel();
    EXPECT_TRUE(panel->kind_button(LinkKind::Usb)->isChecked());
    EXPECT_FALSE(panel->port_box()->isVisible());
    // The satellite kind is serial too, so the port box has to appear for it as it does for plain
    // RS-232.
    panel->kind_button(LinkKind::Rs232Satellite)->click();
    EXPECT_TRUE(panel->port_box()->isVisible());
    EXPECT_EQ(panel->logic().kind(), LinkKind::Rs232Satellite);
    // The buddy link ties the label to the box, so the label's access key would move the focus
    // there.
    EXPECT_EQ(panel->port_label()->buddy(), panel->port_box());
    // 255 is the top of the range 1 to 255. The value must reach the logic as well as the box.
    panel->port_box()->setValue(255);
    EXPECT_EQ(panel->logic().port(), 255);
    EXPECT_EQ(panel->port_box()->maximum(), 255);
    EXPECT_EQ(panel->port_box()->minimum(), 1);
    panel->kind_button(LinkKind::Usb)->click();
    EXPECT_FALSE(panel->port_box()->isVisible());
}

TEST_F(MainWindowTest, UsbConnectWithoutACableShowsTheBox) {
    // The fake driver goes in before the window is opened, and no cable is added to it, so the
    // connect click has none to find.
    link_context().usb().set_driver(std::make_shared<FakeFtdiDriver>());
    MainWindow& w = open_window(false);
    w.connection_panel()->connect_button()->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "NO USB Download Cable found");
}

TEST_F(MainWindowTest, StatusBarWaitWindowAndTimers) {
    MainWindow& w = open_window(false);
    // The window itself is the application's status display, which is how message_display reaches
    // its label, timer and wait window.
    EXPECT_EQ(&app().display(), static_cast<StatusDisplay*>(&w));
    message_display("Downloading...");
    EXPECT_EQ(w.status_label()->text(), "  Not Connected  Downloading...");
    QTimer* message = w.timer(MainTimer::messagetimer);
    EXPECT_TRUE(message->isActive());
    EXPECT_EQ(message->interval(), 10000);
    // The text is picked up at the next message_display, so even an empty message is enough to
    // show the wait window.
    publics().waitwindowmesg = "Please Wait";
    message_display("");
    // Asks whether the label would show if its window did, so the answer does not depend on the
    // main window being on screen.
    EXPECT_TRUE(w.wait_window()->isVisibleTo(&w));
    EXPECT_EQ(w.wait_window()->text(), "Please Wait");
    // A download offers Cancel under the wait window; a click sets `cancel`.
    EXPECT_FALSE(w.wait_cancel_button()->isVisibleTo(&w));
    app().display().offer_wait_cancel([this] { publics().cancel = true; });
    ASSERT_TRUE(w.wait_cancel_button()->isVisibleTo(&w));
    // A larger y lies further down, so Cancel sits below the wait text.
    EXPECT_GT(w.wait_cancel_button()->y(), w.wait_window()->y());
    w.wait_cancel_button()->click();
    EXPECT_TRUE(publics().cancel);
    publics().cancel = false;
    // An empty handler withdraws the offer and hides the button.
    app().display().offer_wait_cancel({});
    EXPECT_FALSE(w.wait_cancel_button()->isVisibleTo(&w));
    // "Clear" is a command here, not a text to show: it hides the wait window.
    publics().waitwindowmesg = "Clear";
    message_display("");
    EXPECT_FALSE(w.wait_window()->isVisibleTo(&w));

    // The tick is called directly instead of waiting out the 10000 ms. It stops the timer and
    // leaves just the connection text.
    main_timer_tick(MainTimer::messagetimer);
    EXPECT_FALSE(message->isActive());
    EXPECT_EQ(w.status_label()->text(), "  Not Connected  ");

    set_timer3(true, 20000);
    EXPECT_TRUE(w.timer(MainTimer::Timer3)->isActive());
    EXPECT_EQ(w.timer(MainTimer::Timer3)->interval(), 20000);
    set_timer3(false, 0);
    EXPECT_FALSE(w.timer(MainTimer::Timer3)->isActive());
    EXPECT_FALSE(w.timer(MainTimer::watchdog)->isActive());
    EXPECT_FALSE(w.clock_label()->text().trimmed().isEmpty());
}

TEST_F(MainWindowTest, EscapeClosesTheWindowInFrontButNeverTheMainWindow) {
    MainWindow& w = open_window();
    // With no inner window open, Escape has nothing to close and the main window must stay.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    openers().run("zelk_option");
    ASSERT_NE(zelk_option_window(), nullptr);
    ASSERT_EQ(w.mdi_area()->subWindowList().size(), 1);
    EXPECT_EQ(w.front_window(), zelk_option_window());
    QTest::keyClick(w.mdi_area()->activeSubWindow(), Qt::Key_Escape);
    // Carries out deletions that were put off with deleteLater, which would otherwise wait for the
    // event loop. The checks for a null window and an empty list rely on it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(zelk_option_window(), nullptr);
    EXPECT_TRUE(w.mdi_area()->subWindowList().isEmpty());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, MenuBarsRunTheirEntries) {
    openers().set("zelk_view", log.record("zelk_view"));
    openers().set("phonebook", log.record("phonebook"));
    MainWindow& w = open_window(false);
    w.main_menu()->bar_action(2, 2)->trigger(); // Graph View
    w.main_menu()->bar_action(3, 3)->trigger(); // Phone Book
    // The recorder writes the arguments in brackets: Graph View is the second bar but passes 3,
    // and Phone Book passes MENU.
    EXPECT_EQ(log.calls, (QStringList{"zelk_view(3)", "phonebook(MENU)"}));
    // A bar whose entry went away does nothing, also through its shortcut.
    openers().remove("zelk_view");
    // Values View, bar 1, runs the same entry and is disabled with it. A disabled QAction does not
    // fire through its shortcut either.
    EXPECT_FALSE(w.main_menu()->bar_action(2, 1)->isEnabled());
}

TEST_F(MainWindowTest, EveryInputBoxHasALabel) {
    MainWindow& w = open_window(false);
    EXPECT_EQ(unlabelled_inputs(&w), QStringList{});
    OptionsWindow* options = open_zelk_option();
    // Pages 0 to 8 are each shown before the single search, so inputs that appear only once their
    // page has been shown are covered too.
    for (int page = 0; page < 9; ++page)
        options->show_page(OptionsPage(page));
    EXPECT_EQ(unlabelled_inputs(options), QStringList{});
}

// The diagnostic switch is set in the constructor, ahead of the test body, so the window is built
// with it already on.
class DiagnosticWindowTest : public MainWindowTest {
  protected:
    DiagnosticWindowTest() { app().environment.diagnostic_on = true; }
};

TEST_F(DiagnosticWindowTest, DiagnosticKeysTakeTheirAltKeys) {
    MainWindow& w = open_window();
    // Without the access mark, Alt+F no longer opens the menu. In the same way, Values View gives
    // up its shortcut.
    EXPECT_EQ(w.menuBar()->actions()[0]->text(), "File");
    EXPECT_TRUE(w.toolbar()->action(M::diagnostic)->isVisible());
    EXPECT_TRUE(w.main_menu()->bar_action(2, 1)->shortcut().isEmpty());
    // Alt+Y reports the task timer in a box: "Off" now, and "On" once the timer is switched on
    // below.
    QTest::keyClick(&w, Qt::Key_Y, Qt::AltModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Off");
    set_task_wizard_timer(true);
    QTest::keyClick(&w, Qt::Key_Y, Qt::AltModifier);
    EXPECT_EQ(boxes.back().text, "On");
    // Alt+W is free for the work areas box because the Window pad gives up its letter in this
    // mode.
    QTest::keyClick(&w, Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(boxes.back().title, "Work Areas");
    EXPECT_TRUE(boxes.back().text.contains("OPTIONS"));
    // Puts the task timer back off, so it does not stay running after the test.
    set_task_wizard_timer(false);
}

} // namespace
} // namespace zelk::test
