// The channel calibration editor against the simulated logger behind the USB cable: a channel
// loaded with its probe list, calibration area and locks; the change marks of edits made by
// typing and from code; a probe change; the calibration points, Read and its raw-count keys;
// Write with the calibration page of the channel, the configuration after a probe change, and
// their failures; an internal calibration's points and read-back.
#include "app/publics.h"
#include "logger_fixture.h"
#include "logger_images.h"
#include "logger_model/config_image.h"
#include "setup/channel_calibration.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace off = config_offset;

class CalibrationEditorTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(l_.started); }
    ~CalibrationEditorTest() override { QDir::setCurrent(start_folder_); }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    sim::SimLogger& logger() { return l_.logger(); }

    // The fixture's ZN-5 (type 60): channels 1 and 2 fitted (probes 1 and 2), channel 4 the
    // battery reference.
    void connect_type60() {
        logger().set_config_image(Type60Logger::image(10));
        connect_logger();
    }
    // A KV-RX (type 101): 15 local channels, 1, 2, 5 and 6 fitted (2 a 4-20 mA input), and
    // remote channels 16 and 30 with probe 118, calibrated inside the logger.
    void connect_type101() {
        QByteArray p0 = page0(101, 1234, 600, {1, 2, 5, 6}, {16, 30});
        p0[off::kProbes + 1] = 22;
        p0[off::kRprobes] = char(118);
        p0[off::kRprobes + 14] = char(118);
        logger().set_config_image(p0 + page1("KV-RX test"));
        logger().set_has_remote(true);
        for (int page = 2; page <= 7; ++page)
            logger().set_page(page, cal_page("Block " + QByteArray::number(page)));
        logger().set_page(8, QByteArray(256, '\0'));
        connect_logger();
    }
    void connect_logger() { l_.connect(); }
    QByteArrayList box_titles() {
        QByteArrayList t;
        for (const auto& b : l_.s().display.boxes)
            t << b.title + ": " + b.text;
        return t;
    }
    dbf::Value field(int channel, const char* suffix) {
        const QByteArray name = ("ch" + QByteArray::number(channel) + suffix).left(10);
        return (channel <= 15 ? s().master() : s().submaster()).get(name);
    }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore l_{root_.path(), RigKind::Usb};
};

TEST_F(CalibrationEditorTest, LoadsAChannelWithItsProbesAndCalibrationArea) {
    p().custeq(2) = "x*2";
    p().custeq(5) = "x+1";
    connect_type60();
    ChannelCalibration e;
    QByteArrayList captions;
    e.host.option_group = [] { return 1; };
    e.host.set_tab_caption = [&](int tab, const QByteArray& c) {
        captions << QByteArray::number(tab) + "=" + c;
    };
    e.Init();
    EXPECT_EQ(captions, (QByteArrayList{"1=Air Temp (Ch1)", "2=Channel (Ch2)", "3=Channel (Ch3)",
                                        "4=Channel (Ch4)", "5=Channel (Ch5)"}));
    EXPECT_EQ(e.channel(), 1);
    EXPECT_EQ(e.label7(), "Logger Channel Number 1 Name");
    EXPECT_EQ(e.box(1), "Air Temp");
    EXPECT_EQ(e.box(2), "Ch");
    EXPECT_EQ(e.box(4), "1");
    EXPECT_EQ(e.box(5), "C");
    EXPECT_EQ(e.box(8), "C");
    // ST GEN: the catalogue's probes, then the custom probes that are defined.
    ASSERT_GE(e.allowedprobes().size(), 3);
    EXPECT_EQ(e.allowedprobes()[0], "None");
    EXPECT_EQ(e.allowedprobes().mid(e.allowedprobes().size() - 2),
              (QByteArrayList{"Custom2", "Custom5"}));
    EXPECT_EQ(e.allowedprobes()[e.probe_index()], "Thermistor Temp");
    EXPECT_EQ(e.allowedunits(),
              (QByteArrayList{"Degrees Celsius", "Degrees Fahrenheit", "Kelvin"}));
    // Thermistor: one point giving the offset.
    EXPECT_EQ(e.caltype(), 1);
    EXPECT_EQ(e.point_caption(), "Single Point");
    EXPECT_TRUE(e.control("Text6").shown);
    EXPECT_FALSE(e.control("Text7").shown);
    EXPECT_FALSE(e.control("Text15").shown);   // a local channel: no remote address
    EXPECT_FALSE(e.control("Spinner1").shown); // not the newest generation
    EXPECT_FALSE(e.changed());
    EXPECT_FALSE(e.probemodified());

    // The battery reference channel (4) is locked for the user, Write aside.
    e.reload(4);
    EXPECT_EQ(e.allowedprobes(), QByteArrayList{"Battery Voltage"});
    for (const char* c : {"Text1", "Text6", "Combo1", "Command4", "Command6", "Calculate"})
        EXPECT_FALSE(e.control(c).enabled) << c;
    EXPECT_TRUE(e.control("Command9").enabled);
    e.reload(1);
    EXPECT_TRUE(e.control("Text1").enabled); // the next channel ends the lock
    s().app().environment.diagnostic_on = true;
    e.reload(4);
    EXPECT_TRUE(e.control("Text1").enabled);
}

