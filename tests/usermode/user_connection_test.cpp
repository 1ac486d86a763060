// The USER-mode connection page's logic over simulated devices on pseudo-terminals: a logger on
// a cable connected by its port choice (with the USB transport current before), the logger
// seek over two loggers, the telephone modem dialled from the phone book to a connected
// logger, the radio's multi-node connect and its failure, and the kinds that only hide
// controls.
#include "app/options_model.h"
#include "app/publics.h"
#include "datasets/connection.h"
#include "remote/phone_book.h"
#include "sim_tcp_server.h"
#include "user_cable_fixture.h"
#include "usermode/user_connection.h"
#include "usermode/user_mode.h"

namespace zelk::test {
namespace {

// Each test drives one UserConnection, fresh for every test, against simulated devices on numbered
// ports. The devices are added first, since choosing a port with the Direct kind already connects.
// Then come the kind, the port and the action: seek, dial, tcp_press or radio_connect. Results are
// read in two places: the page's own words (outcome, seek_text) and the shared state it leaves in
// the publics flags, the saved options and comm().
class UserConnectionTest : public UserCableTest {
  protected:
    // Element 0 is port 1, so a whole-list comparison also catches a wrong text on a port where
    // nothing was expected.
    QByteArrayList seek_texts() const {
        QByteArrayList out;
        for (qint64 port = 1; port <= kUserPorts; ++port)
            out << page.seek_text(port);
        return out;
    }

