// The single commands and their builders on the USB rig (answers at once, manual clock):
// configuration page-0 variants, remote modules and the bus scan, calibration points, page 0
// by "U", the modem page, and the older generation's strings and their read-back.
#include "app/abandon.h"
#include "app/publics.h"
#include "command_fixture.h"
#include "link/checksum.h"
#include "link/command.h"
#include "link/older_commands.h"
#include "link/page_commands.h"
#include "link/read_commands.h"
#include "link/remote_commands.h"
#include "link/write_commands.h"
#include "logger_images.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Calls command functions directly, mostly without the retrying runner, and checks their result,
// the reason left in errormessage and what the simulated logger received or stored. One
// application per test owns the logger, public state, tables and display, so faults, record fields
// and boxes carry over between steps unless a step replaces or clears them. Commands take their
// input from arguments or from table records, so a test fills those and scripts the logger before
// the call. Time runs on a manual clock, which lets waits of seconds pass at once and events be
// scheduled inside them.
class CommandsTest : public ::testing::Test {
  protected:
    sim::SimLogger& logger() { return app_.logger(); }
    Publics& publics() { return app_.publics(); }
    dbf::Table& master() { return app_.table("master"); }
    ManualClock& clock() { return static_cast<ManualClock&>(app_.app().clock()); }
    void set(const char* name, const dbf::Value& v) { ASSERT_TRUE(master().replace(name, v)); }
    // Puts the firmware into byte 1 of page 0 as tenths, so 3.3 becomes 33, and reads the
    // configuration so that later commands can choose their variant by it. Rounding matters
    // because a product just under a whole number would otherwise be cut to the tenth below. A
    // failed ASSERT here leaves only this helper, not the calling test.
    void connect_type60(double firmware) {
        QByteArray p0 = page0(60, 1, 600, {1});
        p0[1] = char(std::lround(firmware * 10));
        logger().set_page(0, p0);
        ASSERT_TRUE(CommandGetConfig());
    }

    CommandApp app_{RigKind::Usb};
};

TEST_F(CommandsTest, Page0IsStartedByARawCOnItsFirmwaresAndByAPingedCOnTheOthers) {
    // "c" then a byte that is not XON: the raw start looks at both, the pinged one at the byte
    // after the echo.
    struct Case {
        double firmware;
        QByteArray reason;
    } cases[] = {{3.3, "Start of Transfer Not Received " + wide10('c')},
                 {1.7, "Start of Transfer Not Received " + wide10('c')},
                 {3.2, "Timeout Before Transfer"},
                 {1.9, "Timeout Before Transfer"}};
    for (const Case& c : cases) {
        connect_type60(c.firmware);
        logger().set_fault('C', sim::Misbehaviour::answer_with("cx", 1));
        EXPECT_FALSE(CommandPutConfig(ConfigSource::Normal)) << c.firmware;
        EXPECT_EQ(publics().errormessage, c.reason) << c.firmware;
        clock().advance(1000); // the logger gives up the half-received page
    }
}

// Page 0 has to be accepted before the fault begins, so the fault is set by the clock and not
// before the call. The expected text is two reasons joined without a space, and the page is
// counted from one in it: page 1 of the logger is "Page 2".
TEST_F(CommandsTest, Page1FailureAfterAGoodPage0NamesThePage1Reason) {
    connect_type60(3.3);
    // During the 0.2 s pause between the pages the logger stops answering "P".
    clock().schedule(100, [this] { logger().set_fault('P', sim::Misbehaviour::silence()); });
    EXPECT_FALSE(CommandPutConfig(ConfigSource::Normal));
    EXPECT_EQ(publics().errormessage,
              "Writing Page 2 Configuration FailedProgram Not Acknowledged");
    // Page 0 stays written although the command as a whole failed; nothing takes it back.
    EXPECT_EQ(logger().pages_written(), QList<int>{0});
}

