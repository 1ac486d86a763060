// Faults the link must survive, each injected into the simulated logger over each transport:
// no answer, a short reply, a bad checksum, a link dropped in mid-page, the handheld
// transporter's 254. Each ends with its reason and leaves the registry record as it was.
#include "app/abandon.h"
#include "app/publics.h"
#include "command_fixture.h"
#include "link/checksum.h"
#include "link/command.h"
#include "link/read_commands.h"
#include "logger_images.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Injects a fault into a logger that has just been read successfully and checks the reason, the
// status lines and that the stored record has not changed. The fixture first fills the record with
// "Before" values, then puts "After" on some of the logger's pages and takes a snapshot, so a
// later read that stored anything from them would show as a difference. Commands run either alone,
// which shows one try, or through the runner, which makes three. A snapshot is the text of every
// field of a table's current record, in field order.
QByteArrayList record_snapshot(dbf::Table& table) {
    QByteArrayList out;
    for (int i = 0; i < table.field_count(); ++i)
        out << table.get(i).text();
    return out;
}

// Runs each test once per transport. The expectations are the same for all three except where a
// dropped link is reported differently.
class FaultTest : public ::testing::TestWithParam<RigKind> {
  protected:
    // The order matters: both reads must succeed with the "Before" pages, then the pages change,
    // and only then is the snapshot taken. Clearing the status texts and boxes last lets the tests
    // count only what their own commands show.
    void SetUp() override {
        ASSERT_TRUE(app_.started());
        logger().set_type(101);
        logger().set_page(0, page0(101, 5, 60, {1, 2}));
        logger().set_page(1, page1("Before"));
        for (int p = 2; p <= 4; ++p)
            logger().set_page(p, cal_page("Before"));
        ASSERT_TRUE(command(CommandGetConfig, "Downloading Configuration"));
        ASSERT_TRUE(command(CommandGetCal, "Downloading Calibration"));
        // The logger changes, so a read that got through would show.
        logger().set_page(1, page1("After"));
        logger().set_page(2, cal_page("After"));
        before_ = snapshot();
        app_.display().status_texts.clear();
        app_.display().boxes.clear();
    }
    // Joins the main and the sub record, since channel data is divided between the two tables.
    QByteArrayList snapshot() {
        return record_snapshot(app_.table("master")) + record_snapshot(app_.table("submaster"));
    }
    // Builds the five status lines of a run that fails for good: the bare message, one "...Retry"
    // line for each of the three failed tries with its number and reason, and a closing line with
    // message and reason.
    QByteArrayList retry_lines(const QByteArray& message, const QByteArray& reason) {
        QByteArrayList lines{message};
        for (int t = 1; t <= 3; ++t)
            lines << message + "...Retry  " + QByteArray::number(t) + " ~ " + reason;
        lines << message + " " + reason;
        return lines;
    }
    sim::SimLogger& logger() { return app_.logger(); }
    Publics& publics() { return app_.publics(); }

    CommandApp app_{GetParam()};
    // What the record held after the good reads; every test that checks the record compares
    // against it.
    QByteArrayList before_;
};