TEST_F(CalibrationEditorTest, AChannelWithoutProbesIsShownAsNotAvailableOnly) {
    connect_type60();
    const QByteArray before = field(6, "long").text();
    ChannelCalibration e;
    e.reload(6); // NONE on a ZN-5
    EXPECT_EQ(e.box(1), "Not Available");
    EXPECT_EQ(e.box(2), "");
    for (const char* c : {"Text1", "Text3", "Combo1", "Command9", "Command6"})
        EXPECT_FALSE(e.control(c).enabled) << c;
    // Loading stores nothing in the registry.
    EXPECT_EQ(field(6, "long").text(), before);
    EXPECT_FALSE(e.changed());
}

TEST_F(CalibrationEditorTest, EditsMarkThePanelAsTheirKindSays) {
    connect_type101();
    const struct {
        int box;
        BoxEdit how;
        bool changed, probemodified, actual_zeroed, reading_emptied;
    } cases[] = {
        {1, BoxEdit::Code, true, false, false, false},   // names, calibration, compensation
        {11, BoxEdit::Code, true, false, false, false},  //
        {3, BoxEdit::Typed, true, false, true, true},    // a typed scale
        {4, BoxEdit::Code, true, false, false, true},    // a scale set from code
        {5, BoxEdit::Code, true, false, true, true},     // units
        {15, BoxEdit::Typed, false, true, false, false}, // a typed remote address
        {16, BoxEdit::Code, false, false, false, false}, // one set from code
        {12, BoxEdit::Code, false, false, false, false}, // the reading
    };
    for (const auto& c : cases) {
        ChannelCalibration e;
        e.reload(16);
        e.set_box(12, "12.00 C");
        e.set_box(c.box, "7", c.how);
        EXPECT_EQ(e.changed(), c.changed) << c.box;
        EXPECT_EQ(e.probemodified(), c.probemodified) << c.box;
        EXPECT_EQ(e.box(12).isEmpty(), c.reading_emptied) << c.box;
        ChannelCalibration f;
        f.reload(16);
        f.set_box(6, "5");
        f.set_box(c.box, "7", c.how);
        EXPECT_EQ(f.box(6) == "0", c.actual_zeroed) << c.box;
    }
    ChannelCalibration e;
    e.reload(16);
    e.set_box(5, "kPa");
    EXPECT_EQ(e.box(8), "kPa");
    EXPECT_EQ(e.box(9), "kPa");

    // The same value put in from code still marks; the probe list and the spinner set from
    // code do not, and the list clears the actual values.
    ChannelCalibration same;
    same.reload(16);
    same.set_box(6, same.box(6));
    EXPECT_TRUE(same.changed());
    ChannelCalibration quiet;
    quiet.reload(16);
    quiet.set_spinner(3);
    quiet.set_probe_index(2);
    EXPECT_FALSE(quiet.changed());
    EXPECT_FALSE(quiet.probemodified());
    quiet.set_spinner(4, BoxEdit::Typed);
    EXPECT_TRUE(quiet.changed());
}

