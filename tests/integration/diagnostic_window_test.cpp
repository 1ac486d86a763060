// The Diagnostic window over a simulated logger on the USB cable: its pages, the buttons that
// wait for other windows, the communication log, the send delay, the single commands and the
// boxes of internal state, and the browses.
#include "app/error_handler.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "front_fixture.h"
#include "output/picture_button_widget.h"
#include "platform/cp1252.h"
#include "production/diagnostic_buttons.h"
#include "production/diagnostic_tools.h"
#include "production/diagnostic_window.h"
#include "production/read_reset_logger_window.h"
#include "production/table_browse_window.h"
#include "production_fixture.h"
#include "remote/radio_programmer.h"
#include "window_helpers.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace zelk::test {
namespace {

// Drives the Diagnostic window button by button and reads the outcome from the recorded boxes, the
// simulated logger or the tables. The window is opened with no logger connected, so a test that
// needs one calls connect() first. The enum values are tab positions, and a button is found by its
// tab and its caption. Where a button would open another window, a recorder registered in
// openers() takes that window's place and log_ keeps the call. Boxes pile up during a test, so the
// checks look at the newest one or at how far the count has grown.
enum Page { Utilities, Tables, Communications, Calibration, Development };

// Returns the first visible top-level window that is a W with exactly this title, or null. The
// title is needed because the table browses share one class, and the visibility test passes over
// closed windows that still exist.
template <class W> W* top_level(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w);
            found && found->isVisible() && found->windowTitle() == title)
            return found;
    return nullptr;
}

// The window is opened in the constructor, before any test body runs. The QPointer turns null if
// the window is deleted, so a test that closes it has to assign a newly opened one before the next
// click.
class DiagnosticWindowTest : public ProductionTest {
  protected:
    DiagnosticWindowTest() { window_ = open_zelk_diagnostic(); }
    void click(Page page, const char* caption) {
        click_button(window_->button(page, caption), caption);
    }
    // At least one box must have been shown already, because back() on an empty list is undefined.
    const RecordingDisplay::Box& last_box() { return display().boxes.back(); }
    EntryLog log_;
    QPointer<DiagnosticWindow> window_;
};

TEST_F(DiagnosticWindowTest, FivePagesWhoseButtonsForOtherWindowsWaitForTheirOpeners) {
    EXPECT_EQ(window_->windowTitle(), "Diagnostic");
    QStringList tabs;
    // A tab label writes a plain ampersand as two, since a single one marks a shortcut key, so the
    // pairs are folded before the comparison.
    for (int k = 0; k < window_->pages()->count(); ++k)
        tabs << window_->pages()->tabText(k).replace("&&", "&");
    EXPECT_EQ(tabs, (QStringList{"Logger Utilities", "View Data Tables", "Communications",
                                 "Calibration & Testing", "Development"}));
    // Compares the window with the table that lists its buttons: an entry without a push button on
    // its page fails here and prints its caption.
    for (int page = 0; page < 5; ++page)
        for (const DiagnosticButton& b : diagnostic_pages()[size_t(page)].buttons)
            EXPECT_TRUE(window_->button(page, b.caption)) << b.caption;

    EXPECT_TRUE(window_->button(Utilities, "Firmware Uploader")->isEnabled());
    EXPECT_TRUE(window_->button(Utilities, "Stop Logger & Zero Trips")->isEnabled());
    QPushButton* factory = window_->button(Utilities, "Factory Form");
    // The same button is watched while its opener is removed and set again, so its enabled state
    // has to follow the registry in a window that is already open.
    openers().remove("zelk_factory");
    EXPECT_FALSE(factory->isEnabled());
    openers().set("zelk_factory", log_.record("zelk_factory"));
    EXPECT_TRUE(factory->isEnabled());
    click(Utilities, "Factory Form");
    EXPECT_EQ(log_.calls, QStringList{"zelk_factory"});

    // button() hands back a plain QPushButton pointer, so only the cast shows that this one is
    // really an lbutt.
    EXPECT_TRUE(qobject_cast<lbutt*>(window_->button(Calibration, "Preview / Print")));
}

