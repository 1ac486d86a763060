// The logger utilities against the simulated type 60 logger on the USB cable: the serial-number
// proposal and write with the shared tables of issued numbers (two station processes at once
// among them), the stop with its trip count, and the page-0 battery reading.
#include "app/app.h"
#include "app/publics.h"
#include "datasets/connection.h"
#include "logger_fixture.h"
#include "production/logger_utilities.h"
#include "serial_tables.h"
#include "test_helpers.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

namespace zelk::test {
namespace {

using F = SerialFamily;

// Follows a serial number from its proposal to the logger and the table of issued numbers, then
// checks the stop with its trip count and the battery reading. The first tests call the plain
// functions with lists and texts. The UtilitiesTest cases run a store App with a simulated logger:
// SerialBoxes proposes a text per family, and write_new_serial() sends the Zn text to the logger,
// adds it to the table and proposes the next. Tests that talk to the logger call connect() first.
// Results are read back from the logger itself, the table, the registry record and the display, so
// that a success in one place cannot hide a failure in another.
TEST(SerialProposal, TheMonthContinuesPastEveryNumberItIsThePrefixOf) {
    // The date gives the prefix 2403. Without a last record of that month the count starts at 501
    // for Kvrx and at 201 for Zn.
    const QDate march(2024, 3, 7);
    struct Case {
        QByteArrayList issued;
        F family;
        const char* proposed;
    } cases[] = {
        {{}, F::Kvrx, "2403501"},
        {{}, F::Zn, "2403201"},
        {{"2403201", "2403599"}, F::Zn, "2403600"},
        {{"2403999"}, F::Kvrx, "24031000"},
        // The last record decides: a record of this month earlier in the table is not looked at.
        {{"2403777", "2402530"}, F::Kvrx, "2403501"},
        {{"2402530"}, F::Zn, "2403201"},
        // ... but the month's first number is never one issued already, however written.
        {{"2403201", "2402530"}, F::Zn, "2403202"},
        {{"02403201", "2403202", "2402530"}, F::Zn, "2403203"},
        // A sequence typed by hand below 100 is continued without leading zeros.
        {{"2403042"}, F::Zn, "240343"},
        // A longer number blocks its prefix, and the count goes on past it.
        {{"24032021", "2403201"}, F::Zn, "2403203"},
        {{"240320250", "2403201"}, F::Zn, "2403203"},
    };
    // The part behind the prefix is counted as a number: 599 gives 600, 999 gives 1000 and so an
    // eight-digit text, and 042 gives 43. With 24032021 in the table and 2403201 last, 2403202 is
    // passed over because the longer number begins with it.
    for (const Case& c : cases)
        EXPECT_EQ(propose_serial(c.issued, march, c.family), c.proposed)
            << c.issued.join(",").data();
}

TEST(SerialProposal, ABoxTextIsANumberOnlyWhenItIsDigitsUpToTrailingBlanks) {
    EXPECT_TRUE(serial_text_valid("2403201"));
    EXPECT_TRUE(serial_text_valid("2403201  "));
    EXPECT_FALSE(serial_text_valid(" 2403201"));
    EXPECT_FALSE(serial_text_valid(""));
    // This is the form proposed when the table is missing, so such a proposal can never pass as a
    // number.
    EXPECT_FALSE(serial_text_valid("2403???"));
    EXPECT_FALSE(serial_text_valid("24-03"));
}

// The member order matters: run_ is built from the path of root_, so root_ must be declared first,
// and it is destroyed after run_, when the store no longer uses the folder.
class UtilitiesTest : public ::testing::Test {
  protected:
    UtilitiesTest() : run_(root_.path(), RigKind::Usb) {
        // Only the path is set here. A test that needs a table makes it with make_serial_table(),
        // and the missing-table test relies on there being none.
        folder_ = root_.path() + "/factory";
        serial_settings().set_folder_serial(folder_);
    }
    // The logger gets its samples, serial number and trip count before the connection reads them.
    // A failed ASSERT in here leaves only this function, not the calling test.
    void connect(qint64 serial = 1234, int trips = 1) {
        run_.logged(10, serial, trips);
        ConnectionMade();
        ASSERT_TRUE(publics().sys_connected) << publics().errormessage.constData();
    }
    Publics& publics() { return run_.s().publics(); }
    sim::SimLogger& logger() { return run_.logger(); }
    RecordingDisplay& display() { return run_.s().display; }
    QByteArray master(const char* field) { return run_.s().master().get(field).text(); }

