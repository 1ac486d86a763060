// The second viewer's calibration editor (the shared editor offline) against the simulated
// logger: every edit reaches the registry, nothing reaches the logger, and each write says so.
#include "app/publics.h"
#include "logger_fixture.h"
#include "logger_images.h"
#include "logger_model/config_image.h"
#include "setup/channel_calibration.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace off = config_offset;

// Works the calibration editor in its offline mode while a simulated logger is attached, and
// checks both sides of each write. A test prepares the logger's image, connects, loads a channel
// with reload, fills boxes and calls the command handlers. It then compares the registry fields
// and the message boxes with what is expected. Each test ends with expect_nothing_sent, which
// looks at the simulator's own records, so an exchange the editor did not report would still fail
// the test.
class CalibrationVariantTest : public ::testing::Test {
  protected:
    // Checked here because a fatal assertion cannot be used in a constructor, and because a
    // failure in SetUp keeps the test body from running without a logger.
    void SetUp() override { ASSERT_TRUE(l_.started); }
    // The destructor body runs before the members are destroyed, so the process is back in its
    // first folder before the temporary one is removed.
    ~CalibrationVariantTest() override { QDir::setCurrent(start_folder_); }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    sim::SimLogger& logger() { return l_.logger(); }

    void connect_logger() { l_.connect(); }
    // A KV-RX (type 101): channels 1, 2, 5 and 6 fitted, remote channel 16 calibrated inside
    // the logger.
    void connect_type101() {
        QByteArray p0 = page0(101, 1234, 600, {1, 2, 5, 6}, {16, 30});
        // The two entries set to 118 lie 14 apart, as 16 and 30 do in the list passed to page0.
        p0[off::kRprobes] = char(118);
        p0[off::kRprobes + 14] = char(118);
        // The image and the pages have to be in place before connect_logger is called at the end.
        logger().set_config_image(p0 + page1("KV-RX test"));
        logger().set_has_remote(true);
        for (int page = 2; page <= 7; ++page)
            logger().set_page(page, cal_page("Block " + QByteArray::number(page)));
        logger().set_page(8, QByteArray(256, '\0'));
        connect_logger();
    }
    QByteArrayList box_titles() {
        QByteArrayList t;
        for (const auto& b : s().display.boxes)
            t << b.title + ": " + b.text;
        return t;
    }
    dbf::Value field(int channel, const char* suffix) {
        // Names are cut to ten characters, the limit of a dbf field name: ch16 with caloff just
        // fits, while ch16 with sclgain would lose its last letter. Channels up to 15 are read
        // from the master table and higher ones from the submaster.
        const QByteArray name = ("ch" + QByteArray::number(channel) + suffix).left(10);
        return (channel <= 15 ? s().master() : s().submaster()).get(name);
    }
    void expect_nothing_sent() {
        EXPECT_TRUE(logger().wire_log().entries().isEmpty())
            << logger().wire_log().to_text().toStdString();
        EXPECT_TRUE(logger().pages_written().isEmpty());
        EXPECT_EQ(logger().stop_count(), 0);
        EXPECT_TRUE(s().display.status_texts.isEmpty())
            << s().display.status_texts.join("|").data();
    }
    static QByteArray saved() { return QByteArray("Calibration Saved: ") + kNothingSentText; }

    // Members are built in this order and destroyed in reverse. The starting folder is therefore
    // noted before the store exists, and the store is gone before its temporary folder is deleted.
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore l_{root_.path(), RigKind::Usb};
};

TEST_F(CalibrationVariantTest, AWriteStoresTheChannelAndSaysNothingWasSent) {
    connect_type101();
    ChannelCalibration e;
    e.offline = true;
    QByteArrayList captions;
    e.host.set_tab_caption = [&](int tab, const QByteArray& c) {
        captions << QByteArray::number(tab) + "=" + c;
    };
    e.reload(5);
    EXPECT_FALSE(e.control("Spinner1").shown); // hidden for every logger type
    e.set_box(5, "m3/h");
    e.set_box(4, "2.5");
    e.Command9();
    EXPECT_FALSE(e.changed());
    EXPECT_EQ(field(5, "units").text().trimmed(), "m3/h");
    EXPECT_EQ(field(5, "sclgain").number(), 2.5);
    // Only bit 0x80 is tested, so the other mode bits of the channel may have any value.
    EXPECT_EQ(field(5, "modes").integer() & 0x80, 0x80);
    EXPECT_EQ(s().master().get("lastprog").datetime(), s().app().clock().now());
    EXPECT_EQ(captions.last(), "5=" + field(5, "long").text().trimmed() + " (Ch5)");
    EXPECT_EQ(box_titles(), QByteArrayList{saved()});
    EXPECT_FALSE(p().comm_port_in_use);
    expect_nothing_sent();

    // Read shows the value held, with no logger asked; the raw-count keys and Test do nothing.
    p().rt_si[4] = 3.14159;
    // The value comes from rt_si, which counts from 0, so channel 5 is entry 4. It is shown with
    // two decimals: 3.14159 becomes 3.14.
    e.Command6();
    EXPECT_EQ(e.box(12), "3.14 " + field(5, "units").text().trimmed());
    e.read_key('D');
    e.read_key('h');
    EXPECT_EQ(e.box(12), "3.14 " + field(5, "units").text().trimmed());
    e.reload(16);
    e.Command11();
    expect_nothing_sent();
}