// The first frame byte holds the channel in its high half and the address in its low half: 15 * 16
// + 2 = 242. Then come the mode, the letter "M" (77) and the value. The four bytes add up to 319,
// and the check is the complement 65535 - 319 = 65216, sent low byte first as 192, 254.
TEST_F(CommandsTest, RemoteStatusRequestIsFramedWithItsCheck) {
    logger().set_type(101);
    sim::SimLogger::RemoteModule module;
    module.status = 266;
    logger().set_remote_module(2, module);
    // The status comes back low byte first, so 266 travels as 10, 1; the same two bytes are summed
    // for the checksum reason below.
    EXPECT_EQ(CommandGetremote(2, 15, 0, "M", 0), 266);
    EXPECT_EQ(publics().errormessage, "Read Remote Probe Successful");
    EXPECT_TRUE(logger().wire_log().received().endsWith("M" + bytes({242, 0, 77, 0, 192, 254})));

    EXPECT_EQ(CommandGetremote(3, 15, 0, "M", 0), kRemoteNoAnswer); // nobody there
    EXPECT_EQ(publics().errormessage, "Data Too Short" + wide10(0));
    logger().set_fault('M', sim::Misbehaviour::bad_checksum(1));
    EXPECT_EQ(CommandGetremote(2, 15, 0, "M", 0), kRemoteNoAnswer);
    // The received sum, one too high, is named first and the computed one second.
    EXPECT_EQ(publics().errormessage, "Checksum Failed " + wide10(checksum16(bytes({10, 1})) + 1) +
                                          " " + wide10(checksum16(bytes({10, 1}))));
    EXPECT_FALSE(publics().comm_port_in_use);
}

