// The download against the simulated logger: a full download of a looped memory, the update
// download, the block layout per link kind, every fault of a block (bad checksum, a reply cut
// short, a cable pulled, a cancel), and the older generation's stream. The cable rig runs on a
// manual clock, so every time-out passes at once; the loopback rig runs in real time.
#include "app/abandon.h"
#include "datasets/logger_download.h"
#include "app/publics.h"
#include "download_fixture.h"
#include "download_sim.h"
#include "link/command.h"
#include "link/download.h"
#include "link/download_update.h"
#include "link/memory_model.h"
#include "link/read_commands.h"
#include "link/sample_decoding.h"
#include "transport_rigs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelk::test {
namespace {

using Requests = std::vector<std::pair<int, int>>;

// The connected logger's full download, whole; its update download, stored.
bool full_download() {
    return download_logger().complete();
}
bool update_dataset() {
    return download_logger(DownloadRequest::update()).stored();
}

class SimDownloadTest : public ::testing::Test {
  protected:
    explicit SimDownloadTest(RigKind kind = RigKind::Usb)
        : d_(kind != RigKind::Tcp), rig_(make_rig(kind)) {}

    // The type 60 logger holding samples 1 to `last`, its record set up and read once.
    void start_type60(qint64 last, int logstatus = 0) {
        d_.use_probes({{1, "x/10", ""}, {2, "", ""}});
        d_.set({{"ch1sclgain", 1.0}, {"ch2sclgain", 1.0}});
        logger().set_memory_pages(128);
        Type60Logger::log(logger(), 1, last, logstatus);
        std::string why;
        ASSERT_TRUE(rig_->start(why)) << why;
        ASSERT_TRUE(read_config()) << d_.publics().errormessage.toStdString();
        d_.make_active();
        d_.set({{"live", true}}); // the connected logger's record
    }
    bool read_config() {
        return command([] { return CommandGetConfig(); }, "Downloading Configuration");
    }
    sim::SimLogger& logger() { return rig_->logger; }
    // Data-page requests since the wire log was last cleared (page 1 is the configuration's).
    Requests data_requests() {
        Requests out;
        for (const auto& r : page_requests(logger().wire_log().received()))
            if (r.first >= Type60Logger::kFirstDataPage) out.push_back(r);
        return out;
    }
    bool shown(const QByteArray& text) {
        return d_.display().status_texts.contains("  Not Connected  " + text);
    }

    // Every row of `active` is sample first..last with the readings the logger was given.
    void expect_samples(qint64 first, qint64 last) {
        dbf::Table& t = *d_.active();
        ASSERT_EQ(t.count(), last - first + 1);
        const auto cols = t.columns_numbers({0, 2, 3, 4, 5, 6, 7});
        for (qint64 n = first, i = 0; n <= last; ++n, ++i) {
            ASSERT_EQ(cols[0][size_t(i)], n);
            ASSERT_EQ(cols[1][size_t(i)], Type60Logger::point(n)) << n;
            ASSERT_EQ(cols[2][size_t(i)], Type60Logger::average(n) * 256) << n;
            ASSERT_EQ(cols[3][size_t(i)], Type60Logger::maximum(n) * 256) << n;
            ASSERT_DOUBLE_EQ(cols[4][size_t(i)], Type60Logger::point(n) / 10.0) << n;
            ASSERT_EQ(cols[6][size_t(i)], Type60Logger::maximum(n) * 256) << n;
        }
        t.go_top();
        EXPECT_EQ(
            t.get("DateTime").datetime(),
            kLastProgrammed.addSecs(Type60Logger::kStart + Type60Logger::kPeriod * (first - 1)));
        t.go_bottom();
        EXPECT_EQ(
            t.get("DateTime").datetime(),
            kLastProgrammed.addSecs(Type60Logger::kStart + Type60Logger::kPeriod * (last - 1)));
    }

