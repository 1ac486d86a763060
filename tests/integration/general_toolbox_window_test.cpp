// The General Toolbox and Read Reset Logger: buttons that wait for their windows, the outside
// programs started only by absolute path, the speed check, and the reset logger's download.
#include "app/publics.h"
#include "download_sim.h"
#include "front_fixture.h"
#include "production/general_toolbox_window.h"
#include "production/production_settings.h"
#include "production/read_reset_logger_window.h"
#include "production_fixture.h"
#include "window_helpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace zelk::test {
namespace {

// The tests press the toolbox's buttons and read the outcome from recorded message boxes, logged
// opener calls or a note file written by a real script; those for the reset reader look at the
// rows it stored and at the bytes the logger received. Windows go away only when events are
// processed, so settle() comes before a check that one has closed. Wire logs are cleared after
// connecting, because the connection itself causes traffic.
class ToolboxTest : public ProductionTest {
  protected:
    ToolboxTest() { window_ = open_zelk_general_toolbox(); }
    void click(const char* caption) { click_button(window_->button(caption), caption); }
    // An executable script that notes its arguments in `note`.
    QString script(const QString& note) {
        // The file name is fixed, so a second call overwrites the first script.
        const QString path = programs_.path() + "/tool.sh";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The note's path stands in single quotes so that the shell takes a folder name with
        // spaces as one word.
        f.write("#!/bin/sh\necho \"$@\" > '" + note.toLocal8Bit() + "'\n");
        // Closed before it is run: the text must be flushed, and Linux refuses to execute a file
        // still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    // Needs at least one recorded box, since back() of an empty container is undefined. Take what
    // is needed at once, as a later box may invalidate the reference.
    const RecordingDisplay::Box& last_box() { return display().boxes.back(); }

    QTemporaryDir programs_;
    EntryLog log_;
    QPointer<GeneralToolboxWindow> window_;
};

TEST_F(ToolboxTest, ButtonsForOtherWindowsWaitForTheirOpeners) {
    EXPECT_EQ(window_->windowTitle(), "General Toolbox");
    for (const char* caption :
         {"Dodez Ivuvuza Setup", "Setup Remote Modem", "Log Time Calcutator",
          "Set Computer Clock from Internet", "Set System Type", "Read a Reset Logger",
          "HJ-BE  Calibration", "Computer Speed Check",
          "Install Windows XP Driver for Pellamar USB Download Cable", "Quit"})
        EXPECT_TRUE(window_->button(caption)) << caption;
    EXPECT_FALSE(window_->button("Log Time Calcutator")->isEnabled());
    EXPECT_FALSE(window_->button("Dodez Ivuvuza Setup")->isEnabled());
    // Registering the opener after the window was built is enough to make the disabled button
    // work, so its state is not settled once at construction.
    openers().set("progff", log_.record("progff"));
    click("Dodez Ivuvuza Setup");
    EXPECT_EQ(log_.calls, QStringList{"progff"});

    click("Read a Reset Logger");
    EXPECT_EQ(last_box().title, "Can't do that");
    click("Quit");
    settle();
    // Closing may destroy the window or merely hide it, and both count. The null test comes first
    // so that a destroyed window is not dereferenced.
    EXPECT_TRUE(window_.isNull() || !window_->isVisible());
}

TEST_F(ToolboxTest, TheSpeedCheckShowsTheCountAndTheTiming) {
    // One millisecond's worth of delay count, which the box must show as 10000 and as exactly
    // 1.000 milliseconds.
    publics().delaybeforecharsend = kDelayPerMillisecond;
    click("Computer Speed Check");
    EXPECT_EQ(last_box().text, "DelayBeforeCharSend = 10000\rAverage of 1000 "
                               "DelayBeforeCharSend's\r1.000 milliSeconds");
    EXPECT_EQ(last_box().title, "Time test");
}

TEST_F(ToolboxTest, OutsideProgramsStartOnlyByTheirFullPaths) {
    EXPECT_EQ(production_settings().internet_time_program(),
              publics().folder_exe + "nistime-32bit.exe");
    const QString note = programs_.path() + "/ran.txt";
    production_settings().set_programs(script(note), "CDM_Setup.exe");
    click("Set Computer Clock from Internet");
    // The script runs as a separate process, so its result has to be waited for. The size is
    // tested and not mere existence, because the shell creates the file before echo writes to it.
    ASSERT_TRUE(pump_until([&] { return QFileInfo(note).size() > 0; }));
    QFile ran(note);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    // The script noted its arguments, so this shows that the time program is started with "once";
    // trimmed() drops echo's newline.
    EXPECT_EQ(ran.readAll().trimmed(), "once");
    EXPECT_TRUE(display().boxes.empty());

    // A bare name is never looked up, not even in the current folder.
    QDir::setCurrent(programs_.path());
    // QFile::copy keeps the permissions, so a runnable program of that name does lie in the
    // current folder. The refusal therefore comes from the bare name and not from a file that is
    // absent or cannot be run.
    QFile::copy(script(note), programs_.path() + "/CDM_Setup.exe");
    click("Install Windows XP Driver for Pellamar USB Download Cable");
    EXPECT_EQ(last_box().text, "The program CDM_Setup.exe could not be started\r"
                               "Its setting must name the program by its full path.");
    EXPECT_EQ(last_box().title, "General Toolbox");
    EXPECT_EQ(last_box().icon, MessageIcon::Warning);

    // Both paths are absolute now, which leads on to the later checks: the first names no file,
    // the second names the note, which exists but was created by shell redirection without execute
    // permission.
    production_settings().set_programs(programs_.path() + "/missing", note);
    click("Set Computer Clock from Internet");
    EXPECT_TRUE(last_box().text.endsWith("The file is not there."));
    click("Install Windows XP Driver for Pellamar USB Download Cable");
    EXPECT_TRUE(last_box().text.endsWith("The file is not an executable program."));
}

class ReadResetLoggerTest : public ProductionTest {};

TEST_F(ReadResetLoggerTest, TheSizesOfTheLoggerAndTheFirstSamplesOfItsMemory) {
    connect(300);
    ReadResetLoggerWindow* w = open_zelk_read_reset_logger();
    EXPECT_EQ(w->windowTitle(), "Read Reset Logger");
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinMaxButtonsHint);
    const ResetLoggerSizes sizes = reset_logger_sizes();
    EXPECT_EQ(sizes.logger_memory, 32768);
    EXPECT_EQ(sizes.data_memory, 32768 - 768);
    // Guards the division in the next check. There 32000 bytes of data memory are divided by the
    // sample length, and a remainder too short for a whole sample is dropped.
    ASSERT_GT(sizes.sample_length, 0);
    EXPECT_EQ(sizes.max_samples, sizes.data_memory / sizes.sample_length);
    EXPECT_EQ(w->size_box(0)->text(), "32768");
    EXPECT_EQ(w->size_box(3)->text(), QString::number(sizes.max_samples));
    EXPECT_EQ(w->samples_box()->value(), sizes.max_samples);

