// The answering and GSM modem set-up against the simulated modem: the three command lists,
// the reset and test of a GSM modem at 9600 and 19200 baud, the "ATI2" search of ports 1 to 4,
// the closing after a Send, and the single commands of "Wavecom Initial Setup".
#include "app/options_model.h"
#include "app/publics.h"
#include "platform/wait.h"
#include "remote/modem_setup.h"
#include "remote_fixture.h"

namespace zelk::test {
namespace {

// Drives the modem set-up against a simulated modem and judges it by the lines that modem
// recorded, with their speed and arrival time, and by the status text, message boxes and stored
// options left behind. Choosing a kind loads its default rows, which may be edited before send()
// passes them down the line. For the Wavecom and Qen-Link kinds a reset and test runs ahead of the
// list and can stop it. The modem is added before its port is chosen, and the port itself is taken
// only when something is sent.
class ModemSetupTest : public RemoteTest {
  protected:
    ModemSetupTest() : modem(add_modem(kModemPort, false)) { setup.choose_port(kModemPort); }

    // Reads the default table rather than setup.rows(), so edits made with set_command() never
    // slip into the expected lines.
    QByteArrayList commands(ModemKind kind) {
        QByteArrayList out;
        for (const SetupRow& r : setup_rows(kind))
            out << r.command;
        return out;
    }

    sim::SimModem& modem;
    RemoteModemSetup setup;
};

TEST_F(ModemSetupTest, SendGoesThroughTheHayesListRowByRow) {
    ASSERT_EQ(setup.rows().size(), 9u);
    EXPECT_EQ(setup.rows()[3].label, "Moden Ignores DTR"); // until a kind is chosen
    setup.choose_kind(ModemKind::Hayes);
    EXPECT_EQ(setup.rows()[3].label, "Modem Ignores DTR");
    // Row numbers start at 0. The spaces around an edited command are dropped before it is sent.
    setup.set_command(4, "  AT&K3  ");
    setup.set_command(5, "");
    ASSERT_TRUE(setup.send());
    QByteArrayList expected = commands(ModemKind::Hayes);
    expected[4] = "AT&K3";
    expected[5] = ""; // an empty box sends a lone carriage return
    EXPECT_EQ(modem.line_texts(), expected);
    // Nine rows give eight gaps, and each must equal the pause exactly, not merely reach it.
    for (qsizetype i = 1; i < modem.lines().size(); ++i)
        EXPECT_EQ(modem.lines()[i].at_ms - modem.lines()[i - 1].at_ms, kRowPauseMs);
    EXPECT_EQ(modem.lines().front().baud, 19200);
    EXPECT_EQ(setup.status(), "Modem Setup");
    EXPECT_TRUE(setup.send_used());

    // Choosing the kind again brings its defaults back over the edits.
    setup.choose_kind(ModemKind::Hayes);
    EXPECT_EQ(setup.rows()[4].command, "AT&K0");
}

TEST_F(ModemSetupTest, TheListsOfTheKinds) {
    EXPECT_EQ(commands(ModemKind::Wavecom), commands(ModemKind::QenLink));
    EXPECT_EQ(commands(ModemKind::Wavecom).size(), 11);
    EXPECT_EQ(commands(ModemKind::DLink).last(), "AT&W0");
    EXPECT_EQ(setup_rows(ModemKind::DLink)[4].sending, "Sending DTE to n,8,1");
    EXPECT_EQ(final_text(ModemKind::QenLink), "Wavecom Modem Setup");
    EXPECT_EQ(final_text(ModemKind::DLink), "D-Link Modem Setup");
    // gsm_name() gives "Wavecom" even for the D-Link kind, while final_text() tells the two apart.
    EXPECT_EQ(gsm_name(ModemKind::DLink), "Wavecom");
}

TEST_F(ModemSetupTest, AGsmModemAnsweringAt19200IsResetThenGetsTheList) {
    modem.set_answer_baud(19200);
    setup.choose_kind(ModemKind::QenLink);
    // Starting from 4 makes the step to 5 visible; 5 is stored once the modem has answered at
    // 19200.
    set_option("baudrate1", 4.0);
    ASSERT_TRUE(setup.send());
    EXPECT_EQ(option_value("baudrate1").toInt(), 5);
    QByteArrayList expected = {"AT&F", "ATZ"};
    expected += commands(ModemKind::QenLink);
    EXPECT_EQ(modem.line_texts(), expected); // nothing of the 9600 attempt was heard
    EXPECT_TRUE(display().boxes.empty());    // no success box from Send
    EXPECT_EQ(setup.status(), "Wavecom Modem Setup");

    // Pressed by hand, success on the 19200 path tells to send the configuration again.
    ASSERT_TRUE(setup.reset_and_test());
    // send() took the same path without a box, so this single one comes from the call made by
    // hand.
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].title, "Qen-Link Testing...");
    EXPECT_EQ(display().boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(display().boxes[0].text,
              "Test OK\r\rQen-Link is responding at 19200\rThe Modem has been reset to Factory "
              "Defaults\r\rResend the Configuration to the Cell Modem\rbefore use");
}

TEST_F(ModemSetupTest, AGsmModemAnsweringAt9600IsMovedTo19200) {
    modem.set_answer_baud(9600);
    setup.choose_kind(ModemKind::Wavecom);
    ASSERT_TRUE(setup.reset_and_test());
    QByteArrayList heard;
    // The speed is joined to each line so that the moment of the change can be seen.
    for (const auto& l : modem.lines())
        heard << l.text + "@" + QByteArray::number(l.baud);
    // AT+IPR=19200 still has to go out at 9600, the speed the modem listens at. The lines after it
    // must use 19200, where AT&W stores the new setting before ATZ resets the modem.
    EXPECT_EQ(heard, (QByteArrayList{"AT&F@9600", "ATZ@9600", "AT+IPR=19200@9600", "AT&W@19200",
                                     "ATZ@19200"}));
    EXPECT_EQ(setup.status(), "Wavecom is responding at 19200");
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].icon, MessageIcon::Warning);
    // After a move from 9600 the box carries a warning icon and just the status text, unlike the
    // longer information box for a modem found at 19200.
    EXPECT_EQ(display().boxes[0].text, "Wavecom is responding at 19200");
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(ModemSetupTest, ASilentGsmModemGetsNothingAndTheLoggerSpeedStays) {
    modem.set_silent(true);
    setup.choose_kind(ModemKind::Wavecom);
    set_option("baudrate1", 4.0);
    // The reset and test fails first, so send() gives up. The box names 19200 because that is the
    // last speed tried.
    EXPECT_FALSE(setup.send());
    EXPECT_TRUE(modem.lines().isEmpty());
    EXPECT_EQ(option_value("baudrate1").toInt(), 4);
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].text, "Wavecom NOT responding at 19200");
    EXPECT_EQ(display().boxes[0].title, "Wavecom Testing...");
    EXPECT_FALSE(publics().comm_port_in_use);

    // A port that does not open: its own box, the speed untouched.
    link_context().settings.set_comm_device_path(kModemPort, "/nonexistent/modem");
    EXPECT_FALSE(setup.reset_and_test());
    EXPECT_EQ(display().boxes.back().text, "Could not Open selected Comm Port");
    // This title is a general one, not the name of the chosen kind as in the box before it.
    EXPECT_EQ(display().boxes.back().title, "GSM Cell Modem Testing...");
    EXPECT_EQ(option_value("baudrate1").toInt(), 4);
}

