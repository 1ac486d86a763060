// The one download of the connected logger: its outcome for a whole, a gapped and a failed
// download, and the identity check with two loggers on two serial ports (the port moved to
// another logger while the first one is connected stores nothing and names both loggers).
#include "datasets/connection.h"
#include "datasets/logger_download.h"
#include "download_sim.h"
#include "logger_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class LoggerDownloadTest : public ::testing::Test {
  protected:
    LoggerDownloadTest() : a_(root_.path(), RigKind::Serial) {}
    ~LoggerDownloadTest() override { QDir::setCurrent(start_folder_); }
    StoreApp& s() { return a_.s(); }
    Publics& p() { return s().publics(); }

    // Logger A (serial 1111, trip 1, 200 samples) on Comm 1, connected and downloaded; logger C
    // (serial 4660, trip 3, 150 samples) waits on Comm 3.
    void connect_a() {
        ASSERT_TRUE(a_.started && c_.started);
        a_.logged(200, 1111, 1);
        LoggerStore::log_samples(c_.logger, 150, 4660, 3);
        ConnectionMade();
        ASSERT_TRUE(p().sys_connected) << p().errormessage.data();
        const DownloadOutcome first = download_logger();
        ASSERT_TRUE(first.complete()) << first.reason.data();
        EXPECT_EQ(first.logger, (LoggerIdentity{60, "0001111", 1}));
        EXPECT_EQ(first.dataset, first.logger);
        EXPECT_EQ(first.first, 1);
        EXPECT_EQ(first.last, 200);
    }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore a_;
    PortLogger c_{3};
};

TEST_F(LoggerDownloadTest, AnotherLoggerOnTheMovedPortStoresNothing) {
    connect_a();
    const StoreApp::Rows rows = s().active_rows();
    const QByteArray image = p().configstring;
    const qint64 live = connected_recno();
    ASSERT_GT(live, 0);
    ASSERT_TRUE(move_serial_port(3));
    for (const DownloadRequest& request : {DownloadRequest{}, DownloadRequest::update()}) {
        SCOPED_TRACE(request.kind == DownloadKind::Full ? "full" : "update");
        c_.logger.clear_wire_log();
        const DownloadOutcome out = download_logger(request);
        EXPECT_EQ(out.end, DownloadEnd::OtherLogger);
        EXPECT_EQ(out.logger, (LoggerIdentity{60, "0004660", 3}));
        EXPECT_EQ(out.dataset, (LoggerIdentity{60, "0001111", 1}));
        EXPECT_TRUE(out.reason.contains("ZN-5 0004660 Trip 3")) << out.reason.data();
        EXPECT_TRUE(out.reason.contains("ZN-5 0001111 Trip 1")) << out.reason.data();
        EXPECT_EQ(p().errormessage, out.reason);
        // Only the configuration was read: no sample page was asked for.
        for (const auto& [first, count] : page_requests(c_.logger.wire_log().received()))
            EXPECT_LT(first, Type60Logger::kFirstDataPage);
        // A's rows, A's record and A's image, as they were.
        EXPECT_TRUE(s().active_rows() == rows);
        s().tables().go_registry(live);
        EXPECT_EQ(s().master().get("serialnum").text(), "0001111");
        EXPECT_EQ(s().master().get("trips").integer(), 1);
        EXPECT_EQ(s().master().get("totsamples").integer(), 200);
        EXPECT_EQ(p().configstring, image);
        EXPECT_FALSE(p().comm_port_in_use);
    }
    // Back on A's port the update goes on from A's last sample.
    ASSERT_TRUE(move_serial_port(1));
    a_.logged(260, 1111, 1);
    const DownloadOutcome back = download_logger(DownloadRequest::update());
    EXPECT_TRUE(back.complete()) << back.reason.data();
    EXPECT_EQ(back.first, 201);
    EXPECT_EQ(s().active_rows().sample.size(), 260u);
}

TEST_F(LoggerDownloadTest, TheOutcomeSaysWhatCame) {
    connect_a();
    a_.logged(3000, 1111, 1);
    // Pages 13-22 always come short: samples 641 to 1280 are missing, the rest is stored.
    a_.logger().set_page_fault(13, sim::Misbehaviour::short_reply(2561));
    DownloadOutcome out = download_logger();
    EXPECT_EQ(out.end, DownloadEnd::Partial);
    EXPECT_TRUE(out.stored());
    EXPECT_EQ(out.missing.count(), 640);
    EXPECT_EQ(out.missing.first(), 641);
    EXPECT_EQ(out.missing.last(), 1280);
    EXPECT_TRUE(out.reason.startsWith("Download Incomplete: 640 samples")) << out.reason.data();
    EXPECT_EQ(out.first, 1);
    EXPECT_EQ(out.last, 3000);
    EXPECT_EQ(s().active_rows().sample.size(), 3000u - 640u);

    // An update none of whose pages comes is not taken for the gapped download before it.
    a_.logged(3100, 1111, 1);
    a_.logger().set_page_fault(49, sim::Misbehaviour::short_reply(2));
    const StoreApp::Rows gapped = s().active_rows();
    out = download_logger(DownloadRequest::update());
    EXPECT_EQ(out.end, DownloadEnd::NothingArrived);
    EXPECT_EQ(out.first, 3001);
    EXPECT_TRUE(s().active_rows() == gapped);

    // No page at all (page 1 of the configuration is a page read too): the read failed, and
    // going on with the record as stored nothing arrived; the rows of before stay.
    const StoreApp::Rows before = s().active_rows();
    a_.logger().clear_faults();
    a_.logger().set_fault('D', sim::Misbehaviour::short_reply(2));
    out = download_logger();
    EXPECT_EQ(out.end, DownloadEnd::ConfigurationFailed);
    DownloadRequest go_on;
    int asked = 0;
    go_on.go_on_without_configuration = [&] { return ++asked > 0; };
    out = download_logger(go_on);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(out.end, DownloadEnd::NothingArrived);
    EXPECT_FALSE(out.configuration_read);
    EXPECT_TRUE(out.reason.startsWith("Download Failed at Pages")) << out.reason.data();
    EXPECT_TRUE(s().active_rows() == before);

    // Without a connected logger nothing is sent.
    a_.logger().clear_faults();
    p().disconnects = 3;
    ConnectionLost();
    a_.logger().clear_wire_log();
    out = download_logger();
    EXPECT_EQ(out.end, DownloadEnd::ConfigurationFailed);
    EXPECT_EQ(out.reason, "No Logger Connected");
    EXPECT_TRUE(a_.logger().wire_log().received().isEmpty());
}

} // namespace
} // namespace zelk::test