// Each argument must fit its single byte in the frame. Address 16 with channel 15 makes 15 * 16 +
// 16 = 256, one too many, although the box shows the two parts as they were passed. The check
// comes before any traffic, and the caller gets the same kRemoteNoAnswer as for a silent module.
TEST_F(CommandsTest, RemoteArgumentsAbove255ShowABoxAndSendNothing) {
    struct Case {
        int address, channel, mode, value;
        QByteArray text;
    } cases[] = {
        {16, 15, 0, 0, "Address + Channel is > 255\rAddress = 16\rChannel = 15"},
        {0, 15, 256, 0, "Remote Mode is > 255"},
        {0, 15, 0, 300, "Change Address is > 255"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the last check speaks of this call alone and not of
        // earlier traffic.
        logger().clear_wire_log();
        EXPECT_EQ(CommandGetremote(c.address, c.channel, c.mode, "E", c.value), kRemoteNoAnswer);
        ASSERT_FALSE(app_.display().boxes.empty());
        EXPECT_EQ(app_.display().boxes.back().text, c.text);
        EXPECT_EQ(app_.display().boxes.back().title, "Remote Error");
        EXPECT_TRUE(logger().wire_log().received().isEmpty());
    }
}

// Modules are indexed from zero but announced from one, so modules 0 and 2 are reported as 1 and
// 3. A status of 0 counts as found; only kRemoteNoAnswer marks an absent module. The progress line
// for module 4 already lists those found before it.
TEST_F(CommandsTest, ScanFindsModulesOneAndThreeAndStopsOnBailOut) {
    logger().set_type(101);
    logger().set_remote_module(0, {});
    logger().set_remote_module(2, {});
    scanremotes();
    EXPECT_EQ(app_.messages().last(), "Remote Modules 1  3  Found");
    EXPECT_TRUE(app_.messages().contains("Scanning for Remote Module: 4   Found 1  3  "));
    EXPECT_EQ(remotestatus()[0], 0);
    EXPECT_EQ(remotestatus()[1], kRemoteNoAnswer);

    // The flag is raised before the scan starts, so the scan must notice it before reaching module
    // 3. It also has to lower the flag itself, or the next scan would stop at once.
    publics().bailoutflag = true;
    scanremotes();
    EXPECT_EQ(app_.messages().last(), "Remote Modules Scan Stopped");
    EXPECT_FALSE(publics().bailoutflag);
    EXPECT_EQ(remotestatus()[2], kRemoteNoAnswer); // declared afresh, not reached
}

// The three arguments are joined with nothing between them: "12", "1" and "23.5" become "12123.5",
// sent after "K" and closed by a carriage return. Success leaves errormessage alone, hence the
// "kept" marker; only a missing acknowledgement overwrites it.
TEST_F(CommandsTest, CalibrationPointGoesOutAsOneLine) {
    publics().errormessage = "kept";
    EXPECT_TRUE(commandsendcalibrationpoints("12", "1", "23.5"));
    EXPECT_TRUE(commandsendcalibrationpoints("3", "R", ""));
    EXPECT_EQ(logger().calibration_points(), (QList<QByteArray>{"12123.5", "3R"}));
    EXPECT_TRUE(logger().wire_log().received().endsWith("K3R\r"));
    EXPECT_EQ(publics().errormessage, "kept");
    logger().set_fault('K', sim::Misbehaviour::silence());
    EXPECT_FALSE(commandsendcalibrationpoints("1", "C", ""));
    EXPECT_EQ(publics().errormessage, "Send Calibration Pointes Not Acknowledged");
    EXPECT_FALSE(publics().comm_port_in_use);
}

// The reply keeps three bytes after the 256 of the page, which gives 259. The echo is dropped, so
// index 0 is already the logger type and page offsets can be used unchanged. An older logger
// answers "U" with 109 bytes, which is refused as too short and returns an empty optional.
TEST_F(CommandsTest, Page0WithUIsTheWholeReplyAndOlderLoggersAreTooShort) {
    QByteArray p0 = page0(60, 1, 600, {1});
    p0[123] = char(0x34);
    logger().set_page(0, p0);
    const std::optional<QByteArray> got = getpage0_with_U();
    // Has to stop the test when empty, because the lines below dereference the optional.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), 259);
    EXPECT_EQ(got->at(0), char(60));
    EXPECT_EQ(got->mid(123, 2), p0.mid(123, 2)); // the battery reading

    logger().set_type(20);
    logger().set_config_image(older_type20_image());
    EXPECT_FALSE(getpage0_with_U());
    EXPECT_EQ(publics().errormessage, "Data Too Short" + wide10(109));
}

TEST_F(CommandsTest, BlankModemPageHoldsOnlyTheTwoModemCommands) {
    const QByteArray page = blank_modem_page();
    ASSERT_EQ(page.size(), 256);
    EXPECT_EQ(page.left(240), QByteArray(240, '\0'));
    // The explicit length of 16 is needed because the literal holds zero bytes: each command takes
    // five characters and three zeros, twice eight in all. Without it the array would end at the
    // first zero.
    EXPECT_EQ(page.mid(240), QByteArray("ATQ0\r\0\0\0ATQ1\r\0\0\0", 16));
    logger().set_type(101);
    ASSERT_TRUE(commandputblankmodemstring()) << publics().errormessage.data();
    EXPECT_EQ(logger().page(8), page);
}

// "zfq" passes although a stray byte follows the "f", so only the bytes needed for the verdict are
// judged. With the echo alone the reasons differ: the alarm reset names no byte, while the stop
// names the echoed "s".
TEST_F(CommandsTest, ShortLetterCommandsJudgeTheirFirstReplyBytes) {
    struct Case {
        char letter;
        QByteArray answer; // the whole exchange, echo included
        bool (*run)();
        bool ok;
        QByteArray reason;
    } cases[] = {
        {'Z', "zfq", CommandResetAlarms, true, "Logger Alarm Reset Successful"},
        {'Z', "z", CommandResetAlarms, false, "Logger Alarm Reset Failed "},
        {'T', "tg", Commandtestalarm, false, "Logger Test Failed g"},
        {'S', "s", CommandStop, false, "Logger Stopped Failed s"},
    };
    for (const Case& c : cases) {
        logger().set_fault(c.letter, sim::Misbehaviour::answer_with(c.answer, 1));
        EXPECT_EQ(c.run(), c.ok) << c.answer.data();
        EXPECT_EQ(publics().errormessage, c.reason);
        clock().advance(1000); // a stop left waiting for its guard gives up
    }
}

// 300 is 44 + 1 * 256, sent as 44, 1, 0. Its bytes add up to 45, and the complement 65490 follows
// as 210, 255. In the checksum reason the first line lists what the logger answered, with its sum
// one too high at 211, and the second line lists the five bytes that were sent.
TEST_F(CommandsTest, SerialNumberFailuresListTheBytes) {
    logger().set_fault('N', sim::Misbehaviour::bad_checksum(1));
    EXPECT_FALSE(CommandPutNewSerialnum("300"));
    EXPECT_EQ(publics().errormessage, "Checksum Failed\r211, 255, 13, \r44, 1, 0, 210, 255, ");
    logger().set_fault('N', sim::Misbehaviour::short_reply(2, 1));
    EXPECT_FALSE(CommandPutNewSerialnum("300"));
    EXPECT_EQ(publics().errormessage, "Checksum not received ~ Block length=" + wide10(1));
    logger().set_fault('N', sim::Misbehaviour::silence(3));
    EXPECT_FALSE(CommandPutNewSerialnum("300"));
    EXPECT_EQ(publics().errormessage, "New Serial Number Write  Not Acknowledged");
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(CommandsTest, FactoryCalibrationPagesOfRemoteChannelsComeFromTheSyncedSubRecord) {
    dbf::Table& freset = app_.table("freset");
    dbf::Table& subfreset = app_.table("subfreset");
    // "B" is appended first, so a lookup that simply took the first sub-record would yield "Remote
    // B" and fail.
    for (const char* sync : {"B", "A"}) {
        ASSERT_TRUE(subfreset.append_blank());
        ASSERT_TRUE(subfreset.replace("sync", sync));
        ASSERT_TRUE(subfreset.replace("ch16long", QByteArray("Remote ") + sync));
    }
    ASSERT_TRUE(freset.append_blank());
    ASSERT_TRUE(freset.replace("logtype", 101));
    ASSERT_TRUE(freset.replace("sync", "A"));
    ASSERT_TRUE(freset.replace("ch1long", "Factory 1"));
    // Page 5 belongs to channel 16, whose name lives in the sub-record with the same sync value as
    // the factory record. Page 2 is channel 1 and comes from the factory record itself. Names are
    // padded with spaces to 16 characters.
    EXPECT_EQ(loadcalpage(5, ConfigSource::Reset).left(16), "Remote A        ");
    EXPECT_EQ(loadcalpage(2, ConfigSource::Reset).left(16), "Factory 1       ");
    const QByteArray page = loadcalpage(2, ConfigSource::Normal);
    ASSERT_EQ(page.size(), 256);
    EXPECT_EQ(page.at(255), '\0');
}

// --- The older generation ------------------------------------------------------------------

TEST_F(CommandsTest, OlderConfigurationStringCarriesTheProgrammingTimeAndNoMemoryUsed) {
    set("logtype", 20);
    set("trips", 4);
    set("period", 600);
    set("ch1modes", 129);
    set("ch2modes", 129);
    set("lastprog", QDateTime(QDate(2024, 3, 7), QTime(13, 5, 9), Qt::UTC));
    set("user", "ID");
    // The string holds 22 bytes of settings followed by 60 of user text, 82 in all. In the
    // logger's image it starts at offset 5, so the trip count at 0 here is image byte 5 and the
    // user text at 22 is image byte 27.
    const QByteArray s = makeVr2configstring();
    ASSERT_EQ(s.size(), 82);
    EXPECT_EQ(s.at(0), char(4));
    EXPECT_EQ(s.at(2), char(27)); // both channels of type 20
    // Day, month, century, year of the century, hour, minute and second, each as a plain binary
    // byte: 7 March 2024, 13:05:09.
    EXPECT_EQ(s.mid(11, 7), bytes({7, 3, 20, 24, 13, 5, 9}));
    // The period goes high byte first, 2 * 256 + 88 = 600, unlike the serial number, which goes
    // low byte first.
    EXPECT_EQ(s.mid(18, 2), bytes({2, 88}));
    EXPECT_EQ(s.mid(20, 2), QByteArray(2, '\0'));
    EXPECT_EQ(s.mid(22), QByteArray("ID").leftJustified(60, '\0')); // the user text as stored
}

// For type 17 the offset is sent in hundredths, with 128 added for a negative one: 0.05 gives 5
// and -0.05 gives 128 + 5 = 133. A gain of 1 is encoded by type: 0 for type 12, but 100 for type
// 15.
TEST_F(CommandsTest, OlderCalibrationValuesByType) {
    struct Case {
        int type;
        std::initializer_list<std::pair<const char*, double>> fields;
        QByteArray expected; // the first bytes of the string
    } cases[] = {
        {17, {{"ch1caloff", -0.05}}, bytes({133})},
        {17, {{"ch1caloff", 0.05}}, bytes({5})},
        {17, {{"ch1caloff", 1.27}}, bytes({127})},
        {17, {{"ch1caloff", 1.5}}, bytes({150})},
        {12, {{"ch1caloff", 0}, {"ch2calgain", 1}, {"ch2caloff", 0}}, bytes({0, 0, 0})},
        {15, {{"ch1caloff", 0}, {"ch2calgain", 1}}, bytes({0, 100, 0})},
        {19,
         {{"ch1caloff", -5}, {"ch1calgain", 1}, {"ch1scloff", 0}, {"ch1sclgain", 1}},
         bytes({128, 4, 0, 0})},
    };
    // All cases share one master record, so fields set by an earlier case remain. The type 15 row,
    // for instance, still finds the ch2caloff of 0 that the type 12 row stored.
    for (const Case& c : cases) {
        for (const auto& [name, value] : c.fields)
            set(name, value);
        const QByteArray s = makecalstring(c.type, master());
        EXPECT_EQ(s.size(), c.type >= 17 ? 16 : 6) << c.type;
        EXPECT_EQ(s.left(c.expected.size()), c.expected) << c.type;
        if (c.type == 19) {
            // A scale offset of zero is not sent as zeros but as 64, 0, 0, whereas a gain of 1 is
            // sent as three zeros.
            EXPECT_EQ(s.mid(10, 3), bytes({64, 0, 0})); // scale offset 0
            EXPECT_EQ(s.mid(13, 3), bytes({0, 0, 0}));  // scale gain 1
        }
    }
}

// Both values lie one hundredth past the limit. 2.56 would need 256, more than a byte holds, and
// -1.28 would need a magnitude of 128, which leaves no room for the sign. The throw happens while
// the string is built, before anything is sent.
TEST_F(CommandsTest, OlderCalibrationOutsideItsLimitsAbandonsBeforeSending) {
    for (double offset : {2.56, -1.28}) {
        set("ch1caloff", offset);
        logger().clear_wire_log();
        EXPECT_THROW(makecalstring(17, master()), AbandonAction) << offset;
        EXPECT_EQ(app_.display().boxes.back().title, "Calibration Error");
    }
    // The master record still holds the offset -1.28 from the last pass of the loop, and that is
    // what makes the upload below throw.
    logger().set_type(17);
    set("logtype", 17);
    // Run through the runner to show that it lets AbandonAction pass to the caller and that the
    // port is not left marked as in use.
    EXPECT_THROW(command([] { return CommandPutCal(0, ConfigSource::Normal); }, "Uploading"),
                 AbandonAction);
    EXPECT_TRUE(logger().wire_log().received().isEmpty());
    EXPECT_FALSE(publics().comm_port_in_use);
}

// The logger type decides the route, not the page argument: page 2 is asked for, yet a type 12
// gets the older write and no paged one. The offset 0.05 from the factory record arrives as 5 at
// image offset 87, straight after the user text, followed by the rest of the six bytes.
TEST_F(CommandsTest, OlderResetCalibrationTakesTheOlderWriteFromTheFactoryRecord) {
    logger().set_type(12);
    set("logtype", 12);
    dbf::Table& freset = app_.table("freset");
    ASSERT_TRUE(freset.append_blank());
    ASSERT_TRUE(freset.replace("logtype", 12));
    ASSERT_TRUE(freset.replace("ch1caloff", 0.05));
    ASSERT_TRUE(freset.replace("ch2calgain", 1));
    EXPECT_TRUE(CommandPutCal(2, ConfigSource::Reset)) << publics().errormessage.data();
    EXPECT_EQ(publics().errormessage, "Calibration Successful");
    EXPECT_EQ(logger().config_image().mid(87, 6), bytes({5, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(logger().pages_written().isEmpty());
}

TEST_F(CommandsTest, OlderConfigurationWriteTakesOver8SecondsAndVerifiesTheReadBack) {
    logger().set_type(20);
    logger().set_config_image(older_type20_image());
    ASSERT_TRUE(CommandGetConfig());
    // Measured on the manual clock, so the 8.2 seconds are simulated and the test does not wait
    // for them.
    const qint64 start = clock().elapsed_ms();
    ASSERT_TRUE(CommandPutConfig(ConfigSource::Normal)) << publics().errormessage.data();
    EXPECT_GT(clock().elapsed_ms() - start, 8200);

    // A logger that kept another trip count.
    QByteArray image = logger().config_image();
    // Image byte 5 is the trip count, the first byte of the configuration string.
    image[5] = char(image[5] + 1);
    // The 8-bit check over the first 107 bytes is computed again for the altered image. Otherwise
    // the reply would be refused for its checksum, and the comparison of the trip count would
    // never be reached.
    logger().set_fault('U', sim::Misbehaviour::answer_with("u" + image.left(107) +
                                                           char(checksum8(image.left(107))) +
                                                           image.right(1)));
    EXPECT_FALSE(CommandPutConfig(ConfigSource::Normal));
    EXPECT_EQ(publics().errormessage, "Readback Verification Failed");
    // The box text names the field that differed, while its title repeats the general reason from
    // errormessage.
    EXPECT_EQ(app_.display().boxes.back().text, "Trip Verification Failed");
    EXPECT_EQ(app_.display().boxes.back().title, "Readback Verification Failed");
}

} // namespace
} // namespace zelk::test