    // The box starts at the largest possible count. Asking for 40 of the 300 logged samples must
    // give samples 1 to 40, so the last row is number 40.
    w->samples_box()->setValue(40);
    EXPECT_TRUE(w->press_ok());
    EXPECT_EQ(s().active()->reccount(), 40);
    s().active()->go_bottom();
    EXPECT_EQ(s().active()->get("Sample").integer(), 40);
    settle();
    EXPECT_FALSE(openers().is_open("zelk_read_reset_logger"));
}

TEST_F(ReadResetLoggerTest, CancelAndLosingTheFocusCloseWithoutAnyTraffic) {
    connect(300);
    logger().clear_wire_log();
    QPointer<ReadResetLoggerWindow> w = open_zelk_read_reset_logger();
    QTest::mouseClick(w->cancel_button(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(w.isNull());
    w = open_zelk_read_reset_logger();
    // The window must be active first, or showing the other one would take no focus from it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The loss of focus arrives through the event loop, and the deletion it causes is deferred
    // again, so each round also settles.
    EXPECT_TRUE(pump_until([&] {
        settle();
        return w.isNull();
    }));
    EXPECT_TRUE(logger().wire_log().received().isEmpty());
    EXPECT_EQ(s().active()->reccount(), 0);
}

// The reader's logger on serial port 1; the port then moved to another logger (serial 4660,
// trip 3) on port 3.
class ReadResetSwappedTest : public ProductionTest {
  protected:
    ReadResetSwappedTest() : ProductionTest(RigKind::Serial) {}
    PortLogger other_{3};
};

TEST_F(ReadResetSwappedTest, AnotherLoggerOnTheMovedPortGivesNoSamples) {
    connect(300);
    // Checked here because ASSERT macros return from the function and cannot be used in a
    // constructor.
    ASSERT_TRUE(other_.started);
    LoggerStore::log_samples(other_.logger, 150, 4660, 3);
    // The record number is kept because the failed read may leave the registry on another record;
    // the serial number is read only after going back to it.
    const qint64 live = connected_recno();
    ASSERT_TRUE(move_serial_port(3));
    other_.logger.clear_wire_log();
    ReadResetLoggerWindow* w = open_zelk_read_reset_logger();
    w->samples_box()->setValue(40);
    EXPECT_FALSE(w->press_ok());
    ASSERT_FALSE(display().boxes.empty());
    EXPECT_EQ(display().boxes.back().title, "Read Reset Logger");
    const QByteArray box = display().boxes.back().text;
    EXPECT_TRUE(box.contains("ZN-5 0004660 Trip 3")) << box.data();
    EXPECT_TRUE(box.contains("ZN-5 0001234 Trip 1")) << box.data();
    // The other logger's configuration may be read, as its identity appears in the message, but a
    // request at or beyond the first data page would mean that its samples were fetched.
    for (const auto& [first, count] : page_requests(other_.logger.wire_log().received()))
        EXPECT_LT(first, Type60Logger::kFirstDataPage);
    EXPECT_EQ(s().active()->reccount(), 0);
    s().tables().go_registry(live);
    EXPECT_EQ(s().master().get("serialnum").text(), "0001234");
    EXPECT_FALSE(publics().comm_port_in_use);

    // Back on its own port the reader reads its logger.
    settle();
    ASSERT_TRUE(move_serial_port(1));
    // A newly opened window has its count back at the maximum, so 40 is set again. Success here
    // shows that the earlier refusal left nothing behind that blocks the right logger.
    w = open_zelk_read_reset_logger();
    w->samples_box()->setValue(40);
    EXPECT_TRUE(w->press_ok()) << publics().errormessage.data();
    EXPECT_EQ(s().active()->reccount(), 40);
}

} // namespace
} // namespace zelk::test
