// The consoles for devices on a serial port of their own, against simulated devices on
// pseudo-terminals: the dodez ivuvuza console (reply lengths, the asleep "?", the paced write
// and its three tries) and the HJ-BE water-level sensor console (exact reply lengths, five
// tries, the millivolt checks, the calibrate enable, the log table), and one exchange at a time.
#include "app/options_model.h"
#include "app/publics.h"
#include "platform/dbf/table.h"
#include "read_only_folder.h"
#include "remote/ff_console.h"
#include "remote/hjbe_console.h"
#include "remote_fixture.h"
#include "sim_flasher.h"
#include "sim_hjbe.h"

#include <QFile>
#include <QFileInfo>

namespace zelk::test {
namespace {

// Runs the two serial consoles against simulated devices that record what they hear. A fixture
// opens the device's pseudo-terminal, makes it a peer of the test clock and maps a comm port
// number to its path, and a console can then reach it through comm(). The flasher console reports
// failures in message boxes, while the HJ-BE console reports progress, replies and failures in its
// panel. Waiting for a reply lets the clock run scheduled actions, which is how the tests try to
// start a second exchange inside the first. Failed tries are provoked through the simulators:
// silence, refusals or replies of another length.
class FfConsoleTest : public RemoteTest {
  protected:
    static constexpr qint64 kFlasherPort = 3;
    // The device path and the option have to be set before the console is built, since its
    // constructor opens the port. The flasher's port comes from the option "comport". The logger's
    // own port is the separate option "commport", spelled with two m's.
    FfConsoleTest() {
        EXPECT_TRUE(flasher.open()) << flasher.pty().error_text().toStdString();
        clock().add_peer(&flasher.pty());
        link_context().settings.set_comm_device_path(kFlasherPort, flasher.slave_path());
        set_option("comport", double(kFlasherPort));
        console = std::make_unique<FfConsole>();
    }
    QByteArray last_box() {
        return display().boxes.empty() ? QByteArray() : display().boxes.back().text;
    }

