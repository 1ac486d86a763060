// The modem window's logic against the simulated modem on a pseudo-terminal, with the
// simulated logger behind it: the dial to a connected, downloaded and saved logger, a carrier
// lost mid-download, the hang-up's guard times, every result word, the phone book's "Before
// ATDT" line, the modem search and the port hand-back.
#include "app/options_model.h"
#include "app/status_message.h"
#include "app/publics.h"
#include "datasets/connection.h"
#include "datasets/logger_download.h"
#include "datasets/save.h"
#include "remote/modem_control.h"
#include "remote/phone_book.h"
#include "remote_fixture.h"

#include <QFileInfo>

namespace zelk::test {
namespace {

class ModemDialTest : public RemoteTest {
  protected:
    ModemDialTest() : modem(add_modem()) {}

    // The dial of `number` from a freshly opened window.
    bool dial(const QByteArray& number = "1234") {
        control = std::make_unique<ModemControl>();
        control->set_number(number);
        return control->dial();
    }
    // Times of the bytes the modem heard, as (byte, ms).
    qint64 time_of(qsizetype index) const { return modem.received()[index].at_ms; }

    sim::SimModem& modem;
    std::unique_ptr<ModemControl> control;
};

TEST_F(ModemDialTest, DialConnectsAndTheLoggerBehindIsDownloadedAndSaved) {
    ASSERT_TRUE(dial()) << control->status().data();
    EXPECT_EQ(control->status(), "Connection Established... CONNECT 19200");
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Pass);
    EXPECT_FALSE(control->connect_enabled());
    EXPECT_TRUE(control->disconnect_enabled());
    EXPECT_TRUE(publics().comm_mode_modem);
    EXPECT_FALSE(publics().comm_mode_modem_connecting);
    EXPECT_EQ(publics().delaybeforecharsend, 0);
    EXPECT_EQ(modem.line_texts(), (QByteArrayList{"ATZ", "ATE0", "ATDT1234,"}));
    EXPECT_EQ(modem.lines().front().baud, 19200);
    EXPECT_EQ(comm().handshaking(), 2);
    EXPECT_EQ(option_value("modemphnum").toByteArray(), "1234");
    EXPECT_TRUE(comm().carrier_detect());

