// The small dialogs offscreen: History, Password, Insert Symbol, Assistant, System Information
// and About.
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "front/assistant_window.h"
#include "front/history_window.h"
#include "front/info_window.h"
#include "front/main_toolbar_widget.h"
#include "front/options_window.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Adds nothing to WindowTest and only groups the tests. They open the dialogs through the free
// open_zelk_ functions, press the real widgets through accessors, and then check the widgets or
// the state behind them: the dataset list, the stored options and the publics.
class DialogsTest : public WindowTest {};

TEST_F(DialogsTest, HistoryRemovesFromTheToolbarList) {
    registry({"One", "Two", "Connected Logger"}, "Two", "Connected Logger");
    HistoryWindow* history = open_zelk_history();
    EXPECT_EQ(history->windowTitle(), "History");
    ASSERT_EQ(history->list()->count(), 3);
    EXPECT_EQ(history->list()->currentText(), "Two");
    // The list opens on "Two", so moving to index 0 shows that the removal follows the choice in
    // the box: "One" goes and the other two keep their order.
    history->list()->setCurrentIndex(0);
    history->remove_selected()->click();
    EXPECT_EQ(registry_names(), (QByteArrayList{"Two", "Connected Logger"}));
    EXPECT_EQ(history->list()->count(), 2);
    // Removing all still leaves "Connected Logger" in the list.
    history->remove_all()->click();
    EXPECT_EQ(toolbar_state().filename(), QByteArrayList{"Connected Logger"});
    history->exit_button()->click();
    EXPECT_FALSE(history->isVisible());
}