TEST_F(DiagnosticWindowTest, ReadAResetLoggerOnlyForTheConnectedLoggersOwnRecord) {
    click(Utilities, "Read a Reset Logger");
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(last_box().text, "This function can only be used on a connected logger");
    EXPECT_EQ(last_box().title, "Can't do that");
    EXPECT_EQ(last_box().icon, MessageIcon::Warning);

    connect();
    // The connected logger's record number is kept because append_registry() makes the new record
    // the current one. With that record current the click is refused, which brings the count from
    // 1 to 2; after going back to this record the count stays at 2 and the window opens.
    const qint64 live = s().master().recno();
    ASSERT_TRUE(s().tables().append_registry()); // another dataset is the current record
    click(Utilities, "Read a Reset Logger");
    EXPECT_EQ(display().boxes.size(), 2u);
    EXPECT_FALSE(openers().is_open("zelk_read_reset_logger"));
    s().tables().go_registry(live);
    click(Utilities, "Read a Reset Logger");
    EXPECT_EQ(display().boxes.size(), 2u);
    EXPECT_TRUE(openers().is_open("zelk_read_reset_logger"));
}

TEST_F(DiagnosticWindowTest, TheCommunicationLogStartsEmptyStopsAndIsViewed) {
    dbf::Table& log = *s().tables().table("statuslog");
    // One line is put in beforehand, so that a count of 0 after the start proves the log was
    // emptied and not merely empty already.
    log.append_blank();
    log.replace("message", dbf::Value("old line"));
    click(Communications, "Start/Reset Com Log");
    EXPECT_TRUE(publics().statuslog);
    EXPECT_EQ(log.reccount(), 0);
    // message_display() adds a record only while the statuslog flag is set: the count goes to 1
    // here and stays 1 after the stop.
    message_display("a line");
    EXPECT_EQ(log.reccount(), 1);
    click(Communications, "Stop Com Log");
    EXPECT_FALSE(publics().statuslog);
    message_display("not logged");
    EXPECT_EQ(log.reccount(), 1);

    const qint64 before = clock()->idled_ms();
    click(Communications, "View Com Log");
    EXPECT_EQ(clock()->idled_ms(), before); // a record is there: no wait
    auto* browse = top_level<TableBrowseWindow>("Statuslog");
    ASSERT_TRUE(browse);
    EXPECT_EQ(browse->model()->rowCount(), 1);
    // Closed so that the search by title further down cannot find this browse, with its one row,
    // in place of the next.
    browse->close();

    // With no record the view idles the manual clock for the whole kComLogWaitMs and then opens an
    // empty browse. The first view idled nothing, so the earlier reading still serves as the
    // start.
    log.zap();
    click(Communications, "View Com Log");
    EXPECT_EQ(clock()->idled_ms() - before, kComLogWaitMs);
    ASSERT_TRUE(top_level<TableBrowseWindow>("Statuslog"));
    EXPECT_EQ(top_level<TableBrowseWindow>("Statuslog")->model()->rowCount(), 0);
}

TEST_F(DiagnosticWindowTest, TheSendDelayShowsItsThirdChoiceAndIsSetAndTimedByTheButtons) {
    // The delay is set while no window is open, to show that opening one marks the choice 10000
    // but leaves the odd value 4321 as it was.
    window_->close();
    settle();
    publics().delaybeforecharsend = 4321;
    window_ = open_zelk_diagnostic();
    EXPECT_EQ(publics().delaybeforecharsend, 4321);
    EXPECT_EQ(window_->delay_choices()->checkedButton()->text(), "10000");
    window_->delay_choices()->button(1)->click();
    EXPECT_EQ(publics().delaybeforecharsend, 1000);
    window_->delay_choices()->button(3)->click();
    EXPECT_EQ(publics().delaybeforecharsend, 100000);
    // Moves off the 100000 just chosen, since the expected average of 1.000 ms belongs to this
    // choice.
    window_->delay_choices()->button(2)->click();
    click(Communications, "DelayBeforeCharSend");
    EXPECT_EQ(last_box().text, "Average of 1000 DelayBeforeCharSend's\r1.000 milliSeconds");
    EXPECT_EQ(last_box().title, "Time test");
    EXPECT_EQ(last_box().icon, MessageIcon::Information);
}