    ConnectionMade();
    ASSERT_TRUE(publics().sys_connected) << publics().errormessage.data();
    ASSERT_TRUE(download_logger().complete()) << publics().errormessage.data();
    ASSERT_TRUE(saveas("DefaultFileName")) << publics().errormessage.data();
    EXPECT_EQ(publics().errormessage, "Save Successful");
    const StoreApp::Rows rows = s().active_rows();
    ASSERT_EQ(rows.sample.size(), 700u);
    EXPECT_EQ(rows.sample.back(), 700);
    EXPECT_TRUE(QFileInfo::exists(publics().full_data_file_name));
    // Over a modem the pages come four to a block.
    int blocks = 0;
    for (const auto& [first, count] : page_requests(logger.wire_log().received())) {
        EXPECT_LE(count, 4) << first;
        ++blocks;
    }
    EXPECT_GE(blocks, 3);
    EXPECT_TRUE(logger.anomalies().isEmpty()) << logger.anomalies().join("; ").toStdString();
}

TEST_F(ModemDialTest, CarrierLostMidDownloadEndsItWithAMessageAndKeepsWhatWasSaved) {
    ASSERT_TRUE(dial());
    ConnectionMade();
    ASSERT_TRUE(publics().sys_connected) << publics().errormessage.data();
    ASSERT_TRUE(download_logger().complete());
    ASSERT_TRUE(saveas("DefaultFileName"));
    const QString saved_file = publics().full_data_file_name;
    const QString saved_log = publics().full_log_file_name;
    const QByteArray saved_bytes = read_bytes(saved_file);
    const QByteArrayList names = s().names();
    const StoreApp::Rows before = s().active_rows();

    Type60Logger::log(logger, 701, 900);
    modem.drop_carrier_after(1500); // the configuration, then part of the first block
    const DownloadOutcome outcome = download_logger();
    EXPECT_EQ(outcome.end, DownloadEnd::NothingArrived);
    EXPECT_TRUE(outcome.connection_lost());
    EXPECT_FALSE(modem.carrier());
    EXPECT_EQ(publics().errormessage, "Connection lost: NO CARRIER");
    EXPECT_TRUE(messages().contains("Connection lost: NO CARRIER"))
        << messages().join(" | ").toStdString();
    // The logger is disconnected at once, and the modem window may dial again.
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_FALSE(publics().comm_mode_modem);
    // Nothing saved is touched, and the dataset keeps its rows.
    EXPECT_EQ(read_bytes(saved_file), saved_bytes);
    EXPECT_TRUE(QFileInfo::exists(saved_log));
    QByteArrayList after = names;
    after.replace(after.indexOf("Connected Logger"), "Disconnected Logger");
    EXPECT_EQ(s().names(), after);
    EXPECT_EQ(s().active_rows(), before);
}

// The carrier line of a port that has one tells a lost call too, where the modem's word does
// not come: the block fails once and the download ends there, with what came kept.
TEST_F(ModemDialTest, ACarrierLineThatDropsEndsTheDownloadAtOnce) {
    // The simulated modem's lines, with the carrier line dropped when the test says so.
    class DroppingLine final : public ModemLines {
      public:
        DroppingLine(sim::SimModem& modem, const CommPort& comm, bool& dropped)
            : lines_(modem, comm, kModemPort), dropped_(dropped) {}
        void set_dtr(bool on) override { lines_.set_dtr(on); }
        bool dsr() override { return lines_.dsr(); }
        bool carrier_detect() override { return !dropped_ && lines_.carrier_detect(); }

      private:
        SimModemLines lines_;
        bool& dropped_;
    };
    ASSERT_TRUE(dial());
    ConnectionMade();
    ASSERT_TRUE(publics().sys_connected) << publics().errormessage.data();
    bool dropped = false;
    comm().set_modem_lines(std::make_shared<DroppingLine>(modem, comm(), dropped));
    // The second block (pages 7-10) comes short while the line drops.
    logger.set_page_fault(7, sim::Misbehaviour::short_reply(100));
    display().on_status = [&dropped](const QByteArray& text) {
        if (text.endsWith("Downloading...72%")) dropped = true;
    };
    logger.clear_wire_log();
    const DownloadOutcome outcome = download_logger();
    display().on_status = {};
    EXPECT_EQ(outcome.end, DownloadEnd::Partial);
    EXPECT_EQ(outcome.lost, "Connection lost: NO CARRIER");
    EXPECT_EQ(page_requests(logger.wire_log().received()),
              (std::vector<std::pair<int, int>>{{1, 1}, {3, 4}, {7, 4}}));
    EXPECT_EQ(s().active_rows().sample.size(), 256u);
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_FALSE(publics().comm_mode_modem);
}

TEST_F(ModemDialTest, HangUpKeepsGuardTimesAroundTheEscapeAndHandsThePortBack) {
    ASSERT_TRUE(dial());
    ASSERT_TRUE(control->hang_up()) << control->status().data();
    EXPECT_EQ(control->status(), "Modem Disconnected");
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Pass);
    EXPECT_EQ(modem.escapes(), 1);
    EXPECT_EQ(modem.hang_ups(), 1);
    EXPECT_FALSE(publics().comm_mode_modem);
    EXPECT_TRUE(control->connect_enabled());
    EXPECT_FALSE(control->disconnect_enabled());
    EXPECT_EQ(publics().delaybeforecharsend, kDelayPerMillisecond);

    const QList<sim::SimModem::Received>& heard = modem.received();
    qsizetype first = -1;
    for (qsizetype i = 0; i + 2 < heard.size(); ++i)
        if (heard[i].byte == '+' && heard[i + 1].byte == '+' && heard[i + 2].byte == '+') {
            first = i;
            break;
        }
    ASSERT_GT(first, 0);
    ASSERT_LT(first + 3, heard.size());
    EXPECT_EQ(heard[first + 3].byte, 'A');
    EXPECT_GE(time_of(first) - time_of(first - 1), 1500);
    EXPECT_GE(time_of(first + 3) - time_of(first + 2), 1500);
    EXPECT_LT(time_of(first + 2) - time_of(first), 1000); // one escape, not three bytes of data
    const QByteArray tail = [&] {
        QByteArray t;
        for (qsizetype i = first + 3; i < heard.size(); ++i)
            t += heard[i].byte;
        return t;
    }();
    EXPECT_EQ(tail, "ATH\r");
    // modemdisconnect: the logger's port at 19200, no handshaking.
    EXPECT_EQ(comm().port(), kDirectPort);
    EXPECT_TRUE(comm().is_open());
    EXPECT_EQ(comm().settings(), "19200,n,8,1");
    EXPECT_EQ(comm().handshaking(), 0);
}

struct WordCase {
    QByteArrayList pieces;
    QByteArray text;
};