    sim::SimFlasher flasher{now()};
    // Declared after flasher, so the console is destroyed first, while its device still exists.
    std::unique_ptr<FfConsole> console;
};

TEST_F(FfConsoleTest, TheConsoleOpensItsPortAt9600AndHandsItBack) {
    EXPECT_EQ(console->port(), kFlasherPort);
    EXPECT_EQ(comm().port(), kFlasherPort);
    EXPECT_TRUE(comm().is_open());
    EXPECT_EQ(flasher.pty().baud(), 9600);
    EXPECT_TRUE(comm().dtr_enabled());
    EXPECT_TRUE(comm().rts_enabled());
    // The console borrows the shared comm object, so closing has to put back both the logger's
    // port number and its 19200 setting.
    console->closing();
    EXPECT_EQ(comm().port(), option_value("commport").toLongLong());
    EXPECT_EQ(comm().settings(), "19200,n,8,1");
}

TEST_F(FfConsoleTest, ARepliesLengthDecidesWhetherItIsTaken) {
    EXPECT_FALSE(console->write_enabled());
    struct Case {
        // Replies of 66 to 85 bytes are taken. The cases sit one byte either side of both limits,
        // with an empty reply last. The two good replies come before the last two failures, so the
        // checks after the loop can show what a failed read leaves behind.
        QByteArray reply;
        const char* fault; // nullptr: taken
    } cases[] = {
        {flasher.reading(""), "Error - too short"},                 // 65
        {flasher.reading("\r"), nullptr},                           // 66
        {flasher.reading(QByteArray(20, '-')), nullptr},            // 85
        {flasher.reading(QByteArray(21, '-')), "Error - too long"}, // 86
        {"", "Error - No data received"},
    };
    for (const Case& c : cases) {
        flasher.set_reply(c.reply);
        // Emptied for each case, so that a failure can be checked for exactly one box and a good
        // read for none.
        display().boxes.clear();
        EXPECT_EQ(console->read(), c.fault == nullptr) << c.reply.size();
        if (c.fault) {
            ASSERT_EQ(display().boxes.size(), 1u);
            EXPECT_EQ(last_box(), c.fault);
            EXPECT_EQ(display().boxes.back().title, "");
            EXPECT_EQ(display().boxes.back().icon, MessageIcon::None);
        } else {
            EXPECT_TRUE(display().boxes.empty());
        }
    }
    // Taken once, Write stays on after a later failed read; the boxes keep their values.
    EXPECT_TRUE(console->write_enabled());
    EXPECT_EQ(console->current(), 12.5);
    EXPECT_EQ(console->trigger(1), 20.0);
    EXPECT_EQ(console->trigger(4), 0.0);
}

TEST_F(FfConsoleTest, TheFieldsAreReadFromTheirCharactersFiveToNine) {
    EXPECT_EQ(leading_number(" 12.5"), 12.5);
    EXPECT_EQ(leading_number("-3.2 C"), -3.2);
    // Leading spaces are skipped and reading stops at the first character that cannot continue the
    // number, here the second point. Text without a number in front gives 0.
    EXPECT_EQ(leading_number("  1.2.3"), 1.2);
    EXPECT_EQ(leading_number(" abc"), 0);
    QByteArray reply = flasher.reading();
    // The fields are 13 characters wide and the current temperature comes first, so slot 1 starts
    // at offset 13. Its number begins four characters further on, at offset 17, and takes five. A
    // field that cannot be read becomes 0 and leaves its neighbours as they are.
    reply.replace(13 + 4, 5, "ab   "); // slot 1 has no number
    const FfReading r = parse_ff_reply(reply);
    EXPECT_EQ(r.current, 12.5);
    EXPECT_EQ(r.triggers[0], 0);
    EXPECT_EQ(r.triggers[1], 5.0);
}

TEST_F(FfConsoleTest, AnAsleepFlasherIsAskedAgainButNotForEver) {
    // Two requests are answered with "?" and the third with a reading, which makes three requests
    // for one read.
    flasher.set_asleep(2);
    EXPECT_TRUE(console->read());
    EXPECT_EQ(flasher.requests(), 3);

    // A "?" later in the reply is only a character.
    QByteArray reply = flasher.reading();
    reply[reply.size() - 3] = '?'; // the last character of the fields
    flasher.set_reply(reply);
    EXPECT_TRUE(console->read());
    EXPECT_EQ(flasher.requests(), 4);

    flasher.set_asleep(-1);
    EXPECT_FALSE(console->read());
    // The four requests made so far, then kAsleepAnswers answers of "?" that are put up with, and
    // one more that ends the read. The port must be free again afterwards.
    EXPECT_EQ(flasher.requests(), 4 + kAsleepAnswers + 1);
    EXPECT_TRUE(last_box().startsWith("Error - FF answered \"?\""));
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(FfConsoleTest, AWriteSendsEachSlotPacedAndAReadValueGoesBackAsItCame) {
    // 80 lies above the limit of 70 for typed values. A value that was read is not clamped, so an
    // untouched slot is written back as "80.0".
    flasher.set_trigger(1, 80);
    ASSERT_TRUE(console->read());
    EXPECT_EQ(console->trigger(1), 80.0);
    console->type_trigger(3, 5.5);
    EXPECT_TRUE(console->write());
    const QList<sim::SimFlasher::Line>& lines = flasher.lines();
    ASSERT_EQ(lines.size(), 4);
    const QByteArray values[] = {"80.0", "5.0", "5.5", "0.0"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].slot, i + 1);
        EXPECT_EQ(lines[i].value, values[i]);
        // A pause of 10 ms after the digit, the "=" and each character of the value.
        const QList<qint64>& t = lines[i].times;
        // "80.0" has four characters and gives seven times: the digit, the "=", the four
        // characters and one more that ends the line. The pause is a minimum, so longer gaps pass
        // too.
        ASSERT_EQ(t.size(), values[i].size() + 3);
        for (qsizetype k = 1; k < t.size(); ++k)
            EXPECT_GE(t[k] - t[k - 1], kFfCharPauseMs) << i << " " << k;
    }
    EXPECT_EQ(flasher.trigger(3), 5.5);
    EXPECT_TRUE(display().boxes.empty());