TEST_F(DiagnosticWindowTest, SingleCommandsGoToTheLogger) {
    connect();
    // Connecting has already sent bytes, and the next check compares everything received since
    // this point.
    logger().clear_wire_log();
    window_->send_text()->setText("  HELLO ");
    click(Communications, "Send Chr Str to Logger");
    EXPECT_EQ(logger().wire_log().received(), "HELLO");

    // The three boxes are trimmed and joined with no separator: 2, 1 and 25.5 reach the logger as
    // 2125.5.
    window_->calibration_text(0)->setText(" 2 ");
    window_->calibration_text(1)->setText("1");
    window_->calibration_text(2)->setText(" 25.5");
    click(Calibration, "Send Calibration Points");
    EXPECT_EQ(logger().calibration_points(), QList<QByteArray>{"2125.5"});
    EXPECT_TRUE(display().boxes.empty());

    click(Calibration, "Test Alarms");
    EXPECT_EQ(logger().alarm_tests(), 1);
    EXPECT_EQ(last_box().text, "Alarm Test accepted by logger");
    EXPECT_EQ(last_box().title, "Alarm Test");
    // An unanswered T command must give the warning box and also leave the error message at the
    // end of the status line.
    logger().set_fault('T', sim::Misbehaviour::silence());
    click(Calibration, "Test Alarms");
    EXPECT_EQ(last_box().text, "Alarm Test NOT accepted by logger");
    EXPECT_EQ(last_box().icon, MessageIcon::Warning);
    EXPECT_TRUE(display().last_status().endsWith(publics().errormessage));
}

TEST_F(DiagnosticWindowTest, ThePolynomialPageFillsPolydispThenOpensItsDisplay) {
    connect();
    // The page holds 4-byte floats one after another, so value k starts at byte 4 * k and the
    // third fills bytes 8 to 11. The first two values are exact in binary and are compared as
    // such; 3.75e-3 is not, hence the tolerance.
    QByteArray page(256, '\0');
    const float values[3] = {1.5f, -0.25f, 3.75e-3f};
    for (int k = 0; k < 3; ++k)
        memcpy(page.data() + 4 * k, &values[k], 4);
    logger().set_page(kPolynomialPage, page);
    openers().remove("polydisp1");
    EXPECT_FALSE(window_->button(Calibration, "View Pt Polynomial Page")->isEnabled());
    openers().set("polydisp1", log_.record("polydisp1"));
    click(Calibration, "View Pt Polynomial Page");
    EXPECT_EQ(log_.calls, QStringList{"polydisp1"});
    EXPECT_TRUE(polydisp().read);
    EXPECT_DOUBLE_EQ(polydisp().values[0], 1.5);
    EXPECT_DOUBLE_EQ(polydisp().values[1], -0.25);
    EXPECT_NEAR(polydisp().values[2], 3.75e-3, 1e-9);
    EXPECT_EQ(polydisp().values[14], 0.0);

    // When the page cannot be read the display must not open: the call count stays at 1 and the
    // error text comes in a box without an icon.
    logger().set_fault('D', sim::Misbehaviour::silence());
    click(Calibration, "View Pt Polynomial Page");
    EXPECT_EQ(log_.calls.size(), 1);
    EXPECT_EQ(last_box().text, publics().errormessage);
    EXPECT_EQ(last_box().icon, MessageIcon::None);
}

TEST_F(DiagnosticWindowTest, ConnectWithNoLoggerAnsweringLeavesTheLinkDropped) {
    connect();
    // The silence covers every command, so pressing Connect on a live link loses it, and the
    // registry entry changes its name to match.
    logger().set_global_fault(sim::Misbehaviour::silence());
    click(Communications, "Connect");
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_TRUE(s().names().contains("Disconnected Logger"));
    logger().clear_faults();
    click(Communications, "Connect");
    EXPECT_TRUE(publics().sys_connected);
    EXPECT_TRUE(s().names().contains("Connected Logger"));
}

