// Whole sessions with a simulated logger over each transport: read configuration and
// calibration, write them back changed, read again and see the change; real-time read, stop,
// alarm test and reset, serial number. Loggers: a type 60, a type 101 with remote channels and
// an older-generation type 20.
#include "app/publics.h"
#include "command_fixture.h"
#include "link/command.h"
#include "link/page_commands.h"
#include "link/read_commands.h"
#include "link/write_commands.h"
#include "logger_images.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Plays complete sessions in which values make a round trip: they are read into a record, changed
// there, written to the logger and read back into a new record. The new record is what makes the
// last step a proof, since the old one would still hold the values just set. Configuration must be
// read before calibration or any write, because the commands depend on the logger type and
// channels it brings. Each session runs on every transport with the same expectations.
class SessionTest : public ::testing::TestWithParam<RigKind> {
  protected:
    // Stops a test at once if the rig could not start, rather than letting each command fail in
    // turn.
    void SetUp() override { ASSERT_TRUE(app_.started()); }

    sim::SimLogger& logger() { return app_.logger(); }
    Publics& publics() { return app_.publics(); }
    dbf::Table& master() { return app_.table("master"); }
    dbf::Table& submaster() { return app_.table("submaster"); }
    // Gives the stored text unaltered, including any zero bytes that pad it, which is why some
    // comparisons below spell the padding out.
    QByteArray m(const char* name) { return master().get(name).text(); }
    double n(const char* name) { return master().get(name).number(); }
    void set(const char* name, const dbf::Value& v) { ASSERT_TRUE(master().replace(name, v)); }
    // A fresh registry pair, as a new connection makes one.
    void new_record() { ASSERT_TRUE(app_.tables().append_registry()); }
    // Reads the calibration only if the configuration arrived, because the configuration says
    // which channels, and so which pages, there are to read.
    bool read_all() {
        return command(CommandGetConfig, "Downloading Configuration") &&
               command(CommandGetCal, "Downloading Calibration");
    }
    // Counts a byte value in everything the logger has received, not parsed requests. It is right
    // only while no page has been written, since a "D" inside written data would be counted too.
    int requests(char letter) { return int(logger().wire_log().received().count(letter)); }

    CommandApp app_{GetParam()};
};

// Follows one logger through both directions with three changes: a number, a user text and a
// channel name. Configuration fills pages 0 and 1, and calibration page 2 carries channel 1.
TEST_P(SessionTest, Type60ReadWriteChangedAndReadBack) {
    logger().set_page(0, page0(60, 1234, 600, {1, 2, 5}));
    logger().set_page(1, page1("Site A"));
    logger().set_page(2, cal_page("Temperature"));

    ASSERT_TRUE(read_all()) << publics().errormessage.data();
    // Pages 0 and 1 together, twice 256 bytes.
    EXPECT_EQ(publics().configstring.size(), 512);
    EXPECT_EQ(m("logtype"), "60");
    // The serial number is stored as text, filled with zeros to seven digits.
    EXPECT_EQ(m("serialnum"), "0001234");
    EXPECT_EQ(n("period"), 600);
    EXPECT_EQ(m("user"), text("Site A", 60)); // as the logger holds it
    EXPECT_EQ(m("ch1long"), "Temperature");
    EXPECT_EQ(requests('D'), 2); // page 1, then calibration page 2 only
    EXPECT_EQ(publics().errormessage, "Read Calibration Successful");

    set("period", 300);
    set("user", "Site B");
    set("ch1long", "Air Temp");
    ASSERT_TRUE(CommandPutConfig(ConfigSource::Normal)) << publics().errormessage.data();
    EXPECT_EQ(publics().errormessage, "Configuration Successful");
    ASSERT_TRUE(CommandPutCal(2, ConfigSource::Normal)) << publics().errormessage.data();
    EXPECT_EQ(publics().errormessage, "Calibration Successful");
    // The order counts as well: configuration pages first, then the calibration page.
    EXPECT_EQ(logger().pages_written(), (QList<int>{0, 1, 2}));
    EXPECT_FALSE(publics().comm_port_in_use);

    // From here on nothing set above is in the current record, so the values checked below can
    // only have come from the logger.
    new_record();
    ASSERT_TRUE(read_all()) << publics().errormessage.data();
    EXPECT_EQ(n("period"), 300);
    EXPECT_EQ(m("user"), QByteArray("Site B").leftJustified(60, '\0')); // as it was sent
    EXPECT_EQ(m("ch1long"), "Air Temp");
    EXPECT_EQ(m("serialnum"), "0001234"); // the firmware's own bytes stay
}