TEST_F(CalibrationEditorTest, ChoosingAProbeTakesItsCatalogueSetUp) {
    connect_type60();
    ChannelCalibration e;
    e.reload(1);
    e.set_box(6, "3");
    e.pick_probe(int(e.allowedprobes().indexOf("Humidity %RH")));
    EXPECT_TRUE(e.changed());
    EXPECT_TRUE(e.probemodified());
    EXPECT_EQ(e.caltype(), 2);
    EXPECT_EQ(e.point_caption(), "First Point");
    EXPECT_TRUE(e.control("Text7").shown);
    EXPECT_EQ(e.box(6), "0");
    EXPECT_EQ(e.box(10), "0");
    EXPECT_EQ(e.box(11), "0.0015259");
    EXPECT_EQ(e.box(1), "Humidity");
    EXPECT_EQ(e.box(2), "RH");
    EXPECT_EQ(e.box(5), "%RH"); // the quantity's selected unit
    EXPECT_EQ(e.box(8), "%RH");
    EXPECT_EQ(e.allowedunits(), QByteArrayList{"Percent RH"});
    // Probe Reset shows the stored probe again, as code does: the marks stay.
    e.Command10();
    EXPECT_EQ(e.allowedprobes()[e.probe_index()], "Thermistor Temp");
    EXPECT_TRUE(e.probemodified());
    // Leaving the edited channel asks once; Cancel drops the edits.
    s().dialogs.answers = {Answer::Cancel};
    e.reload(2);
    ASSERT_EQ(s().dialogs.boxes.size(), 1u);
    EXPECT_EQ(s().dialogs.boxes[0].title, "Logger Control");
    EXPECT_EQ(s().dialogs.boxes[0].text,
              "Do you want to save the modified Cofigeration to the logger");
    EXPECT_EQ(e.channel(), 2);
    EXPECT_FALSE(e.changed());
    EXPECT_TRUE(logger().pages_written().isEmpty());
    e.reload(1);
    EXPECT_EQ(e.box(1), "Air Temp");
}

TEST_F(CalibrationEditorTest, WriteSendsTheChannelsCalibrationPage) {
    connect_type101();
    ChannelCalibration e;
    QByteArrayList captions;
    e.host.set_tab_caption = [&](int tab, const QByteArray& c) {
        captions << QByteArray::number(tab) + "=" + c;
    };
    // Unchanged: nothing is sent, nothing shown.
    e.reload(5);
    e.Command9();
    EXPECT_TRUE(logger().pages_written().isEmpty());
    EXPECT_TRUE(box_titles().isEmpty());
    for (int channel : {5, 6, 16, 30}) {
        e.reload(channel);
        e.set_box(1, "Flow " + QByteArray::number(channel) + " and a name too long");
        e.set_box(4, "2.5");
        if (channel >= 16) {
            e.set_box(15, "3");
            e.set_box(16, "0");
        }
        e.Command9();
        EXPECT_FALSE(e.changed()) << channel;
        EXPECT_EQ(field(channel, "long").text(),
                  ("Flow " + QByteArray::number(channel) + " and a name too long").left(16));
        EXPECT_EQ(field(channel, "sclgain").number(), 2.5);
    }
    EXPECT_EQ(logger().pages_written(), (QList<int>{2, 3, 5, 7}));
    EXPECT_EQ(captions.last(), "15=Flow 30 and a na (Ch30)");
    EXPECT_EQ(box_titles(), QByteArrayList{});
    // The strings the configuration will carry.
    EXPECT_EQ(quint8(s().master().get("raddress").text().leftJustified(15, '\0')[0]), 32);
    EXPECT_EQ(quint8(s().master().get("rprobes").text().leftJustified(15, '\0')[14]), 118);
    EXPECT_EQ(field(5, "modes").integer() & 0x80, 0x80); // two-byte values
    EXPECT_EQ(s().master().get("lastprog").datetime(), s().app().clock().now());
    // A remote address past 16 is refused before anything is stored.
    e.reload(16);
    e.set_box(16, "17");
    e.set_box(1, "Other");
    e.Command9();
    EXPECT_EQ(field(16, "long").text(), "Flow 16 and a na");
    EXPECT_EQ(logger().pages_written().size(), 4);
    ASSERT_EQ(l_.s().display.boxes.size(), 1u);
    EXPECT_EQ(l_.s().display.boxes[0].title, "Remote Address");
}