    DownloadApp d_;
    std::unique_ptr<TransportRig> rig_;
};

class SimDownloadRigTest : public SimDownloadTest, public ::testing::WithParamInterface<RigKind> {
  protected:
    SimDownloadRigTest() : SimDownloadTest(GetParam()) {}
};

TEST_P(SimDownloadRigTest, LoopedMemoryGivesTheHeldSamplesThenUpdatesAppendOnlyNewerOnes) {
    start_type60(20000);
    ASSERT_TRUE(full_download()) << d_.publics().errormessage.toStdString();
    expect_samples(12011, 20000);
    EXPECT_TRUE(shown("Download Complete"));

    // 500 samples later: only the pages holding 20001-20500 are fetched.
    Type60Logger::log(logger(), 20001, 20500);
    logger().clear_wire_log();
    ASSERT_TRUE(update_dataset()) << d_.publics().errormessage.toStdString();
    expect_samples(12011, 20500);
    EXPECT_EQ(data_requests(), (Requests{{65, 9}}));
    EXPECT_TRUE(shown("Finished Update"));

    // Nothing newer: no data page at all.
    logger().clear_wire_log();
    ASSERT_TRUE(update_dataset());
    EXPECT_TRUE(data_requests().empty());
    EXPECT_EQ(d_.active()->count(), 20500 - 12011 + 1);
    EXPECT_FALSE(d_.publics().comm_port_in_use);
}

INSTANTIATE_TEST_SUITE_P(Rigs, SimDownloadRigTest, ::testing::Values(RigKind::Usb, RigKind::Tcp),
                         [](const auto& info) { return rig_name(info.param); });

TEST_F(SimDownloadTest, FullRingIsFetchedInTenPageBlocksAndTheGapOfAnUpdateIsShown) {
    start_type60(20000);
    logger().clear_wire_log();
    ASSERT_TRUE(full_download());
    const Requests blocks = data_requests();
    EXPECT_EQ(blocks.front(), (std::pair<int, int>{65, 10}));
    EXPECT_EQ(blocks[6], (std::pair<int, int>{125, 3}));
    EXPECT_EQ(blocks[7], (std::pair<int, int>{3, 10}));
    EXPECT_EQ(blocks.back(), (std::pair<int, int>{63, 3}));
    for (const auto& [first, count] : blocks)
        EXPECT_LE(first + count - 1, Type60Logger::kFirstDataPage + Type60Logger::kDataPages - 1);

    // The logger runs on past what the ring can hold: the update leaves a hole.
    Type60Logger::log(logger(), 20001, 40000);
    ASSERT_TRUE(update_dataset());
    ASSERT_FALSE(d_.display().boxes.empty());
    const auto& box = d_.display().boxes.back();
    EXPECT_EQ(box.title, "Dataset Update Problem");
    EXPECT_TRUE(box.text.contains("a contiguous dataset is 20001\r"));
    EXPECT_TRUE(box.text.contains("from the logger is 32011\r"));
    dbf::Table& t = *d_.active();
    EXPECT_EQ(t.count(), (20000 - 12011 + 1) + (40000 - 32011 + 1));
}

TEST_F(SimDownloadTest, BlocksFollowTheLinkKind) {
    start_type60(8000);
    struct Case {
        bool modem, radio;
        std::vector<qint64> pages;
        Requests blocks;
    } cases[] = {
        {false, false, {}, {}},
        {false, false, {126, 127, 3, 4}, {{126, 2}, {3, 2}}},
        {true, false, {}, {}},
        {false, true, {3, 4, 5}, {{3, 1}, {4, 1}, {5, 1}}},
    };
    for (qint64 p = 3; p <= 30; ++p)
        cases[0].pages.push_back(p), cases[2].pages.push_back(p);
    cases[0].blocks = {{3, 10}, {13, 10}, {23, 8}};
    for (int p = 3; p <= 27; p += 4)
        cases[2].blocks.push_back({p, 4});
    for (const Case& c : cases) {
        d_.publics().comm_mode_modem = c.modem;
        d_.publics().comm_mode_radio = c.radio;
        d_.publics().adownloadpages = c.pages;
        logger().clear_wire_log();
        EXPECT_TRUE(downloadgetblocks());
        EXPECT_EQ(data_requests(), c.blocks);
        for (qint64 page : c.pages)
            EXPECT_EQ(d_.publics().raw_data[size_t(page - 1)], logger().page(int(page)));
    }
}

TEST_F(SimDownloadTest, ADownloadOfWhichNothingCameLeavesTheTableAndTheBufferAsTheyWere) {
    start_type60(20000);
    const qint64 first = FirstSampleNumber(20000);
    ASSERT_TRUE(download_sample_range(first, 20000));
    const std::vector<QByteArray> pages = d_.publics().raw_data;
    struct Case {
        sim::Misbehaviour fault;
        QByteArray reason;
    } cases[] = {
        {sim::Misbehaviour::bad_checksum(), "Checksum Failed "},
        // The logger falls silent part-way through every block (the last one holds 3 pages).
        {sim::Misbehaviour::short_reply(700), "Data Too Short       700"},
        {sim::Misbehaviour::short_reply(2), "Only 2bytes received in 3 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        d_.display().status_texts.clear();
        logger().clear_wire_log();
        logger().set_fault('D', c.fault);
        EXPECT_FALSE(download_sample_range(first, 20000));
        logger().clear_faults();
        EXPECT_TRUE(
            d_.publics().errormessage.startsWith("Download Failed at Pages 63 to 65 ~ " + c.reason))
            << d_.publics().errormessage.toStdString();
        // Every block gets its every try, however alike they fail, and is given up.
        EXPECT_EQ(data_requests().size(), 14u * kBlockTries);
        expect_samples(first, 20000);
        EXPECT_TRUE(d_.publics().raw_data == pages);
        EXPECT_FALSE(shown("Download Complete"));
        EXPECT_FALSE(d_.publics().comm_port_in_use);
    }
    // A block that fails twice and then comes whole costs two more tries, nothing else.
    logger().clear_wire_log();
    logger().set_fault('D', sim::Misbehaviour::bad_checksum(2));
    EXPECT_TRUE(download_sample_range(first, 20000));
    expect_samples(first, 20000);
    EXPECT_EQ(data_requests().size(), 14u + 2u);
}

TEST_F(SimDownloadTest, ABlockThatFailsEveryTryIsSkippedAndItsSamplesAreNamed) {
    start_type60(20000);
    const qint64 first = FirstSampleNumber(20000);
    // The held samples are 12011 to 20000; pages 75-84 hold 12609 to 13248 of them.
    struct Case {
        sim::Misbehaviour fault;
        size_t tries;
        QByteArray last_retry, given_up;
    } cases[] = {
        // Replies that never fail alike get every try.
        {sim::Misbehaviour::growing_short_reply(1000), kBlockTries,
         "Block 2, try 20 of 20 ~ Data Too Short      1018",
         "Block 2 (pages 75 to 84) given up after 20 tries: Data Too Short      1019"},
        // Nor does a logger that always answers two bytes short lose any of them.
        {sim::Misbehaviour::short_reply(2561), kBlockTries,
         "Block 2, try 20 of 20 ~ Data Too Short      2561",
         "Block 2 (pages 75 to 84) given up after 20 tries: Data Too Short      2561"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given_up.toStdString());
        d_.display().boxes.clear();
        d_.display().status_texts.clear();
        logger().clear_wire_log();
        logger().set_page_fault(75, c.fault);
        EXPECT_FALSE(download_sample_range(first, 20000));
        logger().clear_faults();
        Requests requests = data_requests();
        EXPECT_EQ(size_t(std::count(requests.begin(), requests.end(), std::pair{75, 10})), c.tries);
        EXPECT_EQ(requests.size(), 13u + c.tries); // every other block came
        // Each retry says which block and which try.
        EXPECT_TRUE(shown(c.last_retry));
        // What came is stored, what did not is named in a box.
        ASSERT_EQ(d_.display().boxes.size(), 1u);
        const QByteArray box = d_.display().boxes[0].text;
        EXPECT_TRUE(box.startsWith("Download Incomplete: 640 samples between 12609 and 13248 "
                                   "were not downloaded"))
            << box.toStdString();
        EXPECT_TRUE(box.endsWith(c.given_up)) << box.toStdString();
        EXPECT_EQ(d_.display().boxes[0].title, "Data Download");
        dbf::Table& t = *d_.active();
        EXPECT_EQ(t.count(), 7990 - 640);
        for (qint64 page = 75; page <= 84; ++page)
            EXPECT_TRUE(d_.publics().raw_data[size_t(page - 1)].isEmpty());
        t.go_top();
        qint64 before_gap = 0;
        for (; !t.eof() && t.get("Sample").integer() < 12609; t.skip(1))
            ++before_gap;
        EXPECT_EQ(before_gap, 12609 - first);
        ASSERT_FALSE(t.eof());
        EXPECT_EQ(t.get("Sample").integer(), 13249);
        EXPECT_EQ(t.get("Ch1Pnt").integer(), Type60Logger::point(13249));
        EXPECT_FALSE(d_.publics().comm_port_in_use);
    }
}

// A fault that stops within the block's tries costs no sample, however alike its failures
// were (before, three alike gave the block up); the holes of blocks given up are each named.
TEST_F(SimDownloadTest, EveryBlockGetsItsTriesAndEachHoleIsNamed) {
    start_type60(20000);
    const Requests whole = [&] {
        logger().clear_wire_log();
        EXPECT_TRUE(full_download());
        return data_requests();
    }();
    struct Case {
        QByteArray fault;
        sim::Misbehaviour misbehaviour;
        size_t extra_tries;
    } cases[] = {
        {"two bytes short", sim::Misbehaviour::short_reply(2561, 5), 5},
        {"checksum", sim::Misbehaviour::bad_checksum(6), 6},
        {"silent after the echo", sim::Misbehaviour::short_reply(1, 4), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault.toStdString());
        d_.display().boxes.clear();
        logger().clear_wire_log();
        logger().set_page_fault(75, c.misbehaviour);
        EXPECT_TRUE(full_download()) << d_.publics().errormessage.toStdString();
        logger().clear_faults();
        expect_samples(12011, 20000);
        EXPECT_EQ(data_requests().size(), whole.size() + c.extra_tries);
        EXPECT_TRUE(d_.display().boxes.empty());
    }

    // Pages 75-84 and 95-104 never come: two holes, each with its count.
    d_.display().boxes.clear();
    logger().set_page_fault(75, sim::Misbehaviour::short_reply(100));
    logger().set_page_fault(95, sim::Misbehaviour::short_reply(100));
    const DownloadOutcome outcome = download_logger();
    logger().clear_faults();
    EXPECT_EQ(outcome.end, DownloadEnd::Partial);
    EXPECT_EQ(outcome.missing.holes, (std::vector<SampleRun>{{12609, 13248}, {13889, 14528}}));
    EXPECT_EQ(outcome.missing.count(), 1280);
    ASSERT_EQ(d_.display().boxes.size(), 1u);
    EXPECT_TRUE(d_.display().boxes[0].text.startsWith(
        "Download Incomplete: 1280 samples were not downloaded: 640 between 12609 and 13248, "
        "640 between 13889 and 14528\r\r"))
        << d_.display().boxes[0].text.toStdString();
    EXPECT_EQ(d_.active()->count(), 7990 - 1280);
}

// A logger that stops answering the echo pings is gone: the download ends after two such tries
// of the block it was at, keeps what came, and the logger is disconnected.
TEST_F(SimDownloadTest, ALoggerSilentToThePingsEndsTheDownloadAsALostConnection) {
    start_type60(20000);
    RecordingDisplay& display = d_.display();
    display.on_status = [&](const QByteArray& text) {
        if (text.endsWith("Downloading...39%"))
            logger().set_global_fault(sim::Misbehaviour::silence());
    };
    logger().clear_wire_log();
    const DownloadOutcome outcome = download_logger();
    display.on_status = {};
    logger().clear_faults();
    EXPECT_EQ(outcome.end, DownloadEnd::Partial);
    EXPECT_TRUE(outcome.connection_lost());
    // Four blocks came; the fifth got no page request, and none came after it.
    EXPECT_EQ(data_requests().size(), 4u);
    EXPECT_TRUE(outcome.reason.startsWith("Connection lost: Connection Not Acknowledged\r"))
        << outcome.reason.toStdString();
    EXPECT_TRUE(shown("Block 5, try 2 of 20 ~ Connection Not Acknowledged"));
    EXPECT_FALSE(shown("Block 5, try 3 of 20 ~ Connection Not Acknowledged"));
    ASSERT_FALSE(display.boxes.empty());
    EXPECT_TRUE(display.boxes.back().text.startsWith("Connection lost: Connection Not "
                                                     "Acknowledged\r\rDownload Incomplete: "))
        << display.boxes.back().text.toStdString();
    // Pages 65-104 came: samples 12011-14528, and 19969-20000 at the start of page 65.
    EXPECT_EQ(d_.active()->count(), (14528 - 12011 + 1) + (20000 - 19969 + 1));
    EXPECT_FALSE(d_.publics().sys_connected);
    EXPECT_EQ(d_.master().get("filename").text().trimmed(), "Disconnected Logger");
    EXPECT_FALSE(d_.publics().comm_port_in_use);

    // Connected again, an update that finds nothing newer fetches nothing and is no lost
    // connection: the logger stays connected.
    d_.set({{"live", true}, {"filename", QByteArray("Connected Logger")}});
    logger().clear_wire_log();
    const DownloadOutcome again = download_logger(DownloadRequest::update());
    EXPECT_TRUE(again.complete()) << again.reason.toStdString();
    EXPECT_FALSE(again.connection_lost()) << again.lost.toStdString();
    EXPECT_TRUE(data_requests().empty());
    EXPECT_EQ(d_.active()->count(), (14528 - 12011 + 1) + (20000 - 19969 + 1));
    EXPECT_TRUE(d_.master().get("live").logical());
}

TEST_F(SimDownloadTest, TheWaitWindowsCancelAsksBetweenTriesAndYesLeavesAllAsItWas) {
    start_type60(5000);
    ASSERT_TRUE(full_download());
    const std::vector<QByteArray> pages = d_.publics().raw_data;
    RecordingDisplay& display = d_.display();
    logger().set_page_fault(13, sim::Misbehaviour::growing_short_reply(1000));
    d_.dialogs().answers = {Answer::No, Answer::Yes};
    int presses = 0;
    display.on_status = [&](const QByteArray& text) {
        // Cancel pressed while block 2 is retried: once before its third try, answered No,
        // and again before its fifth, answered Yes.
        if ((text.contains("Block 2, try 3 of 20") || text.contains("Block 2, try 5 of 20")) &&
            display.wait_cancel) {
            ++presses;
            display.wait_cancel();
        }
    };
    logger().clear_wire_log();
    EXPECT_THROW(full_download(), AbandonAction);
    display.on_status = {};
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(d_.dialogs().asked,
              QByteArrayList(2, "Data Download: Do you wish to Cancel the Download"));
    const Requests requests = data_requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), std::pair{13, 10}), 4);
    EXPECT_TRUE(shown("Download Canceled"));
    EXPECT_FALSE(display.wait_cancel); // taken away again
    EXPECT_GE(display.wait_cancel_offers, 2);
    expect_samples(1, 5000);
    EXPECT_TRUE(d_.publics().raw_data == pages);
    EXPECT_FALSE(d_.publics().comm_port_in_use);
}