TEST_F(DiagnosticWindowTest, BoxesOfInternalState) {
    click(Tables, "View Report Headings");
    // Lines end in CR LF, so splitting at LF leaves the CR on each piece that had a line break.
    // The size is asserted first because the pieces are then read by index.
    const QByteArrayList lines = last_box().text.split('\n');
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[0], "Filename: \r");
    EXPECT_EQ(lines[19], "Number of channels: \r");
    EXPECT_TRUE(last_box().title.isEmpty());

    click(Development, "Zelk7  Folders");
    EXPECT_EQ(last_box().title, "Zelk7 Folders");
    EXPECT_TRUE(last_box().text.startsWith("Program Folder = " + to_cp1252(publics().folder_exe) +
                                           "\rZelk7DS Folder = "));
    EXPECT_EQ(last_box().text.count('\r'), 10);

    connect();
    click(Development, "Vr4 ???");
    EXPECT_EQ(last_box().text, "This is NOT a Vr4");

    // Taken before the browse is opened, so the later total of four new boxes also shows that the
    // browse itself put up none.
    const size_t before = display().boxes.size();
    click(Tables, "View Options Table"); // the first: the browse
    EXPECT_TRUE(top_level<TableBrowseWindow>("Options"));
    QPushButton* check = nullptr;
    // Two buttons on the window carry this caption and button() returns the first, so the other is
    // found by searching the children and leaving that one out.
    for (QPushButton* b : window_->findChildren<QPushButton*>())
        if (b->text() == "View Options Table" && b != window_->button(Tables, "View Options Table"))
            check = b;
    ASSERT_TRUE(check);
    QTest::mouseClick(check, Qt::LeftButton);
    ASSERT_EQ(display().boxes.size(), before + 4);
    EXPECT_EQ(display().boxes[before + 1].text, "false");
    EXPECT_EQ(display().boxes[before].title, "Diag");

    click(Tables, "Resource File name");
    EXPECT_TRUE(last_box().text.startsWith("Current resource file: /"));
    click(Calibration, "Check FTDI Drivers");
    EXPECT_TRUE(last_box().text.startsWith("libftdi1.so.2 "));
    EXPECT_EQ(last_box().icon, MessageIcon::Information);
}

TEST_F(DiagnosticWindowTest, TemperatureAndFolderTestsReadTheSharedBox) {
    // The box is trimmed but quoted whole, and text without a number, as abc below, still gets a
    // result instead of a refusal.
    window_->shared_text()->setText(" 25 degrees ");
    click(Development, "Temperature to AtoD");
    EXPECT_TRUE(last_box().text.startsWith("25 degrees degC   =   "))
        << last_box().text.constData();
    EXPECT_TRUE(last_box().text.endsWith(" A2D"));
    EXPECT_EQ(last_box().title, "Temp to A2D");
    window_->shared_text()->setText("abc");
    click(Development, "Temperature to AtoD");
    EXPECT_TRUE(last_box().text.startsWith("abc degC   =   "));

    // Only the part before the last slash is tested, so the file named here need not exist.
    window_->shared_text()->setText(root_.path() + "/anything.txt");
    click(Development, "is_folder_writeable test");
    EXPECT_EQ(last_box().text, "OK");

    const QString missing = root_.path() + "/new_folder";
    window_->shared_text()->setText(missing + "/file.txt");
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    s().dialogs.answers = {Answer::Yes};
    click(Development, "is_folder_writeable test");
    EXPECT_EQ(s().dialogs.boxes.back().text,
              to_cp1252("The Folder " + missing +
                        " does not exist\r\rWould you like to create this folder now ?"));
    EXPECT_EQ(s().dialogs.boxes.back().title, "Folder does not exist");
    EXPECT_TRUE(QFileInfo(missing).isDir());

    // No "/" at all: the empty folder name, which cannot be made.
    window_->shared_text()->setText("nofolder");
    s().dialogs.answers = {Answer::Yes};
    click(Development, "is_folder_writeable test");
    // The two spaces in a row surround the empty folder name. Yes is answered here too, but the
    // folder cannot be made, so a second box reports it and mkdir_was_ok ends false.
    EXPECT_EQ(s().dialogs.boxes.back().text,
              "The Folder  does not exist\r\rWould you like to create this folder now ?");
    EXPECT_EQ(last_box().title, "Folder NOT Created");
    EXPECT_FALSE(publics().mkdir_was_ok);
}