// The cases fail at different depths: at connecting, at the "U" request, in its data, in its
// checksum, at page 1 and in a calibration page. All of them must end in the same five lines, with
// the port released and the record untouched.
TEST_P(FaultTest, RunnerRetriesEachFaultThreeTimesAndReportsItsReason) {
    // Summed over page 0, the page that "U" returns. The configuration reason names this computed
    // sum first and the received one, which is higher by one, second.
    const quint16 page1_sum = checksum16(logger().page(0));
    struct Case {
        const char* name;
        char letter; // 0: every exchange
        sim::Misbehaviour fault;
        bool (*run)();
        QByteArray message;
        QByteArray reason;
    } cases[] = {
        {"no answer", 0, sim::Misbehaviour::silence(), CommandGetConfig,
         "Downloading Configuration", "Connection Not Acknowledged"},
        {"U not echoed", 'U', sim::Misbehaviour::silence(), CommandGetConfig,
         "Downloading Configuration", "Read Config Not Acknowledged"},
        {"short configuration", 'U', sim::Misbehaviour::short_reply(100), CommandGetConfig,
         "Downloading Configuration", "ConFig Data Too Short"},
        {"bad configuration checksum", 'U', sim::Misbehaviour::bad_checksum(), CommandGetConfig,
         "Downloading Configuration",
         "Checksum Failed" + wide10(page1_sum) + wide10(quint16(page1_sum + 1))},
        {"short page 1", 'D', sim::Misbehaviour::short_reply(200), CommandGetConfig,
         "Downloading Configuration", "Read Configuration Failed"},
        {"short calibration page", 'D', sim::Misbehaviour::short_reply(200), CommandGetCal,
         "Downloading Calibration", "Data Too Short" + wide10(200)},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure message, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        // A fault set without a count lasts through all three tries, so it must be removed before
        // the next case or it would mask that one.
        logger().clear_faults();
        // A letter limits the fault to one request, so the exchanges before it still work; 0 makes
        // every exchange fail, which already stops the connection.
        if (c.letter)
            logger().set_fault(c.letter, c.fault);
        else
            logger().set_global_fault(c.fault);
        app_.display().status_texts.clear();
        EXPECT_FALSE(command(c.run, c.message));
        EXPECT_EQ(app_.messages(), retry_lines(c.message, c.reason));
        EXPECT_EQ(publics().errormessage, c.reason);
        EXPECT_FALSE(publics().comm_port_in_use);
        // Pages 1 and 2 now say "After", so a field taken from a short or damaged page would
        // differ from the snapshot.
        EXPECT_EQ(snapshot(), before_);
    }
}

// Called without the runner, so one bad answer is enough and the reason is that of a single try.
// Here the received sum comes first and the computed one second, the reverse of the
// configuration's reason.
TEST_P(FaultTest, BadCalibrationChecksumNamesBothSums) {
    logger().set_fault('D', sim::Misbehaviour::bad_checksum(1));
    EXPECT_FALSE(CommandGetCal());
    // Page 2 is the first calibration page to be read. The sum is 16 bits wide, and adding 1
    // widens it to int, so the cast below is needed to wrap 65535 round to 0 as the logger's field
    // would.
    const quint16 right = checksum16(logger().page(2));
    EXPECT_EQ(publics().errormessage,
              "Checksum Failed " + wide10(quint16(right + 1)) + " " + wide10(right) + " GetCal");
    EXPECT_EQ(snapshot(), before_);
}

// The same break has two outcomes. USB throws, while on serial and TCP it looks like a logger that
// stopped talking, so the command returns false and reports the 100 bytes that did arrive. In both
// cases the port must be released and the partial page discarded.
TEST_P(FaultTest, LinkDroppedInMidPage) {
    logger().set_fault('D', sim::Misbehaviour::drop_link_after(100, 1));
    if (GetParam() == RigKind::Usb) {
        // A pulled cable abandons the whole action.
        EXPECT_THROW(CommandGetCal(), AbandonAction);
    } else {
        EXPECT_FALSE(CommandGetCal());
        EXPECT_EQ(publics().errormessage, "Data Too Short" + wide10(100));
    }
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(snapshot(), before_);
}

// A transporter is not a fault to retry: the exception passes through the runner at the first try.
// That is why the hook runs once, the step after the command is never reached and only the opening
// status line appears.
TEST_P(FaultTest, TransporterAnswerAbandonsTheAction) {
    int found = 0;
    // Replaces the application's own reaction with a counter, so the test can tell one detection
    // from several.
    link_context().hooks.foundpalm = [&found] { ++found; };
    logger().set_fault('U', sim::Misbehaviour::transporter(1));
    bool next_step = false;
    EXPECT_THROW(
        {
            command(CommandGetConfig, "Downloading Configuration");
            next_step = true;
        },
        AbandonAction);
    EXPECT_FALSE(next_step);
    EXPECT_EQ(found, 1);
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(app_.messages(), QByteArrayList{"Downloading Configuration"}); // no final line
    EXPECT_EQ(snapshot(), before_);
}

