// The boot-loader protocol against the simulated logger's boot loader, through the real
// transports: a whole firmware file delivered record by record, and each step's failure.
#include "app/publics.h"
#include "command_fixture.h"
#include "link/command.h"
#include "production/boot_loader.h"
#include "production/production_settings.h"
#include "sim_boot_loader.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

HexFile ten_records() {
    // The path is built from the ZELK7_TEST_DATA environment variable. If it is unset, the path
    // starts at "/production", the read finds no file there and the check below prints the
    // reader's message. It is EXPECT and not ASSERT because ASSERT cannot be used in a function
    // that returns a value.
    const HexCheck c = read_intel_hex_file(qEnvironmentVariable("ZELK7_TEST_DATA") +
                                           "/production/ten_records.hex");
    EXPECT_TRUE(c.ok) << c.message().constData();
    return c.file;
}

// The callbacks in steps_ capture this and append to reports_ and progress_, which are not cleared
// between uploads, so a test that uploads twice sees the entries of both. Faults are set through
// boot() or logger() before upload() is called. Plain TEST_F cases run on the USB rig.
class BootLoaderTest : public ::testing::Test {
  protected:
    explicit BootLoaderTest(RigKind kind = RigKind::Usb) : app_(kind) {
        steps_.entry_word = kDefaultBootEntryWord;
        steps_.finish_word = kDefaultBootFinishWord;
        steps_.report = [this](const QByteArray& line) { reports_ << line; };
        steps_.record_done = [this](int sent, int total) {
            progress_ << QByteArray::number(sent) + "/" + QByteArray::number(total);
        };
    }
    BootUpload upload() {
        EXPECT_TRUE(app_.started());
        // Each upload gets its own Exchange that ends with the call, so one test can upload
        // several times to the same logger.
        Exchange exchange;
        return run_boot_upload(exchange.t(), file_, steps_);
    }
    sim::SimLogger& logger() { return app_.logger(); }
    sim::SimBootLoader& boot() { return app_.logger().boot_loader(); }

    CommandApp app_;
    HexFile file_ = ten_records();
    BootLoaderSteps steps_;
    QByteArrayList reports_, progress_;
};

class BootLoaderRigTest : public BootLoaderTest, public ::testing::WithParamInterface<RigKind> {
  protected:
    // GetParam() is passed up to the base constructor because app_ is built for one kind of rig
    // and keeps it for the whole test.
    BootLoaderRigTest() : BootLoaderTest(GetParam()) {}
};

TEST(BootLoaderWords, TheProgramsBuiltInWordsAreTheFirmwaresAndCanBeSent) {
    EXPECT_EQ(QByteArray(kDefaultBootEntryWord), sim::kBootEntryWord);
    EXPECT_EQ(QByteArray(kDefaultBootFinishWord), sim::kBootFinishWord);
    // boot_word_problem gives an empty result for a usable word and otherwise the reason. The
    // second argument is true for the finish word, which is also refused a leading "Z" because
    // records are sent behind a Z.
    EXPECT_FALSE(boot_word_problem(kDefaultBootEntryWord, false));
    EXPECT_FALSE(boot_word_problem(kDefaultBootFinishWord, true));
    EXPECT_EQ(boot_word_problem("ABCD", false), "is not five characters");
    EXPECT_EQ(boot_word_problem("ZDONE", true), "may not begin with \"Z\"");
    // The length 4 is given because the 0x00 byte would end a plain C string after the "S". The
    // bytes 0x00 0x70 read low byte first are 0x7000 = 28672, the start length the delivery test
    // expects.
    EXPECT_EQ(boot_start_command(), QByteArray("S\x00\x70\x8F", 4));
}

TEST_P(BootLoaderRigTest, EveryRecordArrivesByteForByteAfterItsZ) {
    const BootUpload r = upload();
    ASSERT_TRUE(r.ok()) << r.failure.constData();
    EXPECT_EQ(r.records_sent, 10);
    // The count is asserted before the loop, which indexes the received records up to 9.
    ASSERT_EQ(boot().records().size(), 10);
    QByteArray image;
    for (int k = 0; k < 10; ++k) {
        // The whole record is compared here, while only its data() part goes into the image that
        // the program memory is checked against.
        EXPECT_EQ(boot().records()[k], file_.records[size_t(k)].bytes) << "record " << k + 1;
        image += file_.records[size_t(k)].data();
    }
    // The boot loader wrote the image, its first bytes at the finish word, and restarted.
    EXPECT_EQ(boot().start_length(), 28672);
    // Only the first image.size() bytes are compared, as the program memory may be longer than the
    // image.
    EXPECT_EQ(boot().program().left(image.size()), image);
    EXPECT_EQ(boot().completed(), 1);
    EXPECT_FALSE(boot().active());
    EXPECT_TRUE(logger().anomalies().isEmpty()) << logger().anomalies().join("; ").toStdString();
    EXPECT_EQ(reports_, (QByteArrayList{"Establishing Contact...", "Sending Start Sentance",
                                        "Uploading Hex file to Micro"}));
    EXPECT_EQ(progress_.size(), 10);
    EXPECT_EQ(progress_.back(), "10/10");
    // The ping works again only because the boot loader has finished and is no longer active;
    // after a cancel the same logger stays silent.
    EXPECT_TRUE(current_transport().Pinglogger('X'));
}