// Channel 16 is remote, its name travels on page 5 and it is kept in the sub table, while channel
// 1 and the modem strings belong to the main record. The session changes one field in each table
// and checks both after a second read.
TEST_P(SessionTest, Type101WithRemoteChannelsReadsPages2To9AndWritesPage5AndTheModemPage) {
    logger().set_type(101);
    logger().set_has_remote(true);
    logger().set_page(0, page0(101, 77, 60, {1}, {16}));
    logger().set_page(1, page1("Remote site"));
    for (int p = 2; p <= 9; ++p)
        logger().set_page(p, cal_page(p == 5 ? "Bore 16" : "Local"));
    QByteArray modem(256, '\0');
    put(modem, 0, "ATD123");
    // Replaces the calibration page that the loop above put on page 8, which carries the modem
    // strings here.
    logger().set_page(8, modem);

    ASSERT_TRUE(read_all()) << publics().errormessage.data();
    EXPECT_EQ(requests('D'), 1 + 8); // page 1, then eight calibration pages
    EXPECT_EQ(submaster().get("ch16long").text(), "Bore 16");
    EXPECT_EQ(m("alarmdial1"), "ATD123");

    ASSERT_TRUE(submaster().replace("ch16long", "Well 16"));
    set("alarmdial1", "ATD999");
    ASSERT_TRUE(CommandPutCal(5, ConfigSource::Normal)) << publics().errormessage.data();
    ASSERT_TRUE(commandputmodemstrings()) << publics().errormessage.data();
    EXPECT_EQ(publics().errormessage, "Modem String Write Successful");
    // The write adds the two fixed modem commands in the last 16 bytes of the page, the same tail
    // that a blank modem page has, whatever dial strings stand before them.
    EXPECT_EQ(logger().page(8).mid(240, 16), QByteArray("ATQ0\r\0\0\0ATQ1\r\0\0\0", 16));

    new_record();
    ASSERT_TRUE(read_all());
    EXPECT_EQ(submaster().get("ch16long").text(), "Well 16");
    EXPECT_EQ(m("alarmdial1"), "ATD999");

    // Real time: channel 1 and remote channel 16.
    ASSERT_TRUE(command(CommandRead, "Reading Probes")) << publics().errormessage.data();
    // Two bytes for each of the two channels plus 8 further bytes, 12 in all; the three channels
    // of a type 60 in a later test give 14.
    EXPECT_EQ(publics().realtimestring.size(), 2 * 2 + 8);
    EXPECT_TRUE(publics().rt_probe[0]);
    // The array counts from zero, so channel 16 is at index 15.
    EXPECT_TRUE(publics().rt_probe[15]);
    EXPECT_EQ(publics().errormessage, "Probe Download Successful");
}