TEST_F(SimDownloadTest, CablePulledMidBlockAbandonsWithTheTableAsItWas) {
    start_type60(5000);
    ASSERT_TRUE(full_download());
    logger().set_fault('D', sim::Misbehaviour::drop_link_after(1000));
    EXPECT_THROW(download_sample_range(1, 5000), AbandonAction);
    expect_samples(1, 5000);
    ASSERT_FALSE(d_.display().boxes.empty());
    EXPECT_EQ(d_.display().boxes.back().text, "Lost USB Connection\rPlease check cable");
}

TEST_F(SimDownloadTest, CancelIsAnsweredBetweenBlocks) {
    start_type60(5000);
    ASSERT_TRUE(full_download());
    Type60Logger::log(logger(), 5001, 6000);

    // Yes: nothing more is fetched, decoded or trimmed.
    d_.publics().cancel = true;
    d_.dialogs().answers = {Answer::Yes};
    logger().clear_wire_log();
    EXPECT_THROW(full_download(), AbandonAction);
    EXPECT_EQ(data_requests().size(), 1u);
    EXPECT_TRUE(shown("Download Canceled"));
    EXPECT_FALSE(d_.publics().comm_port_in_use);
    expect_samples(1, 5000);

    // No: the download goes on to its end.
    d_.publics().cancel = true;
    d_.dialogs().answers = {Answer::No};
    EXPECT_TRUE(full_download());
    expect_samples(1, 6000);
}