// The box comes from the command itself and not from the runner, so three tries show three boxes.
TEST_P(FaultTest, RealTimeChecksumFailureShowsItsBoxAtEveryTry) {
    logger().set_realtime_body(sim::SimLogger::realtime_body(7, {100, 200}, 0));
    logger().set_fault('R', sim::Misbehaviour::bad_checksum());
    EXPECT_FALSE(command(CommandRead, "Reading Probes"));
    // Must stop the test on a wrong count, because the next line indexes the first box.
    ASSERT_EQ(app_.display().boxes.size(), 3u);
    EXPECT_TRUE(app_.display().boxes[0].text.startsWith("Checksum Failed    "));
    EXPECT_TRUE(publics().errormessage.startsWith("Checksum Failed" + wide10(1) + " "));
}

// Makes one set of tests per transport and names each after its rig, so a failure shows which link
// it happened on.
INSTANTIATE_TEST_SUITE_P(Rigs, FaultTest,
                         ::testing::Values(RigKind::Serial, RigKind::Tcp, RigKind::Usb),
                         [](const auto& info) { return rig_name(info.param); });

// Answers to "U" that are no logger of ours, on the USB rig.
class OddLoggerTest : public ::testing::Test {
  protected:
    CommandApp app_{RigKind::Usb};
};

// The answers are given in turn to one application, so what it remembers from an earlier answer
// still counts in the next. None of them may alter the master record, which is compared once at
// the end.
TEST_F(OddLoggerTest, UnsupportedDamagedUnknownAndBootLoaderAnswers) {
    sim::SimLogger& logger = app_.logger();
    RecordingDisplay& display = app_.display();
    const QByteArrayList before = record_snapshot(app_.table("master"));

    // Type below 8 (and no answer at all): the box once per run.
    logger.set_fault('U', sim::Misbehaviour::answer_with(QByteArray("u\x05", 2)));
    EXPECT_FALSE(command(CommandGetConfig, "Downloading Configuration"));
    logger.set_fault('U', sim::Misbehaviour::answer_with("u"));
    EXPECT_FALSE(command(CommandGetConfig, "Downloading Configuration"));
    // Two full runs, each with its retries, give one box between them: the memory that it was
    // shown outlasts a single command.
    ASSERT_EQ(display.boxes.size(), 1u);
    EXPECT_EQ(display.boxes[0].title, "Logger Type");
    EXPECT_EQ(app_.publics().errormessage, "ConFig Data Too Short");

    // Type 255: the box at every try.
    display.boxes.clear();
    // The byte after the echo is the logger type, here 0xFF for 255. Unlike the low types, this
    // one is reported anew at each of the three tries.
    logger.set_fault('U', sim::Misbehaviour::answer_with(QByteArray("u\xFF", 2)));
    EXPECT_FALSE(command(CommandGetConfig, "Downloading Configuration"));
    ASSERT_EQ(display.boxes.size(), 3u);
    EXPECT_EQ(display.boxes[0].title, "Logger Type Critical Error");
    EXPECT_TRUE(display.boxes[0].text.startsWith("Logger Type was returned as 255\r"));

    // A type the catalogue lacks.
    display.boxes.clear();
    // 0xC8 is type 200. The zeros bring the reply to the full 259 bytes after the echo, so it is
    // refused for its type and not for being short.
    logger.set_fault(
        'U', sim::Misbehaviour::answer_with(QByteArray("u\xC8", 2) + QByteArray(258, '\0')));
    EXPECT_FALSE(command(CommandGetConfig, "Downloading Configuration"));
    ASSERT_EQ(display.boxes.size(), 3u);
    EXPECT_TRUE(display.boxes[0].text.contains("Logger Type Code Number is 200."));
    EXPECT_EQ(app_.publics().errormessage, "Logger not recognised");

    // A logger in its boot loader: at once, without the 5 s wait.
    ManualClock& clock = static_cast<ManualClock&>(app_.app().clock());
    // Only the difference is used, because the earlier runs have already idled on the same clock.
    const qint64 idled = clock.idled_ms();
    logger.set_fault('U', sim::Misbehaviour::answer_with("uBOOT"));
    // Called without the runner, so the idle time measured is that of one try, with no pauses
    // between retries in it.
    EXPECT_FALSE(CommandGetConfig());
    EXPECT_EQ(app_.publics().errormessage, "Recieved 'BOOT' to a KPJ");
    EXPECT_LT(clock.idled_ms() - idled, 1000);
    EXPECT_EQ(record_snapshot(app_.table("master")), before);
}

} // namespace
} // namespace zelk::test