    QTemporaryDir root_;
    LoggerStore run_;
    QString folder_;
    SerialBoxes boxes_;
};

TEST_F(UtilitiesTest, AMissingTableProposesQuestionMarksAndRefusesTheWrite) {
    // The year and month still come from the clock; only the sequence is unknown without a table.
    boxes_.propose_all();
    EXPECT_EQ(boxes_.box(F::Kvrx), "2403???");
    EXPECT_EQ(boxes_.box(F::Zn), "2403???");
    connect();
    // Connecting has already put traffic on the wire. Emptying the log lets the last check show
    // that the refused write sent the logger nothing.
    logger().clear_wire_log();
    EXPECT_EQ(boxes_.write_new_serial().outcome, SerialWrite::Outcome::NoTable);
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].text, "The File zn_e_serial_num.dbf was not found");
    EXPECT_EQ(display().boxes[0].title, "Function not Available");
    EXPECT_EQ(display().boxes[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(logger().wire_log().received().isEmpty());
}

TEST_F(UtilitiesTest, TheProposalIsWrittenToTheLoggerAndRecordedAndTheNextOneProposed) {
    const QString zn = make_serial_table(folder_, F::Zn, {"2403201", "2403202"});
    // The last Kvrx number is from February, so that family starts March at 501 while Zn goes on
    // from 202 to 203.
    make_serial_table(folder_, F::Kvrx, {"2402777"});
    boxes_.propose_all();
    EXPECT_EQ(boxes_.box(F::Zn), "2403203");
    EXPECT_EQ(boxes_.box(F::Kvrx), "2403501");
    connect();
    const SerialWrite w = boxes_.write_new_serial();
    ASSERT_TRUE(w.ok()) << publics().errormessage.constData();
    EXPECT_TRUE(display().boxes.empty());
    EXPECT_EQ(logger().serial_number(), 2403203u);
    // Only the box of the family just written moves on to its next number; the Kvrx proposal
    // stays.
    EXPECT_EQ(boxes_.box(F::Zn), "2403204");
    EXPECT_EQ(boxes_.box(F::Kvrx), "2403501");
    // The registry keeps the old number until the logger is read again.
    EXPECT_EQ(master("serialnum").trimmed(), "0001234");

    dbf::Table t;
    ASSERT_TRUE(t.open(zn, dbf::OpenMode::ReadOnly));
    ASSERT_EQ(t.reccount(), 3);
    // Records count from 1, so the third is the one added behind the two the table was made with.
    t.go(3);
    EXPECT_EQ(t.get("newserial").text(), "2403203");
    // The number the logger had before is kept with the new one, padded to seven digits.
    EXPECT_EQ(t.get("oldserial").text(), "0001234");
    EXPECT_EQ(t.get("logtype").integer(), 60);
    EXPECT_EQ(t.get("datetime").datetime().date(), QDate(2024, 3, 7));
}

TEST_F(UtilitiesTest, RefusedNumbersAndAFailedWriteLeaveTableLoggerAndRegistryAlone) {
    const QString zn = make_serial_table(folder_, F::Zn, {"2403201"});
    boxes_.propose_all();
    connect();
    // Each text is refused before anything goes over the cable. The limit 16777215 is 2^24 - 1,
    // and the longest text would not even fit a 64-bit integer, yet its message repeats all its
    // digits.
    struct Case {
        QByteArray text;
        const char* box;
    } cases[] = {
        {" 2403202", "Serial Number is not a digit"},
        {"24-03", "Serial Number is not a digit"},
        // Beyond three bytes: refused, not cut to its low 24 bits.
        {"16777216", "Serial Number 16777216 is larger than a logger can keep (16777215)"},
        {"99999999999999999999999", "Serial Number 99999999999999999999999 is larger than a "
                                    "logger can keep (16777215)"},
        // Typed by hand and issued already.
        {"2403201", "Serial Number 2403201 has already been issued"},
    };
    for (const Case& c : cases) {
        logger().clear_wire_log();
        boxes_.box(F::Zn) = c.text;
        EXPECT_FALSE(boxes_.write_new_serial().ok());
        EXPECT_EQ(display().boxes.back().text, c.box);
        EXPECT_EQ(display().boxes.back().title, "Invalid Serial Number");
        EXPECT_TRUE(logger().wire_log().received().isEmpty()) << c.text.constData();
    }
    // The largest number that fits goes.
    boxes_.box(F::Zn) = "16777215";
    EXPECT_TRUE(boxes_.write_new_serial().ok());
    EXPECT_EQ(logger().serial_number(), 16777215u);

    // The logger stays silent on this command, so a valid and unissued number fails only at the
    // write itself.
    logger().set_fault('N', sim::Misbehaviour::silence());
    boxes_.box(F::Zn) = "2403300";
    EXPECT_EQ(boxes_.write_new_serial().outcome, SerialWrite::Outcome::WriteFailed);
    EXPECT_TRUE(display().boxes.back().text.startsWith("Serial Number Write Failed "));
    EXPECT_EQ(display().boxes.back().title, "Write Failed");
    // The table holds the number that was written and not 2403300: a number whose write failed is
    // not left behind as issued.
    EXPECT_EQ(issued_numbers(zn), (QByteArrayList{"2403201", "16777215"}));
    EXPECT_EQ(logger().serial_number(), 16777215u);
    EXPECT_EQ(master("serialnum").trimmed(), "0001234");
    EXPECT_EQ(boxes_.box(F::Zn), "2403300"); // the technician's text stays for another try
}

TEST_F(UtilitiesTest, AProposalAnotherStationIssuedMeanwhileIsMadeAgainUnderTheLock) {
    const QString zn = make_serial_table(folder_, F::Zn, {"2403201"});
    boxes_.propose_all();
    ASSERT_EQ(boxes_.box(F::Zn), "2403202");
    // Made after the proposal, so the box still shows 2403202, which is now taken.
    make_serial_table(folder_, F::Zn, {"2403201", "2403202"}); // the other station's write
    connect();
    const SerialWrite w = boxes_.write_new_serial();
    ASSERT_TRUE(w.ok());
    // An untouched proposal is replaced by the next free number, whereas a number typed by hand
    // that is already issued is refused with a box.
    EXPECT_EQ(w.number, "2403203");
    EXPECT_EQ(logger().serial_number(), 2403203u);
    EXPECT_EQ(issued_numbers(zn), (QByteArrayList{"2403201", "2403202", "2403203"}));
}

TEST(SerialStations, TwoStationProcessesReservingAtOnceNeverGetOneNumberTwice) {
    QTemporaryDir root;
    const QString path = make_serial_table(root.path(), F::Zn, {"2403201"});
    // The helper program must lie in the same folder as this test program.
    const QString peer = QCoreApplication::applicationDirPath() + "/zelk_serial_peer";
    constexpr int kEach = 25;
    QProcess a, b;
    // Both processes are started before either is waited for. Waiting inside this loop would run
    // them one after the other and never let them compete for the table.
    for (QProcess* p : {&a, &b})
        p->start(peer, {path, QString::number(kEach)});
    QByteArrayList given;
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        given += p->readAllStandardOutput().split('\n');
    }
    // Output that ends in a line break leaves an empty piece after split(), which would spoil the
    // count.
    given.removeAll(QByteArray());
    ASSERT_EQ(given.size(), 2 * kEach);
    const QByteArrayList issued = issued_numbers(path);
    ASSERT_EQ(issued.size(), 2 * kEach + 1);
    // A set drops duplicates, so 51 entries in it mean that the 50 reservations and the starting
    // number all differ.
    EXPECT_EQ(QSet<QByteArray>(issued.begin(), issued.end()).size(), 2 * kEach + 1);
    // 2403201 + 50 is 2403251: the count went up by one per reservation, whichever process made
    // it.
    EXPECT_EQ(issued.last(), QByteArray::number(2403201 + 2 * kEach));
}

TEST_F(UtilitiesTest, TheStopWritesTheTripCountAndSaysSoOnlyWhenTheLoggerTookIt) {
    // The logger begins with 7 trips, so the 255 found later must come from the stop.
    connect(1234, 7);
    ASSERT_TRUE(logger().logging());
    const QTime before = app().clock().now().time();
    ASSERT_TRUE(stop_logger_set_trips(255, 100));
    EXPECT_TRUE(display().last_status().endsWith("Logger Stopped Trips Reset"));
    EXPECT_FALSE(logger().logging());
    // The trip count sits in byte 16 of the configuration. Where char is signed, 255 would read as
    // -1 without the cast.
    EXPECT_EQ(quint8(logger().config_image()[16]), 255);
    EXPECT_EQ(master("trips"), "255");
    EXPECT_EQ(master("start"), "100");
    EXPECT_EQ(master("period"), "60");
    // The same value that stop_status(60, 0) gives for this type of logger.
    EXPECT_EQ(master("logstatus"), "66");
    // The clock is a manual one, so the time between the start of the stop and the recorded moment
    // is exactly 2 seconds and not a range.
    EXPECT_EQ(before.secsTo(run_.s().master().get("lastprog").datetime().time()), 2);
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(publics().waitwindowmesg, "Clear");

    // A logger that answers nothing: ten configuration tries, three stop tries, no success line.
    logger().set_global_fault(sim::Misbehaviour::silence());
    // Removes the lines of the successful stop; its success line would otherwise fail the loop
    // below, and its status texts would mix with the retries counted here.
    display().status_texts.clear();
    EXPECT_FALSE(stop_logger_set_trips(0, 100));
    const auto retries = std::count_if(display().status_texts.begin(), display().status_texts.end(),
                                       [](const QByteArray& t) { return t.contains("Retry "); });
    EXPECT_EQ(retries, 10 + 3) << display().status_texts.join("\n").constData();
    for (const QByteArray& line : display().status_texts)
        EXPECT_FALSE(line.endsWith("Logger Stopped Trips Reset"));
    EXPECT_TRUE(display().last_status().contains("Logger NOT Stopped: "));
    EXPECT_EQ(master("trips"), "0"); // the record keeps what was set
    // The port has to be given back after a failure too, not only after a good stop.
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST(StopStatus, NewerLoggersStartAtOnceAndOlderOnesByTheirChannelOneModes) {
    EXPECT_EQ(stop_status(60, 0), 66);
    // 14 is 2 | 4 | 8, the modes that give 65 for type 11 below. Type 50 gives 66 with them, as
    // type 60 does with none, so here the type decides and not the modes.
    EXPECT_EQ(stop_status(50, 14), 66);
    EXPECT_EQ(stop_status(10, 2 | 4), 81);
    EXPECT_EQ(stop_status(10, 8), 33);
    EXPECT_EQ(stop_status(11, 2 | 4 | 8), 65);
    EXPECT_EQ(stop_status(12, 2), 1);
}

TEST(BatteryReference, TheVoltageFollowsTheChannelAndTheType) {
    EXPECT_EQ(battery_reference_voltage(4, 60), 3.6);
    EXPECT_EQ(battery_reference_voltage(4, 67), 3.2);
    EXPECT_EQ(battery_reference_voltage(5, 53), 3.2);
    EXPECT_EQ(battery_reference_voltage(5, 70), 7.2);
    // Types 88 and 89 lie on either side of a step on channel 5, from 7.2 down to 3.6.
    EXPECT_EQ(battery_reference_voltage(5, 88), 7.2);
    EXPECT_EQ(battery_reference_voltage(5, 89), 3.6);
    EXPECT_EQ(battery_reference_voltage(11, 120), 3.6);
    // A channel without a reference gives an empty optional, not a voltage of zero.
    EXPECT_FALSE(battery_reference_voltage(6, 60));
}

TEST_F(UtilitiesTest, TheBatteryOfPageZeroIsReadThroughChannelFive) {
    connect();
    // The image is changed after connecting, so a reading left over from the connection would not
    // show the new value.
    QByteArray image = logger().config_image();
    // The low byte comes first: 34 02 is 0x0234, the 564 in the expected text. Taken the other way
    // round it would be 13314.
    image[123] = char(0x34);
    image[124] = char(0x02);
    logger().set_config_image(image);
    ASSERT_TRUE(battery_from_page0());
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_TRUE(display().boxes[0].text.startsWith("Good Read>>> 564a2d  "));
    EXPECT_TRUE(display().boxes[0].text.endsWith("V"));
    EXPECT_EQ(display().boxes[0].title, "Battery Voltage");

    // With this command unanswered the reading fails, and the box must show the same text that is
    // left in errormessage.
    logger().set_fault('U', sim::Misbehaviour::silence());
    EXPECT_FALSE(battery_from_page0());
    EXPECT_EQ(display().boxes.back().title, "");
    EXPECT_EQ(display().boxes.back().text, publics().errormessage);
}

} // namespace
} // namespace zelk::test