TEST_F(CalibrationVariantTest, AProbeChangeIsStoredAndItsConfigurationIsNotSent) {
    logger().set_config_image(Type60Logger::image(10));
    connect_logger();
    ChannelCalibration e;
    e.offline = true;
    QByteArrayList captions;
    e.host.set_tab_caption = [&](int tab, const QByteArray& c) { captions << c; };
    e.reload(1);
    e.pick_probe(int(e.allowedprobes().indexOf("Humidity %RH")));
    // The answer must be queued before Command9, which asks about data loss before it stores the
    // new probe.
    s().dialogs.answers = {Answer::Ok};
    e.Command9();
    EXPECT_EQ(s().dialogs.titles(), QByteArrayList{"Possible Data Loss Warning"});
    EXPECT_EQ(field(1, "probe").integer(), 11);
    // The box reports a failed configuration write although the probe field already holds 11: the
    // registry part is done and only the sending is left out.
    EXPECT_EQ(box_titles(), QByteArrayList{QByteArray("Configeration Write Failed: ") +
                                           "Configeration Write Failed...\r\r" + kNothingSentText});
    EXPECT_TRUE(captions.isEmpty()); // the page keeps its caption
    expect_nothing_sent();
}

TEST_F(CalibrationVariantTest, PointsOfAnInternalCalibrationAreMarkedNotSent) {
    connect_type101();
    ChannelCalibration e;
    e.offline = true;
    e.reload(16);
    ASSERT_TRUE(e.intcal());
    // With no point taken yet the write is refused. Command4 then takes the first point from box 6
    // and Command5 the second from box 7.
    e.Command9();
    EXPECT_EQ(box_titles(), QByteArrayList{"Calibration Failed: No First Point"});
    e.set_box(6, "3.6");
    e.Command4();
    EXPECT_TRUE(e.first_point());
    e.set_box(7, "40");
    e.Command5();
    EXPECT_TRUE(e.second_point());
    e.set_box(10, "9");
    s().display.boxes.clear();
    e.Command9();
    // A completed write uses up the points, so a further write would need new ones.
    EXPECT_FALSE(e.first_point());
    EXPECT_FALSE(e.changed());
    EXPECT_EQ(e.box(10), box_number(field(16, "caloff").number())); // the stored offset
    EXPECT_TRUE(logger().calibration_points().isEmpty());
    // Clear goes back to the stored values without an exchange.
    e.set_box(11, "7");
    e.Command7();
    EXPECT_EQ(e.box(11), box_number(field(16, "calgain").number()));
    EXPECT_FALSE(e.changed());
    expect_nothing_sent();
}

TEST_F(CalibrationVariantTest, AnOlderRunningLoggerIsMarkedStoppedWithoutAStop) {
    logger().set_type(20);
    logger().set_config_image(older_type20_image()); // status 3: running
    connect_logger();
    ChannelCalibration e;
    e.offline = true;
    e.reload(1);
    e.set_box(10, "0.25");
    // Command9 asks a question before it writes to a running logger, so the Yes has to be waiting.
    s().dialogs.answers = {Answer::Yes};
    e.Command9();
    // The status in the registry goes from 3 to 0, while expect_nothing_sent below still requires
    // a stop count of 0 in the simulator.
    EXPECT_EQ(s().master().get("logstatus").integer(), 0);
    EXPECT_EQ(field(1, "caloff").number(), 0.25);
    EXPECT_FALSE(e.changed());
    EXPECT_EQ(box_titles(), QByteArrayList{saved()});
    expect_nothing_sent();
}

} // namespace
} // namespace zelk::test