TEST_F(ModemSetupTest, TheDLinkListSkipsTheResetAndTest) {
    setup.choose_kind(ModemKind::DLink);
    ASSERT_TRUE(setup.send());
    // An exact match with the table shows that nothing went out ahead of the list.
    EXPECT_EQ(modem.line_texts(), commands(ModemKind::DLink));
    EXPECT_EQ(setup.status(), "D-Link Modem Setup");
}

TEST_F(ModemSetupTest, TheSearchTriesPortsOneToFourWithAti2) {
    add_modem(4, false);
    // Ports 2 and 4 both have a modem; the higher one is returned and stored as "modemcommp".
    EXPECT_EQ(setup.auto_seek(), 4);
    EXPECT_EQ(setup.seek_text(1), "Port OK Modem NOT Found>");
    EXPECT_EQ(setup.seek_text(2), "Port OK Modem FOUND");
    EXPECT_EQ(setup.seek_text(3), "Not Available");
    EXPECT_EQ(setup.seek_text(4), "Port OK Modem FOUND");
    EXPECT_EQ(modem.line_texts(), QByteArrayList{"ATI2"});
    EXPECT_EQ(option_value("modemcommp").toLongLong(), 4);
    EXPECT_EQ(comm().port(), kDirectPort);
}

TEST_F(ModemSetupTest, ClosingEndsModemModeOnlyAfterASend) {
    // The flag is set by hand here, so closing() would clear it if it did not first look whether a
    // Send had taken place.
    publics().comm_mode_modem = true;
    setup.closing();
    EXPECT_TRUE(publics().comm_mode_modem);
    EXPECT_EQ(comm().port(), kDirectPort); // where the port choice left it

    // No kind has been chosen, so the initial rows go out. What counts here is that send() moves
    // the connection to the modem's port.
    ASSERT_TRUE(setup.send());
    EXPECT_EQ(comm().port(), kModemPort);
    setup.closing();
    EXPECT_FALSE(publics().comm_mode_modem);
    EXPECT_EQ(comm().port(), kDirectPort);
    EXPECT_TRUE(comm().is_open());
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(ModemSetupTest, WavecomSetupSendsSingleCommandsAtTheChosenSpeed) {
    // The Wavecom functions work on whatever port comm() holds, and choosing a port in the fixture
    // does not move it, so the case switches it by hand.
    comm().close();
    comm().set_port(kModemPort);
    ASSERT_TRUE(wavecom_opening());
    EXPECT_EQ(modem.pty().baud(), 19200);
    ASSERT_TRUE(wavecom_local_speed(true)); // "Local Baud = 11500"
    EXPECT_EQ(modem.pty().baud(), 115200);
    // The button is found by its caption. If no caption matched, nothing would be sent and the
    // last check would fail.
    for (const WavecomButton& b : wavecom_buttons())
        if (b.caption == "Send ATQ0 ATV1 to enable replys") wavecom_send(b);
    // Gives the modem time to take in the button's two commands, which arrive as separate lines.
    zelk::pause(10);
    EXPECT_EQ(modem.line_texts(), (QByteArrayList{"ATQ0", "ATV1"}));
}

} // namespace
} // namespace zelk::test