    EXPECT_EQ(clamp_trigger(75), 70);
    EXPECT_EQ(clamp_trigger(-35), -30);
    EXPECT_EQ(trigger_text(-30), "-30.0");
    EXPECT_EQ(trigger_text(70), "70.0");
    // The result tests false here, so 1000 gives no text that could be sent.
    EXPECT_FALSE(trigger_text(1000));
}

TEST_F(FfConsoleTest, ASlotWithoutOkAfterThreeTriesEndsTheWrite) {
    ASSERT_TRUE(console->read());
    for (int slot = 1; slot <= 4; ++slot)
        console->type_trigger(slot, 10.0 * slot);
    // A count of -1 refuses slot 3 for good, and a positive count refuses that many tries.
    flasher.refuse_slot(3, -1);
    EXPECT_FALSE(console->write());
    QList<int> heard;
    for (const auto& line : flasher.lines())
        heard << line.slot;
    // Slot 4 is not attempted once slot 3 has failed. Slots 1 and 2 keep their new values, because
    // nothing is rolled back.
    EXPECT_EQ(heard, (QList<int>{1, 2, 3, 3, 3}));
    EXPECT_EQ(flasher.trigger(1), 10.0);
    EXPECT_EQ(flasher.trigger(2), 20.0);
    EXPECT_EQ(last_box(), "Error - did not get an OK for Temp 3\rAfter three tries");
    EXPECT_EQ(display().boxes.back().title, "Write FF Temperatures Error");
    EXPECT_EQ(display().boxes.back().icon, MessageIcon::Warning);

    // One refusal: the second try gets its OK.
    flasher.refuse_slot(3, 1);
    EXPECT_TRUE(console->write());
}

TEST_F(FfConsoleTest, NoSecondReadStartsWhileOneWaits) {
    // A 66-byte reply is long enough to be taken but shorter than the longest allowed, so the
    // console goes on listening for more until its wait ends. That leaves the port busy when the
    // action at 500 ms runs.
    flasher.set_reply(flasher.reading("\r")); // 66: the read waits its 2 s
    // -1 means the scheduled action has not run, which keeps that apart from a refused read, 0.
    int inner = -1;
    clock().schedule(500, [&] { inner = console->read() ? 1 : 0; }); // an Auto tick
    EXPECT_TRUE(console->read());
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(flasher.requests(), 1);
}

// The sensor's fixture gives the program a temporary folder of its own, where the marker and the
// log table are looked for. Tests build the console themselves, because the marker has to be in
// place beforehand in some of them.
class HjbeConsoleTest : public RemoteTest {
  protected:
    static constexpr qint64 kSensorPort = 4;
    HjbeConsoleTest() {
        EXPECT_TRUE(sensor.open()) << sensor.pty().error_text().toStdString();
        clock().add_peer(&sensor.pty());
        link_context().settings.set_comm_device_path(kSensorPort, sensor.slave_path());
        EXPECT_TRUE(program_.isValid());
        publics().folder_exe = program_.path() + "/";
    }
    // The marker is written before the console is built. The ASSERTs end this helper but not the
    // calling test, which would go on to its next line.
    void open_console(bool diagnostic = false) {
        if (diagnostic) {
            QFile marker(program_.path() + "/diagnostic.on");
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        }
        console = std::make_unique<HjbeConsole>();
        // Hooked up before the port is chosen, so panels can already hold text when a test starts.
        // Tests that count or index panel texts clear it first.
        console->changed = [this] { panels << console->panel(); };
        ASSERT_TRUE(console->choose_port(kSensorPort));
    }
    QString hjbelog() const { return program_.path() + "/hjbelog.dbf"; }

    sim::SimHjbe sensor;
    std::unique_ptr<HjbeConsole> console;
    QByteArrayList panels;