TEST_F(CalibrationEditorTest, AProbeChangeWritesTheConfigurationAfterTheWarning) {
    connect_type60();
    ChannelCalibration e;
    e.reload(1);
    e.pick_probe(int(e.allowedprobes().indexOf("Humidity %RH")));
    s().dialogs.answers = {Answer::Cancel};
    e.Command9();
    EXPECT_EQ(s().dialogs.titles(), QByteArrayList{"Possible Data Loss Warning"});
    EXPECT_TRUE(logger().pages_written().isEmpty());
    EXPECT_EQ(field(1, "probe").integer(), 1); // nothing stored
    e.Command9();                              // OK
    EXPECT_EQ(logger().pages_written(), (QList<int>{2, 0, 1}));
    EXPECT_EQ(logger().stop_count(), 1);
    EXPECT_EQ(p().errormessage, "New Calibration written to Logger");
    EXPECT_EQ(field(1, "probe").integer(), 11);
    EXPECT_FALSE(e.changed());
    EXPECT_TRUE(e.probemodified());
    // Until the next load, every Write of an edit warns and sends the configuration again.
    e.set_box(2, "RH2");
    e.Command9();
    EXPECT_EQ(s().dialogs.boxes.size(), 3u);
    EXPECT_EQ(logger().pages_written(), (QList<int>{2, 0, 1, 2, 0, 1}));
}

TEST_F(CalibrationEditorTest, AFailedCalibrationWriteKeepsThePanelChanged) {
    connect_type60();
    ChannelCalibration e;
    e.reload(2);
    e.set_box(1, "Pipe");
    logger().set_fault('L', sim::Misbehaviour::silence());
    const QDateTime lastprog = s().master().get("lastprog").datetime();
    e.Command9();
    EXPECT_TRUE(e.changed());
    EXPECT_EQ(field(2, "long").text(), "Pipe"); // the registry has the panel's values
    EXPECT_EQ(s().master().get("lastprog").datetime(), lastprog);
    ASSERT_EQ(l_.s().display.boxes.size(), 1u);
    EXPECT_EQ(l_.s().display.boxes[0].title, "Calibration Write Failed");
    EXPECT_TRUE(l_.s().display.boxes[0].text.startsWith("Calibration Write Failed...."));
    int retries = 0;
    for (const QByteArray& t : s().display.status_texts)
        retries += t.contains(" Retry ");
    EXPECT_GE(retries, 3);
    EXPECT_FALSE(p().comm_port_in_use);
}

TEST_F(CalibrationEditorTest, ReadShowsTheValueAndTheKeysTheRawCount) {
    connect_type60();
    logger().set_realtime_body(sim::SimLogger::realtime_body(10, {43519, 200}, 0));
    ChannelCalibration e;
    e.reload(1);
    e.read_key('h');
    EXPECT_EQ(e.box(12), "A9FF hex");
    e.read_key('D');
    EXPECT_EQ(e.box(12), "43519 dec");
    e.Command6();
    EXPECT_TRUE(e.box(12).endsWith(" C")) << e.box(12).data();
    EXPECT_EQ(e.box(12), QByteArray::number(p().rt_si[0], 'f', 2) + " C");
    // A changed panel is offered a Write first; No reads at once.
    e.set_box(1, "Tank");
    s().dialogs.answers = {Answer::No};
    e.Command6();
    EXPECT_EQ(s().dialogs.titles(), QByteArrayList{"Reading..."});
    EXPECT_TRUE(logger().pages_written().isEmpty());
    logger().set_fault('R', sim::Misbehaviour::silence());
    e.read_key('h');
    ASSERT_EQ(l_.s().display.boxes.size(), 1u);
    EXPECT_EQ(l_.s().display.boxes[0].text, "Logger Read Failed");
    EXPECT_EQ(l_.s().display.boxes[0].title, "Reading Current Value");
    EXPECT_EQ(raw_count_text(5, true), "0005 hex");
}