TEST_F(DialogsTest, PasswordRevealsTheDiagnosticButton) {
    MainWindow& w = open_window(false);
    PasswordDialog* password = open_zelk_debug();
    EXPECT_EQ(password->entry()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(password->entry(), "wrong");
    password->ok()->click();
    // A wrong password closes the dialog too, so closing tells nothing about acceptance; the
    // hidden toolbar button does.
    EXPECT_FALSE(password->isVisible());
    EXPECT_FALSE(w.toolbar()->action(ToolbarMember::diagnostic)->isVisible());

    password = open_zelk_debug();
    // Key clicks add to what the field already holds, so it is emptied first in case the first
    // attempt's text is still there.
    password->entry()->clear();
    QTest::keyClicks(password->entry(), " zizizez ");
    password->ok()->click();
    EXPECT_TRUE(publics().debugmode);
    EXPECT_TRUE(w.toolbar()->action(ToolbarMember::diagnostic)->isVisible());
}

TEST_F(DialogsTest, InsertSymbolTypesIntoTheFieldThatHadTheFocus) {
    QLineEdit units;
    units.show();
    units.activateWindow();
    // The dialog takes as its target the field that has the focus when it opens, and a widget gets
    // the focus only in an active window. Without this wait the target could be missing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&units));
    units.setFocus();
    // Setting the text leaves the cursor at its end, which is why the symbol lands after "deg".
    units.setText("deg");
    InsertSymbolDialog* symbols = open_zelk_insert_symbol();
    EXPECT_EQ(symbols->target(), &units);
    EXPECT_EQ(symbols->symbol_button(0)->text(), QString(QChar(0x00BA)));
    symbols->symbol_button(0)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(units.text(), "deg" + QString(QChar(0x00BA)));

    symbols = open_zelk_insert_symbol();
    symbols->cancel()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(units.text(), "deg" + QString(QChar(0x00BA)));
}

TEST_F(DialogsTest, AssistantBoxStartsUntickedAndStoresItsOpposite) {
    option("assistant", false);
    AssistantDialog* assistant = open_zelk_assistant();
    EXPECT_FALSE(assistant->do_not_show()->isChecked());
    assistant->close();
    EXPECT_FALSE(option("assistant").toBool());
    assistant = open_zelk_assistant();
    // The first click ticks the box and stores false, the value already there; the second unticks
    // it and stores true. Only the second proves that a click writes the option.
    assistant->do_not_show()->click();
    EXPECT_FALSE(option("assistant").toBool());
    assistant->do_not_show()->click();
    EXPECT_TRUE(option("assistant").toBool());
}

// A fixed dialog in the middle of the screen: nothing to resize (so no window manager gives it
// a resize handle or a maximise button), its last button whole.
TEST_F(DialogsTest, AssistantIsAFixedDialogCentredOnTheScreen) {
    AssistantDialog* assistant = open_zelk_assistant();
    QCoreApplication::processEvents();
    EXPECT_EQ(assistant->minimumSize(), assistant->maximumSize());
    EXPECT_EQ(assistant->size(), assistant->sizeHint());
    // Within the few pixels a frame not yet known before the window shows may take.
    const QPoint centre = assistant->screen()->availableGeometry().center();
    // The distance is the sum of both offsets: 6 across and 4 down pass, 6 and 5 fail.
    EXPECT_LE((assistant->frameGeometry().center() - centre).manhattanLength(), 10);
    const QPushButton* close = assistant->findChild<QPushButton*>("close_assistant");
    ASSERT_TRUE(close);
    // A widget's geometry is in its parent's coordinates, so this comparison holds only while the
    // button is a direct child of the dialog.
    EXPECT_TRUE(assistant->rect().contains(close->geometry()));
    assistant->close();
}

TEST_F(DialogsTest, FirstConnectionOpensTheCommsPageAndSeeks) {
    MainWindow& w = open_window(false);
    (void)w;
    // Put back however the test ends: a failed assertion returns early.
    const auto restore = qScopeGuard(
        [kept = AssistantDialog::step_delay_ms] { AssistantDialog::step_delay_ms = kept; });
    // The delay is static and outlives the test, hence the guard above; at zero the steps fit into
    // the short wait below.
    AssistantDialog::step_delay_ms = 0;
    open_zelk_assistant()->first_connection()->click();
    ASSERT_NE(zelk_option_window(), nullptr);
    // Runs the event loop so that steps still pending after the click can finish before the page
    // is read.
    QTest::qWait(50);
    OptionsWindow* options = zelk_option_window();
    EXPECT_EQ(options->pageframe()->currentIndex(), int(OptionsPage::Comms));
    auto* comms = options->page_as<CommsPage>(OptionsPage::Comms);
    EXPECT_EQ(comms->status[7]->text(), "Not Available"); // every port was tried
}

TEST_F(DialogsTest, SystemInformationLines) {
    SysInfoDialog* info = open_zelk_sysinfo();
    EXPECT_EQ(info->windowTitle(), "Zizizez System Information");
    // The lines end at 15, and a number past the end gives null. The assertion stops the test
    // before the lines below are dereferenced.
    ASSERT_NE(info->value(15), nullptr);
    EXPECT_EQ(info->value(16), nullptr);
    EXPECT_FALSE(info->value(1)->text().isEmpty());
    EXPECT_TRUE(info->value(6)->text().contains(" by "));
    EXPECT_EQ(info->value(12)->text(), "1252");
    EXPECT_EQ(info->value(13)->text(), "1252"); // a code page number, not "UTF-8"
}

TEST_F(DialogsTest, AboutBoxOpensThePasswordFromTheMakersName) {
    AboutDialog* about = open_zelk_about();
    EXPECT_EQ(about->windowTitle(), "About ZiziZez Data Management Program");
    // Compared with whether the program is found on this machine, so the test passes with or
    // without it.
    EXPECT_EQ(about->system_information()->isEnabled(),
              !AboutDialog::system_information_program().isEmpty());
    QTest::mouseClick(about->maker(), Qt::LeftButton);
    QWidget* password = nullptr;
    // The click returns no pointer, so the dialog is looked up by object name; the visibility
    // check passes over a closed one that still exists.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "zelk_debug" && w->isVisible()) password = w;
    EXPECT_NE(password, nullptr);
}

} // namespace
} // namespace zelk::test