  private:
    QTemporaryDir program_;
};

TEST_F(HjbeConsoleTest, OpeningAndThePortChoice) {
    console = std::make_unique<HjbeConsole>();
    EXPECT_EQ(comm().port(), 1);
    EXPECT_EQ(comm().settings(), "19200,n,8,1");
    EXPECT_TRUE(comm().is_open());
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_FALSE(console->log_offered());

    EXPECT_FALSE(console->choose_port(7)); // nothing there
    EXPECT_EQ(console->panel(), "The Selected Comm Port is not available on this Computer");
    // A port that cannot be opened leaves the in-use flag set, and the next good choice clears it.
    // The refusal is also copied to sys_status.
    EXPECT_TRUE(publics().comm_port_in_use);
    EXPECT_EQ(publics().sys_status, console->panel());

    EXPECT_TRUE(console->choose_port(kSensorPort));
    EXPECT_EQ(console->panel(), "Comm 4 Ready");
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(sensor.pty().baud(), 19200);

    console->closing();
    EXPECT_EQ(comm().port(), option_value("commport").toLongLong());
}

TEST_F(HjbeConsoleTest, EachCommandSendsItsCharactersAndShowsTheReply) {
    open_console();
    struct Case {
        HjbeCommand command;
        QByteArray sent;
        QByteArray progress;
    } cases[] = {
        {HjbeCommand::Read, "R", "Reading HJ-BE"},
        {HjbeCommand::DiagnosticRead, "Z", "Reading HJ-BE"},
        {HjbeCommand::Set250, "S00250", "Setting 250"},
        {HjbeCommand::Set2000, "S02000", "Setting 2000"},
        {HjbeCommand::D2aFull, "F", "Setting D2a to Full for 1 min"},
    };
    for (const Case& c : cases) {
        panels.clear();
        ASSERT_TRUE(console->run(c.command)) << c.sent.data();
        EXPECT_EQ(sensor.commands().last(), c.sent);
        // One text while the command runs and one for the reply.
        ASSERT_EQ(panels.size(), 2);
        EXPECT_EQ(panels[0], c.progress);
        // The table's reply length counts the whole answer. Three characters are cut from the
        // front before it is shown: the echoed letter and its line break, as seen uncut in the
        // Version reply below.
        EXPECT_EQ(panels[1].size(), hjbe_request(c.command).reply - 3);
        EXPECT_FALSE(panels[1].startsWith(c.sent.left(1))); // the echo is dropped
    }
    sensor.set_level_mm(987);
    console->run(HjbeCommand::Read);
    EXPECT_TRUE(console->panel().startsWith("Level 987 mm"));

    // Version: the reply whole, and the panel keeps its text meanwhile.
    panels.clear();
    ASSERT_TRUE(console->run(HjbeCommand::Version));
    EXPECT_EQ(panels.size(), 1);
    EXPECT_TRUE(console->panel().startsWith("V\r\nHJ-BE v2.1"));
    EXPECT_EQ(console->panel().size(), 23);
}

TEST_F(HjbeConsoleTest, TheMillivoltValuesAreCheckedAndTheSpanGoesOutInFourDigits) {
    open_console();
    struct Case {
        HjbeCommand command;
        qint64 value;
        // The number is padded to four digits, so 999 goes out as "O0999". Both ends of each range
        // are accepted and one step outside is refused.
        QByteArray sent; // empty: refused
    } cases[] = {
        {HjbeCommand::OutputSpan, 999, "O0999"}, {HjbeCommand::OutputSpan, 2425, "O2425"},
        {HjbeCommand::OutputSpan, 500, "O0500"}, {HjbeCommand::OutputSpan, 2426, {}},
        {HjbeCommand::OutputSpan, 499, {}},      {HjbeCommand::CalRef, 2300, "K2300"},
        {HjbeCommand::CalRef, 2500, "K2500"},    {HjbeCommand::CalRef, 2299, {}},
        {HjbeCommand::CalRef, 2501, {}},
    };
    for (const Case& c : cases) {
        const qsizetype before = sensor.commands().size();
        console->set_span(c.value);
        // Both values are set to the same number, yet a command checks just the one it sends:
        // CalRef with 2500 passes although 2500 is too high for a span.
        console->set_reference(c.value);
        EXPECT_EQ(console->run(c.command), !c.sent.isEmpty()) << c.value;
        if (c.sent.isEmpty()) {
            // The range check comes before the port is used, so the sensor hears nothing.
            EXPECT_EQ(sensor.commands().size(), before) << c.value;
        } else {
            EXPECT_EQ(sensor.commands().last(), c.sent);
        }
    }
    // 500 was the last span accepted. The refused spans and the CalRef commands after it left the
    // sensor's span alone.
    EXPECT_EQ(sensor.span_mv(), 500);
    console->set_span(2426);
    console->run(HjbeCommand::OutputSpan);
    EXPECT_EQ(console->panel(),
              "Set Span Error\r\nEntered mV value is too high\r\nRange is 500 to 2425");
    console->set_reference(2299);
    console->run(HjbeCommand::CalRef);
    EXPECT_EQ(console->panel(),
              "Cal Ref Error\r\nEntered mV value is too low\r\nRange is 2300 to 2500");
    console->set_reference(2400);
    panels.clear();
    console->run(HjbeCommand::CalRef);
    EXPECT_EQ(panels.front(), "Setting Cal Ref to 2400");
}

TEST_F(HjbeConsoleTest, CalibrateWaitsForBothPoints) {
    open_console();
    EXPECT_FALSE(console->calibrate_enabled());
    // The console itself refuses the command, so the rule does not rest on a disabled button.
    EXPECT_FALSE(console->run(HjbeCommand::Calibrate));
    ASSERT_TRUE(console->run(HjbeCommand::ZeroPoint));
    EXPECT_EQ(console->panel().trimmed(), "Zero Point Set");
    EXPECT_FALSE(console->calibrate_enabled());
    // Five silent answers use up the five tries of the next command. The failed High Point does
    // not count, and the Zero Point set earlier is still remembered when the second attempt
    // succeeds.
    sensor.set_silent(5);
    EXPECT_FALSE(console->run(HjbeCommand::HighPoint));
    EXPECT_FALSE(console->calibrate_enabled());
    ASSERT_TRUE(console->run(HjbeCommand::HighPoint));
    EXPECT_TRUE(console->calibrate_enabled());
    ASSERT_TRUE(console->run(HjbeCommand::Calibrate));
    // A calibration does not use up the two points, so it can be repeated at once.
    ASSERT_TRUE(console->run(HjbeCommand::Calibrate));
    EXPECT_EQ(sensor.calibrations(), 2);
    // The confirmation is the last thing sent, so a Calibrate that stopped at its first command
    // would not pass.
    EXPECT_EQ(sensor.commands().last(), kCalibrateConfirmation);
}

TEST_F(HjbeConsoleTest, AReplyOfTheWrongLengthIsAFailedTry) {
    open_console();
    // The length has to match exactly: one byte too many is refused just like one too few.
    for (int delta : {1, -1}) {
        sensor.set_length_error(delta);
        panels.clear();
        const qsizetype before = sensor.commands().size();
        EXPECT_FALSE(console->run(HjbeCommand::Read)) << delta;
        EXPECT_EQ(sensor.commands().size() - before, kHjbeTries);
        // Seven texts: the progress line at index 0, Retry 1 to 5 at indexes 1 to 5, and the
        // closing message.
        ASSERT_EQ(panels.size(), 1 + kHjbeTries + 1);
        EXPECT_EQ(panels[1], "No response from HJ-BE\r\nRetry 1\r\nPlease wait...");
        EXPECT_EQ(panels[5], "No response from HJ-BE\r\nRetry 5\r\nPlease wait...");
        EXPECT_EQ(console->panel(), "No response from HJ-BE\r\nAfter 5 Attempts");
    }
    sensor.set_length_error(0);
    // Two tries go unanswered and the third succeeds, so the command as a whole succeeds and the
    // port is released.
    sensor.set_silent(2);
    EXPECT_TRUE(console->run(HjbeCommand::Read));
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(HjbeConsoleTest, OverAnotherLinkThanTheSerialPortThePanelSaysWhatToChoose) {
    open_console();
    // Switched after the console has opened its port, so the commands leave by another way and the
    // sensor hears none of them. The usual failure text then gets the explanation added.
    use_transport(TransportKind::Usb); // the start-up default
    EXPECT_FALSE(console->run(HjbeCommand::Read));
    EXPECT_EQ(console->panel(), "No response from HJ-BE\r\nAfter 5 Attempts\r\n"
                                "The commands went over the USB cable, not Comm 4.\r\n"
                                "Choose RS232 in the main window's Connection and press Connect, "
                                "then try again.");
    EXPECT_TRUE(sensor.commands().isEmpty());
}

TEST_F(HjbeConsoleTest, WithoutTheMarkerThereIsNoLog) {
    open_console(false);
    EXPECT_FALSE(console->log_offered());
    // log() checks for the marker itself, before it sends a command or creates the table.
    EXPECT_FALSE(console->log());
    EXPECT_FALSE(QFileInfo::exists(hjbelog()));
    EXPECT_TRUE(sensor.commands().isEmpty());
}

TEST_F(HjbeConsoleTest, TheLogAppendsEachGoodReading) {
    open_console(true);
    ASSERT_TRUE(console->log_offered());
    sensor.set_level_mm(321);
    ASSERT_TRUE(console->log());
    // Silent for all five tries of the next log, so it fails without leaving an empty or repeated
    // row between the two good ones.
    sensor.set_silent(5);
    EXPECT_FALSE(console->log()); // appends nothing
    sensor.set_level_mm(322);
    ASSERT_TRUE(console->log());
    dbf::Table t;
    ASSERT_TRUE(t.open(hjbelog(), dbf::OpenMode::ReadOnly));
    QByteArrayList rows;
    QList<QDateTime> times;
    t.scan([&](const dbf::RecordView& r) {
        // Character fields in a dbf table are padded with spaces, hence the trim. Returning true
        // lets the scan go on to the next record.
        rows << r.value("r").text().trimmed();
        times << r.value("datetime").datetime();
        return true;
    });
    EXPECT_EQ(rows, (QByteArrayList{"Level 321 mm", "Level 322 mm"}));
    ASSERT_EQ(times.size(), 2);
    EXPECT_GT(times[1], times[0]);
}

TEST_F(HjbeConsoleTest, AProgramFolderThatTakesNoNewFilesHasTheLogKeptInTheDataTree) {
    open_console(true);
    // Locked after open_console, which still has to write the marker there. The guard is a named
    // local so that it lasts to the end of the test.
    const ReadOnlyFolder locked(QFileInfo(hjbelog()).absolutePath());
    sensor.set_level_mm(321);
    ASSERT_TRUE(console->log()) << console->panel().constData();
    EXPECT_FALSE(QFileInfo::exists(hjbelog()));
    dbf::Table t;
    // The log falls back to a "program" folder under the data folder, and log() still succeeds.
    ASSERT_TRUE(t.open(publics().folder_data + "program/hjbelog.dbf", dbf::OpenMode::ReadOnly))
        << t.error().toStdString();
    ASSERT_EQ(t.reccount(), 1);
    t.go(1);
    EXPECT_EQ(t.get("r").text().trimmed(), "Level 321 mm");
}

TEST_F(HjbeConsoleTest, NoSecondExchangeStartsWhileOneWaits) {
    open_console(true);
    // Both scheduled calls, at 500 and 600 ms, fall within this first wait.
    sensor.set_silent(1); // the first try waits its 2 s
    bool inner = true;
    clock().schedule(500, [&] { inner = console->log(); }); // the log timer
    // The "or" keeps a true result from the log call, so inner ends false only if both calls were
    // refused.
    clock().schedule(600, [&] { inner = inner || console->run(HjbeCommand::Version); });
    EXPECT_TRUE(console->run(HjbeCommand::Read));
    EXPECT_FALSE(inner);
    // The unanswered first try and its repeat. A further "R" from the log or a Version command
    // would show up here.
    EXPECT_EQ(sensor.commands(), (QByteArrayList{"R", "R"}));
    EXPECT_FALSE(QFileInfo::exists(hjbelog()));
}

} // namespace
} // namespace zelk::test