TEST_F(CalibrationEditorTest, ExternalPointsGiveTheCalibration) {
    connect_type60();
    logger().set_realtime_body(sim::SimLogger::realtime_body(10, {30000, 200}, 0));
    ChannelCalibration e;
    e.reload(1); // thermistor: a single point gives the offset from the last read
    e.Command6();
    e.set_box(6, "20.5");
    e.Command4();
    EXPECT_EQ(e.box(10), box_number(p().rt_cal[0] - 20.5));
    // Two points on a humidity probe, each read from the logger.
    e.pick_probe(int(e.allowedprobes().indexOf("Humidity %RH")));
    e.set_box(6, "33");
    logger().set_realtime_body(sim::SimLogger::realtime_body(10, {20000, 200}, 0));
    e.Command4();
    e.set_box(7, "75");
    logger().set_realtime_body(sim::SimLogger::realtime_body(10, {50000, 200}, 0));
    e.Command5();
    EXPECT_EQ(e.box(10), box_number(p().cal_2point_offset));
    EXPECT_EQ(e.box(11), box_number(p().cal_2point_gain));
    // A second point whose reading fails leaves the boxes as they were.
    e.set_box(10, "1.5");
    e.set_box(11, "2.5");
    logger().set_fault('R', sim::Misbehaviour::silence());
    e.Command5();
    EXPECT_EQ(e.box(10), "1.5");
    EXPECT_EQ(e.box(11), "2.5");
}

TEST_F(CalibrationEditorTest, InternalCalibrationSendsPointsAndReadsTheResultBack) {
    connect_type101();
    ChannelCalibration e;
    e.reload(16); // RM Temperature: two points, computed by the logger
    ASSERT_TRUE(e.intcal());
    ASSERT_EQ(e.caltype(), 2);
    // No point sent and nothing changed: Write refuses.
    e.Command9();
    EXPECT_EQ(box_titles(), QByteArrayList{"Calibration Failed: No First Point"});
    // A point the logger does not take is not counted.
    e.set_box(6, "3.6");
    logger().set_fault('K', sim::Misbehaviour::silence());
    e.Command4();
    EXPECT_FALSE(e.first_point());
    logger().clear_faults();
    logger().link_up(); // the logger gives up the request it was left in
    e.Command4();
    EXPECT_TRUE(e.first_point());
    EXPECT_EQ(logger().calibration_points(), QByteArrayList{"1613.6"});
    // A changed channel left without writing; the point marks go with the load.
    s().dialogs.answers = {Answer::Cancel};
    e.reload(16);
    EXPECT_FALSE(e.first_point());
    e.Command4();
    s().display.boxes.clear();
    e.Command9();
    EXPECT_EQ(box_titles(), QByteArrayList{"Calibration Failed: No Second Point"});
    e.set_box(7, "40");
    e.Command5();
    // Both points: Write has the logger compute, reads the result back and sends the channel.
    s().submaster().replace("ch16caloff", 0.0);
    e.Command9();
    EXPECT_EQ(logger().calibration_points().last(), "16C");
    EXPECT_FALSE(e.first_point());
    EXPECT_EQ(logger().pages_written(), QList<int>{5});
    EXPECT_FALSE(e.changed());
}

