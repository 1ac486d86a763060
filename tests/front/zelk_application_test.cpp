/*
 * Throws errors out of button and timer handlers and checks what the application object makes of
 * them. With the error hook installed an error brings up boxes, and the button's one is also
 * followed into the log table; without the hook it gives a single box and no record. An abandoned
 * action gives no box, only a clean-up. The tests script the user's answers first and then deliver
 * the event, so that the throw crosses Qt's event delivery. The last test closes the main window
 * twice to show that its closing work is done once.
 */
#include "app/publics.h"
#include "recording_display.h"
#include "shell_fixture.h"

#include "app/abandon.h"
#include "app/error_handler.h"
#include "app/last_copies.h"
#include "app/program_error.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "front/errorgen_window.h"
#include "front/main_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zelk::test {
namespace {

class BoundaryTest : public ShellTest {
  protected:
    // EXPECT_TRUE, because the fatal ASSERT macros cannot be used in a constructor; a failed
    // zelk_use() is recorded and the test body still runs.
    BoundaryTest() {
        set_option("new", dbf::Value(false));
        zelk_set();
        EXPECT_TRUE(zelk_use());
    }
    // sendEvent() delivers at once, so the button's handler has run, and any error in it has been
    // dealt with, before click() returns. The release lists no button as still held, as a real one
    // would.
    static void click(QWidget* widget) {
        const QPointF at = QRectF(widget->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
};

TEST_F(BoundaryTest, AnErrorRaisedInAButtonHandlerReachesTheHandlerAndTheLog) {
#if defined(__SANITIZE_ADDRESS__)
    // The error unwinds through Qt's event delivery, which leaves its own copy of the event
    // and the window's accessibility interface behind: Qt's, not ours to free.
    __lsan::ScopedDisabler qt_leaks_on_unwind;
#endif
    install_error_hook();
    // One answer for each box, in the order they appear: Yes to the error box, Ok to "Continue".
    dialogs_.answers = {Answer::Yes, Answer::Ok};
    ErrorGenWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "Error Generator");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    window.number_box()->setValue(1104);
    click(window.findChild<QPushButton*>("error"));

    EXPECT_EQ(dialogs_.titles(), (QByteArrayList{"Zelk FILE Error", "Continue"}));
    EXPECT_TRUE(window.isVisible()); // OK: back to the event loop, windows left open
    dbf::Table log;
    ASSERT_TRUE(log.open(system("zelkerrorlog.dbf"), dbf::OpenMode::ReadOnly));
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.get("number").number(), 1104);
    EXPECT_EQ(log.get("message").text(), "Error 1104 raised on request");
    EXPECT_GT(log.get("linenum").number(), 0);
    EXPECT_EQ(log.get("alias").text(), "master");
    EXPECT_EQ(log.get("callchain1").text(), "zelk_main");
    EXPECT_TRUE(log.get("callchain2").text().startsWith("QPushButton error (MouseButtonRelease)"));
    EXPECT_TRUE(log.get("callchain3").text().contains("raise_error"));
    EXPECT_FALSE(log.get("screen").text().isEmpty());
}

TEST_F(BoundaryTest, AnExceptionFromATimerIsACodeError) {
    install_error_hook();
    dialogs_.answers = {Answer::No, Answer::Ok};
    // The timer fires inside processEvents() below, so the exception leaves a handler and not the
    // test body, where GoogleTest would catch it.
    QTimer::singleShot(0, [] { throw std::runtime_error("bad index"); });
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs_.titles(), (QByteArrayList{"Zelk CODE Error", "Continue"}));
    EXPECT_EQ(current_error().message, "bad index");
}

TEST_F(BoundaryTest, AbandoningAnActionClearsThePortFlagAndIsNoError) {
    install_error_hook();
    RecordingDisplay display;
    app_->set_display(&display);
    // Set by hand to the state of an action cut off halfway: port taken, message set, wait window
    // open.
    publics().comm_port_in_use = true;
    publics().waitwindowmesg = "Creating New Dataset with Download and SAVE - Please Wait....";
    display.show_wait_window(publics().waitwindowmesg, 0, 0);
    QTimer::singleShot(0, [] { throw AbandonAction{}; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_FALSE(display.wait_open); // the wait window goes with the action
    EXPECT_EQ(publics().waitwindowmesg, "Clear");
    EXPECT_TRUE(dialogs_.boxes.empty());
    // The display is a local of this test, so the application must let go of it before it is
    // destroyed.
    app_->set_display(nullptr);
}

TEST_F(BoundaryTest, BeforeTheHookAnErrorIsOnlyShown) {
    QTimer::singleShot(0, [] { throw ProgramError(1104, "too early"); });
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_TRUE(dialogs_.boxes[0].text.contains("too early"));
    EXPECT_EQ(records(system("zelkerrorlog.dbf")), 0);
}

TEST_F(BoundaryTest, ClosingTheMainWindowWritesTheCopiesOnce) {
    QWidget usb_window;
    usb_window.show();
    publics().zelk_usb_control = &usb_window;
    {
        // The inner block destroys the window before the last checks, so a copy written by its
        // destructor would be found too.
        MainWindow window;
        window.show();
        EXPECT_EQ(window.objectName(), "zelk_main");
        window.close();
        EXPECT_EQ(ends_, 1);
        EXPECT_FALSE(usb_window.isVisible());
        for (const char* name : kLastCopyTables) {
            EXPECT_TRUE(QFileInfo::exists(last_copy_path(name))) << name;
            // Removed so that a second round of writing would show as a file that has come back.
            QFile::remove(last_copy_path(name));
        }
        window.show();
        window.close(); // the flag is set: nothing more happens
    }
    EXPECT_EQ(ends_, 1);
    for (const char* name : kLastCopyTables)
        EXPECT_FALSE(QFileInfo::exists(last_copy_path(name))) << name;
}

} // namespace
} // namespace zelk::test