TEST_F(SimDownloadTest, ResetLoggerDownloadReadsFromTheRingStartAndNeverPastIt) {
    start_type60(3000);
    EXPECT_TRUE(download_from_reset_logger(100));
    expect_samples(1, 100);
    // More than the ring holds would read the ring twice: cut to its capacity.
    EXPECT_TRUE(download_from_reset_logger(9000));
    EXPECT_EQ(d_.active()->count(), 8000);
}

TEST_F(SimDownloadTest, TrimDropsWhatALoopingLoggerNoLongerHolds) {
    start_type60(7000);
    ASSERT_TRUE(full_download());
    expect_samples(1, 7000);
    // Logging went on while the download ran: the trim's configuration read sees 9000.
    Type60Logger::log(logger(), 7001, 9000);
    EXPECT_TRUE(TrimIfLooping());
    EXPECT_EQ(d_.active()->count(), 7000 - 1011 + 1);
    // A logger that stops when full is never trimmed.
    d_.set({{"logstatus", 0x40}});
    Type60Logger::log(logger(), 9001, 12000, 0x40);
    EXPECT_TRUE(TrimIfLooping());
    EXPECT_EQ(d_.active()->count(), 7000 - 1011 + 1);
}

// --- The older generation ---------------------------------------------------------------------

