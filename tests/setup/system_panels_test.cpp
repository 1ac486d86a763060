// The logging time calculator and the front panels' logic: samples and logging times per
// family, the period picker's hour rule, the prototype panel's run-time text, the system type
// written into page 1 of the simulated logger (and kept out of the registry when the logger did
// not take it), and the USER mode's dataset choice.
#include "app/caption.h"
#include "app/publics.h"
#include "logger_fixture.h"
#include "logger_model/config_image.h"
#include "setup/lite_datasets.h"
#include "setup/logging_time.h"
#include "setup/system_panel.h"
#include "setup/system_type.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace off = config_offset;

TEST(LoggingTimeTest, SamplesAndTimesPerFamily) {
    const struct {
        // The last number is the seconds between samples: 16000 samples at 60 s make 960000 s,
        // shown as 11 days, 2 hours and 40 minutes, with the zero seconds left out. With 0 there,
        // the sample count still shows but the time stays blank.
        LoggingTimeInputs in;
        const char* samples;
        const char* time;
    } cases[] = {
        {{1, 0, 1, 60}, "Samples  16000", "Total Logging Time   11day:2hrs:40min"},
        {{3, 0, 1, 60}, "Samples  523008", "Total Logging Time   363day:4hrs:48min"},
        {{9, 2, 3, 10}, "Samples  130560", "Total Logging Time   15day:2hrs:40min"},
        {{10, 2, 3, 10}, "Samples  130560", "Total Logging Time   15day:2hrs:40min"},
        {{1, 0, 1, 0}, "Samples  16000", "Total Logging Time   "},
        {{4, 3, 0, 1}, "Samples  2474", "Total Logging Time   41min:14sec"},
        {{1, 0, 0, 60}, "Samples  No reading selected", "Total Logging Time   No reading selected"},
    };
    for (const auto& c : cases) {
        const LoggingTimeTexts t = logging_time(c.in);
        EXPECT_EQ(t.samples, c.samples) << c.in.family;
        EXPECT_EQ(t.total_time, c.time) << c.in.family;
    }
    // The picker's hours stay 0-9 and wrap at both ends.
    const int hours[][2] = {{0, 0}, {9, 9}, {10, 0}, {11, 0}, {12, 9}, {23, 9}};
    // This is not a plain modulo, which would turn 12 into 2. Hours 10 and 11 count as a step past
    // 9 and give 0, while 12 and 23 count as a step below 0 and give 9.
    for (const auto& h : hours)
        EXPECT_EQ(calculator_hour(h[0]), h[1]) << h[0];
}

TEST(RunTimeTest, TheCalculatorsLines) {
    LoggerStatusFacts f;
    f.logtype = 60;
    f.logstatus = 0x01; // running looping
    f.period = 600;
    // 32000 bytes over 6 bytes a sample is 5333 whole samples, the remainder dropped. At 600 s
    // each that is 3199800 s: 37 days and 3000 s, so 50 minutes with no hours part.
    EXPECT_EQ(run_time_text(f, 32000, 6, 600),
              "Logger is Running Looping\rLogging Period is 00:10:00 hh:mm:ss\rLogging Data Memory "
              "Size is 32000 bytes\rSample Size is 6 bytes\rTotal Samples to full memory is 5333 "
              "samples\rTotal Time to full memory is 37day:50min\r");
    // A sample size of 0 cannot be divided by, so a sentence takes the place of both totals.
    EXPECT_TRUE(run_time_text(f, 32000, 0, 600)
                    .endsWith("Sample Size is 0 bytes\rNo reading is "
                              "ticked, so the memory never fills\r"));
    EXPECT_STREQ(kLoggingIntervals[7].text, "6 Hour");
    EXPECT_EQ(kLoggingIntervals[7].seconds, 21600);
}

class ConnectedLoggerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(l_.started);
        // The image goes in before ConnectionMade(), so the connection meets a logger that already
        // holds it.
        l_.logger().set_config_image(Type60Logger::image(10));
        ConnectionMade();
        ASSERT_TRUE(p().sys_connected) << p().errormessage.data();
    }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }

    // Members are built in the order declared and destroyed in reverse, so the folder must stay
    // above the store that is given its path.
    QTemporaryDir root_;
    LoggerStore l_{root_.path(), RigKind::Usb};
};