    // Built after the base fixture and destroyed before it, so the simulated lines outlive the
    // page that uses them.
    UserConnection page;
};

TEST_F(UserConnectionTest, KindsShowTheirControlsAndPresetTheirSavedPort) {
    struct Case {
        ConnectionKind kind;
        const char* label;
        const char* seek;
        bool phone_book, radio;
    } cases[] = {
        {ConnectionKind::Direct, "Logger Comm Port", kSeekLogger, false, false},
        {ConnectionKind::Modem, "Modem Comm port", kSeekModem, true, false},
        {ConnectionKind::Radio, "Radio Comm Port", nullptr, false, true},
        {ConnectionKind::Tcp, nullptr, nullptr, false, false},
        {ConnectionKind::DirectOld, "Logger Comm port", kSeekLogger, false, false},
        {ConnectionKind::None, nullptr, nullptr, false, false},
    };
    for (const Case& c : cases) {
        const KindLook& l = kind_look(c.kind);
        // A null label is turned into an empty string on both sides, so a kind without a label
        // matches nullptr in the table.
        EXPECT_EQ(QByteArray(l.port_label ? l.port_label : ""), c.label ? c.label : "");
        EXPECT_EQ(QByteArray(l.seek_caption ? l.seek_caption : ""), c.seek ? c.seek : "");
        EXPECT_EQ(l.phone_book, c.phone_book) << l.caption;
        EXPECT_EQ(l.radio, c.radio) << l.caption;
    }
    // The two saved ports differ on purpose: a kind that read the other kind's option would show 6
    // for Direct or 3 for Modem.
    set_option("commport", 3.0);
    set_option("modemcommp", 6.0);
    page.choose_kind(ConnectionKind::Direct);
    EXPECT_EQ(page.port(), 3);
    EXPECT_EQ(comm().port(), 3);
    page.choose_kind(ConnectionKind::Modem);
    EXPECT_EQ(page.port(), 6);
    // The old two-pin kind keeps the selection it finds.
    page.choose_kind(ConnectionKind::DirectOld);
    // Modem left 6 selected; a preset from commport would have brought back 3.
    EXPECT_EQ(page.port(), 6);
    EXPECT_FALSE(publics().sys_connected);
}

TEST_F(UserConnectionTest, ChoosingTheCablePortConnectsTheLoggerThoughUsbWasCurrent) {
    add_cable(3, 4711);
    // Starting on USB makes the later Serial check meaningful: it can only hold if choosing the
    // port switched the transport.
    use_transport(TransportKind::Usb);
    page.choose_kind(ConnectionKind::Direct);
    // There is no separate connect call: with the Direct kind the choice of port makes the
    // connection.
    page.choose_port(3);
    ASSERT_TRUE(publics().sys_connected) << page.outcome().data();
    // The serial number proves which logger answered. It is shown padded to seven digits, so 4711
    // reads 0004711.
    EXPECT_EQ(connected_serial(), "0004711");
    EXPECT_EQ(app().transport_kind, TransportKind::Serial);
    EXPECT_EQ(option_value("commport").toLongLong(), 3);
    EXPECT_TRUE(page.outcome().startsWith("Connected on Comm3")) << page.outcome().data();
    EXPECT_FALSE(publics().comm_mode_modem);
    EXPECT_FALSE(publics().comm_port_in_use);

    // "TCP/IP" and "No Connection" only hide controls: the logger stays connected.
    page.choose_kind(ConnectionKind::Tcp);
    page.choose_kind(ConnectionKind::None);
    EXPECT_TRUE(publics().sys_connected);
}

TEST_F(UserConnectionTest, SeekPicksTheHigherOfTwoLoggersAndConnectsIt) {
    add_cable(3, 3333);
    add_cable(5, 5555);
    use_transport(TransportKind::Usb);
    page.choose_kind(ConnectionKind::Direct);
    page.seek();
    // Entries 2 and 4 are the loggers on ports 3 and 5. Port 1 opens but no logger answers there,
    // which is a different text from a port that is not available.
    EXPECT_EQ(seek_texts(), (QByteArrayList{"OK No Logger Found", "Not Available",
                                            "OK Logger Found", "Not Available", "OK Logger Found",
                                            "Not Available", "Not Available", "Not Available"}));
    // The seek does not settle for its first find: with loggers on 3 and 5 it ends on 5, saves
    // that port and connects it without a choose_port.
    EXPECT_EQ(page.port(), 5);
    EXPECT_EQ(option_value("commport").toLongLong(), 5);
    ASSERT_TRUE(publics().sys_connected) << page.outcome().data();
    EXPECT_EQ(connected_serial(), "0005555");
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(UserConnectionTest, SeekWithoutALoggerSaysSoAndConnectsNothing) {
    page.choose_kind(ConnectionKind::Direct);
    page.seek();
    EXPECT_EQ(page.outcome(), "No Logger Found on Comm1 to Comm8");
    EXPECT_EQ(page.seek_text(1), "OK No Logger Found");
    EXPECT_FALSE(publics().sys_connected);
    // A seek that finds nothing must also leave the port free for the next user of it.
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(UserConnectionTest, ModemSeekSelectsTheHigherOfTwoModems) {
    add_modem(2, false);
    add_modem(4, false);
    page.choose_kind(ConnectionKind::Modem);
    page.seek();
    EXPECT_EQ(page.seek_text(2), "Port OK Modem FOUND");
    EXPECT_EQ(page.seek_text(4), "Port OK Modem FOUND");
    EXPECT_EQ(page.seek_text(3), "Not Available");
    EXPECT_EQ(page.port(), 4);
    // A modem found is saved under modemcommp, not under the commport option that the logger seek
    // writes.
    EXPECT_EQ(option_value("modemcommp").toLongLong(), 4);
    EXPECT_EQ(comm().port(), 4);
    // The seek ends with the chosen modem's port open, ready for a dial.
    EXPECT_TRUE(comm().is_open());
}

TEST_F(UserConnectionTest, DialFromThePhoneBookConnectsTheLoggerBehindTheModem) {
    sim::SimModem& modem = add_modem(kModemPort);
    const qint64 entry = phonebook_new();
    phonebook_set(entry, PhoneField::Name, "River Station");
    // The trailing blanks are deliberate: the number must be dialled and saved without them, as
    // 5551234.
    phonebook_set(entry, PhoneField::Number, "5551234  ");
    phonebook_set(entry, PhoneField::BeforeAtdt, "AT+ms=10,0\r");
    use_transport(TransportKind::Usb);
    page.choose_kind(ConnectionKind::Modem);
    page.choose_port(kModemPort);
    EXPECT_EQ(option_value("modemcommp").toLongLong(), kModemPort);

    // Only the number is passed, yet the entry's own AT+ms command must reach the modem too, so it
    // has to come from the phone book.
    page.dial(phonebook_entry(entry)->number);
    // Order matters here: reset, echo off, the entry's command, then the dial. The empty line
    // follows from the carriage return that the entry's command already carries.
    EXPECT_EQ(modem.line_texts(),
              (QByteArrayList{"ATZ", "ATE0", "AT+ms=10,0", "", "ATDT5551234,"}));
    ASSERT_TRUE(publics().sys_connected) << page.outcome().data();
    EXPECT_EQ(connected_serial(), "0001234");
    EXPECT_TRUE(publics().comm_mode_modem);
    EXPECT_FALSE(publics().comm_mode_modem_connecting);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Pass);
    EXPECT_EQ(option_value("modemphnum").toByteArray(), "5551234");
    // While the call is up the dial is shut, so a second dial cannot be started over it.
    EXPECT_FALSE(page.dial_enabled());
    EXPECT_TRUE(messages().contains("Connection Established... CONNECT 19200"));
    // Coming back to the page must not reopen the port under the call.
    page.apply_kind();
    EXPECT_TRUE(comm().carrier_detect());
}

// The call drops in the middle of the USER mode's download: it ends at once with what came
// saved, says so, and the logger is disconnected, so that it can be dialled again.
TEST_F(UserConnectionTest, ACallLostMidDownloadEndsItAndTheLoggerCanBeDialledAgain) {
    sim::SimModem& modem = add_modem(kModemPort);
    page.choose_kind(ConnectionKind::Modem);
    page.choose_port(kModemPort);
    page.dial("5551234");
    ASSERT_TRUE(publics().sys_connected) << page.outcome().data();
    ASSERT_FALSE(page.dial_enabled());

    // The configuration and the first block (pages 3-6, samples 1-256) come, then the carrier
    // goes inside the second.
    logger.clear_wire_log();
    // Armed only after the connection is made, so the drop falls in the download and not in the
    // dialling.
    modem.drop_carrier_after(2000);
    const QByteArray outcome = user_download();
    EXPECT_FALSE(modem.carrier());
    EXPECT_TRUE(outcome.startsWith("Connection lost: NO CARRIER - Downloaded and Saved as "))
        << outcome.data();
    std::vector<std::pair<int, int>> blocks;
    // Requests below page 3 are not sample blocks, so they are left out of the comparison.
    for (const auto& r : page_requests(logger.wire_log().received()))
        if (r.first >= 3) blocks.push_back(r);
    // Each pair is a first page and a page count: pages 3 to 6, then 7 to 10. There is no third
    // pair, so nothing more is asked for once the carrier is gone.
    EXPECT_EQ(blocks, (std::vector<std::pair<int, int>>{{3, 4}, {7, 4}}));
    ASSERT_FALSE(box_texts().isEmpty());
    // The gap is counted with both ends: 700 - 257 + 1 = 444 samples missing.
    EXPECT_TRUE(box_texts().back().startsWith("Connection lost: NO CARRIER\r\rDownload "
                                              "Incomplete: 444 samples between 257 and 700"))
        << box_texts().back().data();
    // Only the complete first block is kept; whatever arrived of the second before the drop adds
    // no rows.
    EXPECT_EQ(s().active_rows().sample.size(), 256u);
    EXPECT_EQ(s().active_rows().sample.back(), 256);
    // Not connected any more, and the page offers the dial again.
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_EQ(publics().sys_status, "No Logger Connected...");
    EXPECT_FALSE(publics().comm_mode_modem);
    EXPECT_TRUE(page.dial_enabled());

    page.dial("5551234");
    ASSERT_TRUE(publics().sys_connected) << page.outcome().data();
    EXPECT_TRUE(user_download().startsWith("Downloaded and Saved as "));
    // After the second call the dataset is whole: all 700 samples, with the 256 saved earlier not
    // counted twice.
    EXPECT_EQ(s().active_rows().sample.size(), 700u);
}

TEST_F(UserConnectionTest, DialResultWordsEndWithoutALogger) {
    sim::SimModem& modem = add_modem(kModemPort);
    // The modem answers the dial with BUSY, which the page must turn into its own wording and not
    // show raw.
    modem.set_dial_answer({{"\r\nBUSY\r\n"}});
    page.choose_kind(ConnectionKind::Modem);
    page.choose_port(kModemPort);
    page.dial("5551234");
    EXPECT_EQ(page.outcome(), "No Connection...Remote Modem Engaged");
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_TRUE(page.dial_enabled());

    // A number of nothing but blanks counts as no number chosen.
    page.dial("   ");
    EXPECT_EQ(page.outcome(), "Choose a Number from the Phone Book first");
}

TEST_F(UserConnectionTest, TcpConnectReachesTheLoggerAndDisconnectDropsIt) {
    sim::SimTcpServer server(logger);
    ASSERT_TRUE(server.listen()) << server.error_text().toStdString();
    // A mistyped port leaves the logger on its cable connected.
    add_cable(3, 4711);
    page.choose_kind(ConnectionKind::Direct);
    page.choose_port(3);
    ASSERT_TRUE(publics().sys_connected);
    page.choose_kind(ConnectionKind::Tcp);
    // 70000 is above 65535, so the press is refused before the existing cable connection is
    // touched.
    page.tcp_press("127.0.0.1", "70000");
    EXPECT_EQ(page.outcome(), "The Port must be a number from 1 to 65535");
    EXPECT_TRUE(publics().sys_connected);
    const QByteArray port = QByteArray::number(server.port());
    page.tcp_press("127.0.0.1", port);
    ASSERT_TRUE(publics().sys_connected) << page.outcome().data();
    EXPECT_EQ(app().transport_kind, TransportKind::Tcp);
    EXPECT_EQ(page.tcp_caption(), "DisConnect");
    // The same press with the same address now disconnects, because the button works as a toggle
    // on the current link.
    page.tcp_press("127.0.0.1", port);
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_EQ(page.outcome(), "Disconnected from 127.0.0.1:" + port);
}

TEST_F(UserConnectionTest, MultiNodeRadioConnectAddressesTheModuleAndConnects) {
    sim::SimRadio& radio = add_radio(kCableGuard, kModemPort);
    use_transport(TransportKind::Usb);
    page.choose_kind(ConnectionKind::Radio);
    page.choose_port(kModemPort);
    page.set_node_mode(NodeMode::Multi);
    page.set_address(255);
    page.set_channel(7);
    page.radio_connect();
    // The address goes out as four hex digits (255 is 00FF) and the channel as two (7 is 07), with
    // ATCN closing the command sequence.
    EXPECT_EQ(radio.command_lines(), (QByteArrayList{"ATDT00FF\r", "ATHP07\r", "ATCN\r"}));
    ASSERT_TRUE(publics().sys_connected) << page.outcome().data();
    EXPECT_TRUE(publics().comm_mode_radio);
    // The radio connect saves its port in modemcommp, the option the modem kind uses as well.
    EXPECT_EQ(option_value("modemcommp").toLongLong(), kModemPort);

    page.radio_disconnect();
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_FALSE(publics().comm_mode_radio);
    EXPECT_EQ(page.outcome(), "Radio Disconnected");
}

TEST_F(UserConnectionTest, RadioThatDoesNotAnswerOkStopsTheConnect) {
    sim::SimRadio& radio = add_radio(kCableGuard, kModemPort);
    // Only the ATHP command gets a bad answer, so the connect has to check the reply to each step
    // and not just the first.
    radio.set_command_answer("ATHP", "ERROR\r");
    page.choose_kind(ConnectionKind::Radio);
    page.choose_port(kModemPort);
    page.set_node_mode(NodeMode::Multi);
    page.radio_connect();
    EXPECT_EQ(page.outcome(), "Communication with Local Radio Failed");
    EXPECT_FALSE(publics().sys_connected);
}

} // namespace
} // namespace zelk::test