TEST_F(CalibrationEditorTest, UnitsNamesHelpAndRemoteTestButtons) {
    connect_type101();
    ChannelCalibration e;
    int topic = 0;
    QByteArrayList offered;
    e.host.show_help = [&topic](int t) { topic = t; };
    e.host.units_menu = [&offered](const QByteArrayList& entries) {
        offered = entries;
        return 2;
    };
    e.host.calc_units = [] { return std::pair<double, double>{999999999, 999999999}; };
    e.reload(1); // probe 1: temperature
    e.calnotes();
    EXPECT_EQ(topic, 601);
    e.Command1();
    EXPECT_EQ(offered, (QByteArrayList{"Degrees Celsius", "Degrees Fahrenheit", "Kelvin"}));
    EXPECT_EQ(e.box(3), "32");
    EXPECT_EQ(e.box(4), "1.8");
    EXPECT_EQ(e.box(5), "\xb0"
                        "F");
    e.Calculate(); // cancelled: the scale stays
    EXPECT_EQ(e.box(4), "1.8");
    e.host.calc_units = [] { return std::pair<double, double>{-3, 0.5}; };
    e.Calculate();
    EXPECT_EQ(e.box(3), "-3");
    EXPECT_EQ(e.box(4), "0.5");
    e.Command2();
    EXPECT_EQ(e.box(3), "0");
    EXPECT_EQ(e.box(4), "1");
    EXPECT_EQ(e.box(5), "      ");
    e.Command3(); // the stored probe's quantity
    EXPECT_EQ(e.box(5), "\xb0"
                        "C");
    e.Command13();
    EXPECT_EQ(e.box(1) + e.box(2), "");
    e.Command12();
    EXPECT_EQ(e.box(1), "Block 2");
    // Test asks the module at the address boxes' address for its status.
    sim::SimLogger::RemoteModule module;
    module.status = 0x21;
    logger().set_remote_module(2, module);
    s().dialogs.answers = {Answer::Cancel};
    e.reload(16);
    e.set_box(15, "1");
    e.set_box(16, "3"); // bus address 2
    e.Command11();
    ASSERT_EQ(l_.s().display.boxes.size(), 1u);
    EXPECT_EQ(l_.s().display.boxes[0].title, "Remote Module Test");
    EXPECT_FALSE(l_.s().display.boxes[0].text.startsWith("No response"));
}

TEST_F(CalibrationEditorTest, AnOlderLoggerThatLogsIsOfferedAStopFirst) {
    logger().set_type(20);
    logger().set_config_image(older_type20_image()); // status 3: running
    connect_logger();
    ChannelCalibration e;
    e.reload(1);
    e.set_box(10, "0.25");
    // No: nothing is written.
    s().dialogs.answers = {Answer::No};
    e.Command9();
    EXPECT_EQ(s().dialogs.titles(),
              QByteArrayList{"Can not write configeration Values while this logger is running"});
    EXPECT_TRUE(e.changed());
    // Yes, and the logger does not stop: the calibration goes all the same.
    logger().set_fault('S', sim::Misbehaviour::silence());
    const QByteArray before = logger().config_image();
    e.Command9();
    EXPECT_EQ(s().master().get("logstatus").integer(), 3);
    EXPECT_EQ(p().errormessage, "Calibration Successful");
    EXPECT_FALSE(e.changed());
    EXPECT_NE(logger().config_image().mid(87), before.mid(87));
    EXPECT_TRUE(logger().pages_written().isEmpty()); // the older write, not a page
}

TEST(CalibrationBytes, PagesAddressesModesAndTexts) {
    const int pages[][2] = {{1, 2}, {5, 2}, {6, 3}, {15, 4}, {16, 5}, {21, 6}, {30, 7}};
    for (const auto& [channel, page] : pages)
        EXPECT_EQ(calpage(channel), page) << channel;
    const int addresses[][3] = {{0, 5, 4}, {3, 0, 32}, {2, 3, 18}, {0, 0, 0}, {16, 16, 255}};
    for (const auto& [a1, a2, byte] : addresses)
        EXPECT_EQ(remote_address_byte(a1, a2), byte) << a1 << " " << a2;
    EXPECT_EQ(written_mode_byte(15, true, false), 159);
    EXPECT_EQ(written_mode_byte(0x20 | 0x01, false, false), 0xA1); // bit 5 is kept
    EXPECT_EQ(written_mode_byte(0x01, false, true), 0xA1);
    EXPECT_EQ(calibration_point_value(3.6, 118, 0, 1), "3.6");
    EXPECT_EQ(calibration_point_value(2.5, 137, 0.5, 2), "0.1"); // ((2.5 - 0.5) / 2) / 10
    EXPECT_EQ(calibration_point_value(1, 135, 0, 3).size(), 15);
    EXPECT_EQ(box_number(0.0015259), "0.0015259");
    EXPECT_EQ(box_number(-500), "-500");
    EXPECT_EQ(raw_count_text(43519, false), "43519 dec");
}

} // namespace
} // namespace zelk::test