class OlderSimTest : public SimDownloadTest {
  protected:
    void start_type25(const QByteArray& data) {
        // Channel 2 (probe 1) converts first; channel 1 (probe 6) is compensated by it.
        d_.use_probes({{1, "x/256", ""}, {6, "x/2+a*1000", ""}});
        logger().set_type(25);
        logger().set_config_image(Type25Logger::image(data.size()));
        std::string why;
        ASSERT_TRUE(rig_->start(why)) << why;
        ASSERT_TRUE(read_config()) << d_.publics().errormessage.toStdString();
        d_.make_active();
        d_.set({{"live", true}});
    }
};

TEST_F(OlderSimTest, StreamIsReceivedCheckedAndDecodedInConversionOrder) {
    // Three samples of channel 1 (two bytes, high first) and channel 2 (one byte), and one
    // byte after the last whole sample.
    const QByteArray data = QByteArray::fromHex("0cb21a"
                                                "0cb119"
                                                "0fa01e"
                                                "77");
    start_type25(data);
    EXPECT_EQ(d_.master().get("totsamples").integer(), 3);
    logger().set_fault('D', sim::Misbehaviour::answer_with(Type25Logger::stream(data)));
    ASSERT_TRUE(full_download()) << d_.publics().errormessage.toStdString();
    EXPECT_EQ(d_.publics().errormessage, "Read Configuration Successful");
    EXPECT_EQ(d_.publics().kwznrawdata.size(), 10u);
    // 3250 x 2 = 6500 is a reading, 3249 x 2 is not; 26 x 256 is, 25 x 256 is not.
    EXPECT_EQ(d_.column("Ch1Pnt"), (std::vector<double>{6500, 65538, 8000}));
    EXPECT_EQ(d_.column("Ch2Pnt"), (std::vector<double>{6656, 65538, 7680}));
    EXPECT_EQ(d_.column("Si2Pnt"), (std::vector<double>{26, -999999999, 30}));
    // Channel 1 reads channel 2 of the same sample, converted before it.
    EXPECT_EQ(d_.column("Si1Pnt"), (std::vector<double>{3250 + 26000, -999999999, 4000 + 30000}));
    dbf::Table& t = *d_.active();
    t.go(3);
    EXPECT_EQ(t.get("DateTime").datetime(), kLastProgrammed.addSecs(120));
}