TEST_F(DiagnosticWindowTest, TheRadioProgrammerAndThePictureButtonPrepareTheirWindows) {
    openers().set("radioprg", log_.record("radioprg"));
    ASSERT_TRUE(reload_radiomemmap());
    // A changed value is planted so that the 0 read from rows[1] after the click shows that the
    // button reloaded the map before opening the programmer.
    ASSERT_TRUE(set_radiomemmap_value(2, 77));
    click(Development, "Radio Module Programmer");
    EXPECT_EQ(log_.calls, QStringList{"radioprg"});
    const auto rows = radiomemmap_rows();
    ASSERT_EQ(rows.size(), 76u);
    EXPECT_EQ(rows[1].descript, "Radio Module Address");
    EXPECT_EQ(rows[1].value, 0);
    EXPECT_EQ(rows[75].descript, "Hop30 Next Hop");

    openers().set("print_graph", log_.record("print_graph"));
    click(Calibration, "Preview / Print");
    ASSERT_EQ(log_.calls.size(), 2);
    // The recorder appends the arguments in brackets; only the first, 1, is compared.
    EXPECT_TRUE(log_.calls[1].startsWith("print_graph(1,"));
}

TEST_F(DiagnosticWindowTest, BrowsesEditTheTableWithoutMovingItsPointer) {
    connect();
    dbf::Table& master = s().master();
    const qint64 at = master.recno();
    click(Tables, "View Master Table");
    auto* browse = top_level<TableBrowseWindow>("Master");
    ASSERT_TRUE(browse);
    TableBrowseModel* m = browse->model();
    EXPECT_EQ(m->rowCount(), int(s().names().size()));
    const int filename = master.field_index("filename");
    // Records count from 1 and rows from 0, so record 3 would be row 2.
    const int row = int(at) - 1;
    EXPECT_EQ(m->data(m->index(row, filename), Qt::DisplayRole).toString(), "Connected Logger");
    EXPECT_TRUE(m->setData(m->index(row, filename), "Renamed", Qt::EditRole));
    const int trips = master.field_index("trips");
    // Text that is no number is refused for this field, and setData() reports it by returning
    // false.
    EXPECT_FALSE(m->setData(m->index(row, trips), "many", Qt::EditRole));
    // The pointer is checked before the name is read, because get() reads the current record:
    // together they show that the edit reached the right record without moving to it.
    EXPECT_EQ(master.recno(), at);
    EXPECT_EQ(master.get("filename").text(), "Renamed");

    // The error log's last record in the one-record form.
    set_current_error(1098, "first");
    // Two errors are logged so that row 0 standing for record 2 proves the form shows the last
    // record, not the first.
    ASSERT_TRUE(adderrortolog());
    set_current_error(1098, "second");
    ASSERT_TRUE(adderrortolog());
    click(Tables, "View Error Log");
    auto* form = top_level<TableBrowseWindow>("Zelkerrorlog");
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->model()->one_record());
    EXPECT_EQ(form->model()->record_of_row(0), 2);
    form->close();
    EXPECT_EQ(form->model()->rowCount(), 0); // the table went with the window
}

TEST_F(DiagnosticWindowTest, TheRegistryBrowseOfDiagnosticModeWaitsForItsWindow) {
    connect();
    bool shown = false;
    // browse_master_record() does not return until its modal form is closed, so the check is
    // queued beforehand and runs inside that wait. It must close the form itself, or the test
    // would hang; shown may be captured by reference because the call outlasts the callback.
    QTimer::singleShot(0, [&] {
        auto* form = top_level<TableBrowseWindow>("Master");
        shown = form && form->isModal() && form->model()->one_record();
        if (form) form->close();
    });
    browse_master_record();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace zelk::test