// The older logger answers with a single image of 109 bytes instead of pages, and a configuration
// write ends by reading that image back and comparing it. Changing the period and one offset
// covers both kinds of write.
TEST_P(SessionTest, OlderType20ReadWriteChangedAndReadBack) {
    logger().set_type(20);
    logger().set_config_image(older_type20_image());

    ASSERT_TRUE(command(CommandGetConfig, "Downloading Configuration"))
        << publics().errormessage.data();
    EXPECT_EQ(publics().configstring.size(), 109);
    EXPECT_EQ(m("logtype"), "20");
    EXPECT_EQ(n("period"), 600);
    // The user text is 60 bytes at image offset 27 and is stored with its padding.
    EXPECT_EQ(m("user"), older_type20_image().mid(27, 60));
    EXPECT_TRUE(m("user").startsWith("Older Site "));
    EXPECT_NEAR(n("ch1caloff"), -0.05, 1e-9);
    EXPECT_EQ(n("totsamples"), 10); // 40 bytes of two 2-byte readings

    set("period", 120);
    set("ch1caloff", 0.25);
    ASSERT_TRUE(CommandPutConfig(ConfigSource::Normal)) << publics().errormessage.data();
    EXPECT_EQ(publics().errormessage, "Readback Verification Successful");
    // The lambda supplies the arguments, since the runner takes a function without any.
    ASSERT_TRUE(
        command([] { return CommandPutCal(0, ConfigSource::Normal); }, "Uploading Calibration"))
        << publics().errormessage.data();
    EXPECT_EQ(publics().errormessage, "Calibration Successful");
    // A freshly programmed logger has used no memory (image bytes 26-27).
    EXPECT_EQ(logger().config_image().mid(25, 2), QByteArray(2, '\0'));
    EXPECT_TRUE(logger().pages_written().isEmpty()); // no paged write reached it

    new_record();
    ASSERT_TRUE(command(CommandGetConfig, "Downloading Configuration"));
    EXPECT_EQ(n("period"), 120);
    EXPECT_NEAR(n("ch1caloff"), 0.25, 1e-9);
    // The write set the memory used to zero, so the 10 samples seen before are gone.
    EXPECT_EQ(n("totsamples"), 0);
}

// The steps share one logger, which has been stopped by the time the alarm commands and the new
// serial number are sent.
TEST_P(SessionTest, RealTimeStopAlarmsAndSerialNumber) {
    logger().set_page(0, page0(60, 1, 600, {1, 2, 5}));
    ASSERT_TRUE(command(CommandGetConfig, "Downloading Configuration"));

    ASSERT_TRUE(command(CommandRead, "Reading Probes")) << publics().errormessage.data();
    EXPECT_EQ(publics().realtimestring.size(), 14);
    // Channels 1, 2 and 5 sit at indexes 0, 1 and 4; the loop also makes sure that the other
    // entries of the 30 stay off.
    for (int c = 0; c < 30; ++c)
        EXPECT_EQ(publics().rt_probe[size_t(c)], c == 0 || c == 1 || c == 4) << c;

    // The program and the simulator each hold their own copy of the guard text. If they differed,
    // the stop below would fail for that reason alone, so this is checked first.
    EXPECT_STREQ(kStopGuard, sim::kDefaultStopGuard);
    logger().clear_wire_log();
    ASSERT_TRUE(command(CommandStop, "Stopping Logger"));
    EXPECT_EQ(publics().errormessage, "Logger Stopped Successful");
    EXPECT_FALSE(logger().logging());
    // A stop is "S", then "T", then the guard text; the logger must have received all of it, in
    // that order.
    EXPECT_TRUE(logger().wire_log().received().endsWith(QByteArray("ST") + kStopGuard));

    ASSERT_TRUE(command(Commandtestalarm, "Testing Alarm"));
    EXPECT_EQ(publics().errormessage, "Logger Test Successful");
    ASSERT_TRUE(command(CommandResetAlarms, "Resetting Alarms"));
    EXPECT_EQ(publics().errormessage, "Logger Alarm Reset Successful");
    EXPECT_EQ(logger().alarm_tests(), 1);
    EXPECT_EQ(logger().alarm_resets(), 1);

    logger().clear_wire_log();
    ASSERT_TRUE(CommandPutNewSerialnum("300")) << publics().errormessage.data();
    EXPECT_EQ(publics().errormessage, "New Serial Number Write Successful");
    // The length of 5 has to be given because the literal contains a zero byte. The number goes
    // low byte first, 0x012C for 300, followed by the complement of the byte sum, 0xFFD2.
    EXPECT_TRUE(logger().wire_log().received().endsWith(QByteArray("N") +
                                                        QByteArray("\x2C\x01\x00\xD2\xFF", 5)));
    EXPECT_EQ(logger().serial_number(), 300u);
    EXPECT_FALSE(publics().comm_port_in_use);
}

// Creates every session once per transport, with the rig's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Rigs, SessionTest,
                         ::testing::Values(RigKind::Serial, RigKind::Tcp, RigKind::Usb),
                         [](const auto& info) { return rig_name(info.param); });

} // namespace
} // namespace zelk::test