TEST_F(OlderSimTest, FailedCheckByteIsAFailedDownloadAndNothingIsDecoded) {
    const QByteArray data = QByteArray::fromHex("0cb21a"
                                                "0fa01e");
    start_type25(data);
    logger().set_fault('D', sim::Misbehaviour::answer_with(Type25Logger::stream(data)));
    ASSERT_TRUE(full_download());
    logger().set_fault('D', sim::Misbehaviour::answer_with(Type25Logger::stream(data, 1)));
    EXPECT_FALSE(full_download());
    const quint8 sent = quint8(255 - (0x0c + 0xb2 + 0x1a + 0x0f + 0xa0 + 0x1e) % 256 + 1);
    EXPECT_EQ(d_.publics().errormessage,
              "Checksum Failed " + QByteArray::number(sent).rightJustified(10, ' ') + " " +
                  QByteArray::number(sent - 1).rightJustified(10, ' '));
    EXPECT_EQ(d_.active()->count(), 2); // the earlier download's rows

    // Nothing but the echo: too short to hold even the two trailing bytes.
    logger().set_fault('D', sim::Misbehaviour::answer_with("d"));
    EXPECT_FALSE(full_download());
    EXPECT_EQ(d_.publics().errormessage,
              "Data Too Short" + QByteArray("0").rightJustified(10, ' '));
    EXPECT_TRUE(d_.publics().kwznrawdata.empty());
}

} // namespace
} // namespace zelk::test