INSTANTIATE_TEST_SUITE_P(Rigs, BootLoaderRigTest,
                         ::testing::Values(RigKind::Usb, RigKind::Serial, RigKind::Tcp),
                         [](const auto& info) { return rig_name(info.param); });

TEST_F(BootLoaderTest, EachStepFailsWithItsOwnText) {
    // ping and records default to false and 0, so a row names them only where the failure comes at
    // the pings or after records have gone out.
    struct Case {
        const char* what;
        std::function<void(sim::SimLogger&)> spoil;
        const char* failure;
        bool ping = false;
        int records = 0;
    } cases[] = {
        {"silent logger", [](sim::SimLogger& l) { l.set_fault('X', sim::Misbehaviour::silence()); },
         kNoConnection, true},
        {"no upload command",
         [](sim::SimLogger& l) { l.set_fault('B', sim::Misbehaviour::silence()); },
         kNoUploadCommand, true},
        {"no announcement",
         [](sim::SimLogger& l) { l.boot_loader().faults().announcement = "BOO"; },
         kNoBootAnnouncement},
        {"wrong entry word",
         [](sim::SimLogger& l) { l.boot_loader().set_words("OTHER", sim::kBootFinishWord); },
         kNoBootAnnouncement},
        {"no start ack", [](sim::SimLogger& l) { l.boot_loader().faults().silent_on_start = true; },
         kNoStartAck},
        {"silent after record 5",
         [](sim::SimLogger& l) { l.boot_loader().faults().acknowledged_records = 5; }, kNoRecordAck,
         false, 5},
        {"no finish ack",
         [](sim::SimLogger& l) { l.boot_loader().faults().silent_on_finish = true; }, kNoFinishAck,
         false, 10},
    };
    for (const Case& c : cases) {
        // Each case builds its own app and logger, so a fault set for one row cannot reach the
        // next. The upload is run directly because upload() checks the fixture's app_ instead.
        CommandApp a(RigKind::Usb);
        c.spoil(a.logger());
        Exchange exchange;
        const BootUpload r = run_boot_upload(exchange.t(), file_, steps_);
        EXPECT_EQ(r.outcome, BootUpload::Outcome::Failed) << c.what;
        EXPECT_EQ(r.failure, c.failure) << c.what;
        EXPECT_EQ(r.ping_failed, c.ping) << c.what;
        // Only acknowledged records count: with 5 acknowledged the sixth goes unanswered and the
        // count stays 5, while a missing finish ack comes after all 10.
        EXPECT_EQ(r.records_sent, c.records) << c.what;
    }
}

TEST_F(BootLoaderTest, ABootLoaderThatSaysMoreThanBootIsTaken) {
    // Extra text after "BOOT" is accepted, whereas the shortened "BOO" in the failure table is
    // not.
    boot().faults().announcement = "BOOT v2.1";
    EXPECT_TRUE(upload().ok());
}

TEST_F(BootLoaderTest, CancelStopsBetweenRecordsAndTheNextRunStartsFromThePings) {
    // record_done adds one entry to progress_ per record, so this turns true right after the
    // third.
    steps_.cancel_asked = [this] { return progress_.size() == 3; };
    const BootUpload r = upload();
    EXPECT_EQ(r.outcome, BootUpload::Outcome::Cancelled);
    EXPECT_EQ(r.records_sent, 3);
    EXPECT_EQ(boot().records().size(), 3); // no part of a fourth record went out
    EXPECT_TRUE(boot().active());
    // The logger waits in its boot loader: it answers no ping until it is restarted.
    steps_.cancel_asked = {};
    // cancel_asked had to be cleared first: progress_ still holds three entries, so it would ask
    // for a cancel again at once.
    EXPECT_EQ(upload().failure, kNoConnection);
    boot().reset();
    EXPECT_TRUE(upload().ok());
}

TEST_F(BootLoaderTest, RecordBytesArePacedByTheSendDelay) {
    app_.publics().delaybeforecharsend = kDelayPerMillisecond;
    // The cast holds only while the fixture's app runs on a ManualClock, which adds up the idle
    // time instead of waiting for it.
    auto* clock = static_cast<ManualClock*>(&current_clock());
    const qint64 before = clock->idled_ms();
    ASSERT_TRUE(upload().ok());
    qint64 record_bytes = 0;
    for (const HexRecord& r : file_.records)
        record_bytes += r.bytes.size();
    // At one millisecond per byte the idle time is at least the number of record bytes. It is a
    // lower bound because other waits of the upload may add to it.
    EXPECT_GE(clock->idled_ms() - before, record_bytes);
}

} // namespace
} // namespace zelk::test