TEST_F(ConnectedLoggerTest, TheTypeGoesIntoPage1AndIntoTheRecordOnlyOnceTheLoggerHasIt) {
    const QList<SystemType> types = system_types();
    ASSERT_EQ(types.size(), 4);
    EXPECT_EQ(types[1].name, "Rainfall System 1mm");
    EXPECT_EQ(system_type_choice(types, 0), 0);
    EXPECT_EQ(system_type_choice(types, 3), 3);
    // A type that is not in the list falls back to the first choice.
    EXPECT_EQ(system_type_choice(types, 77), 0);

    // A dual-SMS logger: its dial and response strings go back where the reader found them.
    s().tables().go_registry(s().active_record());
    ASSERT_TRUE(s().submaster().replace("dualsms", true));
    for (const char* f : {"alarmdial1", "alarmresp1", "alarmdial2", "alarmresp2"})
        ASSERT_TRUE(s().master().replace(f, QByteArray(f) + " text"));

    // The failed write comes first, while the stored type and the logger's byte are both still 0,
    // so a change made too early in either place would show. With no answer to 'L' the write
    // reports failure and leaves its error in the status line.
    l_.logger().set_fault('L', sim::Misbehaviour::silence());
    EXPECT_FALSE(write_sys_type(1));
    EXPECT_EQ(current_systype(), 0);
    EXPECT_EQ(l_.logger().page(1)[off::kSystype], 0);
    EXPECT_TRUE(s().display.last_status().endsWith(p().errormessage));

    l_.logger().clear_faults();
    ASSERT_TRUE(write_sys_type(1)) << p().errormessage.data();
    EXPECT_EQ(current_systype(), 1);
    const QByteArray page = l_.logger().page(1);
    EXPECT_EQ(page[off::kSystype], 1);
    // The text is 15 characters, so with its closing zero it fills the 16 bytes compared.
    EXPECT_EQ(page.mid(off::kAlarmstr1, 16), QByteArray("alarmdial1 text") + '\0');
    EXPECT_EQ(page.mid(off::kAlarmresp2, 16), QByteArray("alarmresp2 text") + '\0');
    const QStringList version = getversion().split('.');
    // The major version is stored with 50 added, so a 7 would be held as 57; the minor version is
    // stored as it is. The cast matters because a plain char may be signed and would read back
    // negative from 128 up.
    EXPECT_EQ(quint8(page[off::kMajor]), version[0].toInt() + 50);
    EXPECT_EQ(quint8(page[off::kMinor]), version[1].toInt());
    // The simulated logger counts its pages from 0 and the status text from 1, so page(1) is
    // reported as Page 2.
    EXPECT_TRUE(s().display.last_status().endsWith("Configuration Page 2 Successful"));

    EXPECT_EQ(system_form_for(1), "sys001");
    for (const qint64 other : {0, 2, 3, 200})
        EXPECT_TRUE(system_form_for(other).isEmpty()) << other;
}

TEST_F(ConnectedLoggerTest, AChosenDatasetBecomesTheOnlyActiveOne) {
    // Saving a download first gives the list a stored dataset beside the "Connected Logger" row.
    ASSERT_TRUE(l_.download_and_save());
    const QList<DatasetRow> rows = dataset_rows();
    ASSERT_GE(rows.size(), 2);
    const auto saved = std::find_if(rows.begin(), rows.end(), [](const DatasetRow& r) {
        return r.filename != "Connected Logger";
    });
    ASSERT_NE(saved, rows.end());
    ASSERT_TRUE(choose_dataset(saved->recno));
    int active = 0;
    // The rows are fetched again because the earlier list was taken before the choice. Adding up
    // the flags also catches an old row that was left active.
    for (const DatasetRow& r : dataset_rows())
        active += r.active;
    EXPECT_EQ(active, 1);
    EXPECT_EQ(s().active_record(), saved->recno);
    ASSERT_TRUE(s().active());
    EXPECT_TRUE(s().active()->path().endsWith(QString::fromLatin1(saved->filename) + ".dbf",
                                              Qt::CaseInsensitive));
    EXPECT_FALSE(choose_dataset(999));
}

} // namespace
} // namespace zelk::test