TEST_F(ModemDialTest, EveryResultWordButConnectEndsTheDialAsAFailureWithItsText) {
    const WordCase cases[] = {
        {{"\r\nBUSY\r\n"}, "No Connection...Remote Modem Engaged"},
        {{"\r\nNO CARRIER\r\n"}, "Remote Modem reports No Carrier"},
        {{"\r\nNO ANSWER\r\n"}, "Remote Modem did not Answer"},
        {{"\r\nNO DIALTONE\r\n"}, "No Connection...No Dial Tone"},
        {{"\r\nDELAYED 5\r\n"}, "Local Modem reports DELAYED 5"},
        // Table order: BUSY comes before NO CARRIER.
        {{"\r\nNO CARRIER\r\nBUSY\r\n"}, "No Connection...Remote Modem Engaged"},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.pieces.join().toStdString());
        modem.set_dial_answer({c.pieces, 2000, 5});
        publics().revo_module_status = TaskStatus::Waiting;
        EXPECT_FALSE(dial());
        EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
        EXPECT_EQ(publics().revo_message, c.text);
        EXPECT_EQ(control->status(), c.text);
        EXPECT_TRUE(control->connect_enabled());
        EXPECT_FALSE(control->disconnect_enabled());
        EXPECT_TRUE(publics().comm_mode_modem);
        EXPECT_TRUE(publics().comm_mode_modem_connecting);
        EXPECT_EQ(comm().port(), kModemPort);
        EXPECT_FALSE(modem.online());
    }
}

TEST_F(ModemDialTest, AResultInPiecesIsReadWholeAndOnlyOkIsNoResult) {
    // "CONN" and "ECT" 5 ms apart, after the "OK" of the prefix line came alone.
    modem.set_dial_answer({{"\r\nCONN", "ECT 9600\r\n"}, 2000, 5});
    EXPECT_TRUE(dial());
    EXPECT_EQ(control->status(), "Connection Established... CONNECT 9600");

    // A modem that says nothing after the dial command: 60 s, then no result.
    modem.set_dial_answer({{}, 0, 0});
    const qint64 start = clock().elapsed_ms();
    EXPECT_FALSE(dial());
    EXPECT_GE(clock().elapsed_ms() - start, kResultWaitMs);
    EXPECT_TRUE(messages().contains("Remote Modem Did Not Responed"));
    EXPECT_EQ(control->status(), "Connection NOT Negotiated");
    EXPECT_EQ(publics().revo_message, "Connection NOT Negotiated");
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
}

TEST_F(ModemDialTest, TheDialsTextStaysOnTheStatusLineUntilTheOutcome) {
    // The main window's messagetimer: 10 s after its last start it puts back the idle text.
    auto starts = std::make_shared<int>(0);
    display().on_message_timer = [this, starts] {
        clock().schedule(10000, [this, starts, mine = ++*starts] {
            if (mine == *starts) display().set_status_text(idle_status_text());
        });
    };
    modem.set_dial_answer({{}, 0, 0}); // the remote modem never answers
    EXPECT_FALSE(dial());
    display().on_message_timer = nullptr;
    const QByteArrayList shown = messages();
    const qsizetype dialling = shown.lastIndexOf("Connecting to Remote Modem...");
    ASSERT_GE(dialling, 0);
    EXPECT_EQ(shown.mid(dialling + 1, 1), QByteArrayList{"Remote Modem Did Not Responed"})
        << shown.join(" | ").toStdString();
}

TEST_F(ModemDialTest, ASilentOrLowerCaseModemIsNotResponding) {
    modem.set_silent(true);
    EXPECT_FALSE(dial());
    EXPECT_EQ(control->status(), "Modem Not Responding");
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
    EXPECT_TRUE(modem.lines().isEmpty());

    // "ok" does not do for the reset, but does for the hang-up.
    modem.set_silent(false);
    modem.set_ok_word("ok");
    EXPECT_FALSE(dial());
    EXPECT_EQ(control->status(), "Modem Not Responding");
    EXPECT_EQ(modem.line_texts(), QByteArrayList{"ATZ"});
    EXPECT_TRUE(control->hang_up());
    EXPECT_EQ(control->status(), "Modem Disconnected");
}

