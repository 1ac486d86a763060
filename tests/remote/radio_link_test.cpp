// The radio link against the simulated radio module with the simulated logger behind it:
// Multi Node's command mode ("+++", "ATDT", "ATHP", "ATCN"), Single Node, and the failures.
#include "app/publics.h"
#include "datasets/connection.h"
#include "link/serial_transport.h"
#include "remote/radio_link.h"
#include "remote/radio_programmer.h"
#include "remote_fixture.h"

namespace zelk::test {
namespace {

// Puts a simulated radio module with the logger behind it on the modem port and points the control
// at that same port. The base class owns the module, so radio is only a reference. Tests start in
// Multi Node and switch the mode where they need Single Node.
class RadioLinkTest : public RemoteTest {
  protected:
    RadioLinkTest() : radio(add_radio(radio_guard_prefix())) {
        control.set_port(kModemPort);
        control.set_mode(NodeMode::Multi);
    }

    sim::SimRadio& radio;
    RadioControl control;
};

TEST_F(RadioLinkTest, MultiNodeSetsAddressAndChannelThenReadsTheLogger) {
    control.set_address(4660);
    control.set_channel(7);
    ASSERT_TRUE(control.connect()) << publics().errormessage.data();
    // 4660 is 0x1234, sent as four hex digits, and channel 7 as two. ATCN comes last because it
    // ends command mode; until then the module would not pass data on to the logger.
    EXPECT_EQ(radio.command_lines(), (QByteArrayList{"ATDT1234\r", "ATHP07\r", "ATCN\r"}));
    EXPECT_EQ(radio.address(), 4660);
    EXPECT_EQ(radio.channel(), 7);
    EXPECT_FALSE(radio.command_mode());
    EXPECT_TRUE(publics().sys_connected);
    EXPECT_TRUE(publics().comm_mode_radio);
    EXPECT_TRUE(messages().contains("Connecting to Radio Address 4660..."));
    EXPECT_TRUE(display().wait_windows.contains("Connecting to Radio Address 4660 - Please Wait"));
    EXPECT_TRUE(messages().contains("Connecting to Logger"));
    EXPECT_FALSE(display().wait_open);
    EXPECT_EQ(comm().handshaking(), 2);
    EXPECT_EQ(comm().settings(), "19200,n,8,1");

    control.disconnect_and_finish();
    // Both flags must fall together, or the program would go on treating the link as a radio link
    // after it has ended.
    EXPECT_FALSE(publics().comm_mode_radio);
    EXPECT_FALSE(publics().sys_connected);
}

TEST_F(RadioLinkTest, AddressesAndChannelsInHex) {
    // The cases cover zero padding (1), letters in upper case (43981 is 0xABCD) and the largest
    // number four hex digits can hold (65535).
    const std::pair<qint64, QByteArray> cases[] = {
        {1, "ATDT0001\r"}, {4660, "ATDT1234\r"}, {43981, "ATDTABCD\r"}, {65535, "ATDTFFFF\r"}};
    for (const auto& [address, text] : cases)
        EXPECT_EQ(radio_address_command(address), text);
    EXPECT_EQ(radio_channel_command(7), "ATHP07\r");
    EXPECT_EQ(radio_channel_command(0), "ATHP00\r");
}

TEST_F(RadioLinkTest, AReplyWithoutOkEndsTheSequence) {
    // An echo of the command is three characters without "OK".
    radio.set_command_answer("ATHP", "ATHP07\r");
    // No address is set in this test, so the control's starting address of 1 gives the ATDT0001
    // seen below.
    control.set_channel(7);
    EXPECT_FALSE(control.connect());
    // The sequence stops at the command that failed: ATCN is not sent and the logger is not asked.
    EXPECT_EQ(radio.command_lines(), (QByteArrayList{"ATDT0001\r", "ATHP07\r"}));
    EXPECT_TRUE(messages().contains("Communication with Local Radio Failed"));
    EXPECT_FALSE(publics().sys_connected);
    // A failed Multi Node connect leaves radio mode set, unlike a failed open in Single Node.
    EXPECT_TRUE(publics().comm_mode_radio);
    EXPECT_FALSE(display().wait_open);

    // The next Connect starts again with "+++" and gets through.
    radio.set_command_answer("ATHP", "OK\r");
    EXPECT_TRUE(control.connect());
}

TEST_F(RadioLinkTest, SingleNodeOnlyOpensThePortAndDropsTheLoggerBefore) {
    control.set_mode(NodeMode::Single);
    ASSERT_TRUE(control.connect()) << publics().errormessage.data();
    // Emptied so that "Connection Lost" below can only come from the second connect.
    display().status_texts.clear();
    // Another transport current: the radio's link is the serial port's.
    use_transport(TransportKind::Tcp);
    // The link is still up from the first connect, so this one drops the logger, returns to the
    // serial transport and connects again.
    ASSERT_TRUE(control.connect()) << publics().errormessage.data();
    EXPECT_TRUE(messages().contains("Connection Lost"));
    EXPECT_TRUE(radio.command_lines().isEmpty());
    EXPECT_FALSE(radio.received().contains("+++"));
    EXPECT_EQ(app().transport_kind, TransportKind::Serial);
    EXPECT_TRUE(publics().sys_connected);
}

TEST_F(RadioLinkTest, APortThatDoesNotOpenShowsItsBox) {
    // The port keeps its number but now names a device that does not exist, which makes the open
    // fail.
    link_context().settings.set_comm_device_path(kModemPort, "/nonexistent/radio");
    control.set_mode(NodeMode::Single);
    EXPECT_FALSE(control.connect());
    EXPECT_FALSE(publics().comm_mode_radio);
    ASSERT_FALSE(display().boxes.empty());
    EXPECT_EQ(display().boxes.back().title,
              "Zizizez could not open the selected Serial Communication Port");

    control.set_mode(NodeMode::Multi);
    EXPECT_FALSE(control.connect());
    // The same failure in Multi Node keeps radio mode on, and closing() is what clears it.
    EXPECT_TRUE(publics().comm_mode_radio);
    control.closing();
    EXPECT_FALSE(publics().comm_mode_radio);
}

} // namespace
} // namespace zelk::test