TEST_F(ModemDialTest, APortThatDoesNotOpenEndsTheDialWithItsBox) {
    link_context().settings.set_comm_device_path(kModemPort, "/nonexistent/modem");
    EXPECT_FALSE(dial());
    ASSERT_FALSE(display().boxes.empty());
    EXPECT_EQ(display().boxes.back().title,
              "Zizizez could not open the selected Serial Communication Port");
    EXPECT_EQ(display().boxes.back().text,
              "The Selected Comm Port is not available on this Computer");
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
    EXPECT_TRUE(publics().comm_mode_modem);

    // Closing the window after it puts the port back on the logger's line.
    control->closing();
    EXPECT_FALSE(publics().comm_mode_modem);
    EXPECT_EQ(comm().port(), kDirectPort);
    EXPECT_TRUE(comm().is_open());
    EXPECT_EQ(comm().settings(), "19200,n,8,1");
    EXPECT_EQ(comm().handshaking(), 0); // no RTS/CTS left on the cable's line
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(ModemDialTest, TheDiagnosticTestOptionsChangeTheLinesAfterTheReset) {
    publics().testoption = 1;
    EXPECT_TRUE(dial());
    ASSERT_FALSE(display().boxes.empty());
    EXPECT_EQ(display().boxes.back().text, "DTR Enabled\rRTS Enabled\rHandshaking = 2");
    EXPECT_EQ(display().boxes.back().icon, MessageIcon::None);

    // 9: no handshaking, RTS and DTR off; a modem that heeds DTR places no call.
    publics().testoption = 9;
    EXPECT_FALSE(dial());
    EXPECT_FALSE(modem.dtr());
    EXPECT_EQ(comm().handshaking(), 0);
    EXPECT_FALSE(comm().rts_enabled());
    EXPECT_EQ(control->status(), "Connection NOT Negotiated");
}

TEST_F(ModemDialTest, SafeModemDialsAt1200) {
    set_option("safemodem", true);
    EXPECT_TRUE(dial());
    EXPECT_EQ(modem.lines().front().baud, 1200);
}

TEST_F(ModemDialTest, ThePhoneBooksBeforeAtdtLineGoesJustBeforeTheDial) {
    const qint64 other = phonebook_new();
    phonebook_set(other, PhoneField::Number, "99");
    phonebook_set(other, PhoneField::BeforeAtdt, "ATX3");
    const qint64 entry = phonebook_new();
    phonebook_set(entry, PhoneField::Number, "1234567");
    // A preset's trailing carriage return: the line ends in two.
    phonebook_set(entry, PhoneField::BeforeAtdt, QByteArray(kPresetV21));

    EXPECT_TRUE(dial("1234")); // the beginning of a longer number will do
    EXPECT_EQ(modem.line_texts(), (QByteArrayList{"ATZ", "ATE0", "AT+ms=10,0", "", "ATDT1234,"}));

    // During a task run the numbers must be equal.
    publics().this_is_a_revo_op = true;
    const qsizetype heard = modem.lines().size();
    EXPECT_TRUE(dial("1234"));
    EXPECT_EQ(modem.line_texts().mid(heard), (QByteArrayList{"ATZ", "ATE0", "ATDT1234,"}));
    publics().this_is_a_revo_op = false;

    // An empty number dials "ATDT," with the first entry's line.
    const qsizetype later = modem.lines().size();
    EXPECT_TRUE(dial(""));
    EXPECT_EQ(modem.line_texts().mid(later), (QByteArrayList{"ATZ", "ATE0", "ATX3", "ATDT,"}));
}

TEST_F(ModemDialTest, TheSearchChoosesTheHighestPortWithAModemAndEndsOnTheLoggersLine) {
    add_modem(5, false);
    ModemControl seeker;
    EXPECT_EQ(seeker.auto_seek(), 5);
    EXPECT_EQ(seeker.port(), 5);
    EXPECT_EQ(option_value("modemcommp").toLongLong(), 5);
    EXPECT_EQ(seeker.seek_text(1), "Port OK Modem NOT Found"); // the direct line says nothing
    EXPECT_EQ(seeker.seek_text(2), "Port OK Modem FOUND");
    EXPECT_EQ(seeker.seek_text(3), "Not Available");
    EXPECT_EQ(seeker.seek_text(5), "Port OK Modem FOUND");
    EXPECT_EQ(comm().port(), kDirectPort);
    EXPECT_TRUE(comm().is_open());
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(publics().sys_status, "Comm Port Setup Successful");
}

TEST_F(ModemDialTest, OpeningTheWindowDuringACallLeavesTheCallUp) {
    ASSERT_TRUE(dial());
    const ModemControl reopened;
    EXPECT_FALSE(reopened.connect_enabled());
    EXPECT_TRUE(reopened.disconnect_enabled());
    EXPECT_TRUE(modem.online());
    EXPECT_EQ(comm().port(), kModemPort);
}

TEST_F(ModemDialTest, ResultWordsAreFoundInTableOrder) {
    EXPECT_EQ(find_result_word("\r\nconnect 2400"), DialResult::Connect);
    EXPECT_EQ(find_result_word("OK\r\n"), DialResult::None);
    EXPECT_EQ(find_result_word("NO DIALTONE BUSY"), DialResult::Busy);
    EXPECT_EQ(find_result_word("DELAYED NO ANSWER"), DialResult::NoAnswer);
}

} // namespace
} // namespace zelk::test
