// The flow setup wizard against the simulated logger behind the USB cable: the opening check,
// the steps with their channels, questions and summary, and Finish with its calibration page,
// configuration and stop, the registry fields it writes, and its failures, after which the
// registry pair is as it was.
#include "flow_fixture.h"

namespace zelk::test {
namespace {

using FlowSetupTest = FlowLoggerTest;

// Builds the choices for a pulse sensor, type 1. The pulses per unit go into maxunitsselect, the
// field that also holds an analog sensor's span and the pump's volume per second. The channel is
// left out on purpose: entering step 2 sets channelselect again, so a test picks it through the
// entry argument of walk().
FlowChoices pulse_choices(double pulses, int unit, int report) {
    FlowChoices c;
    c.sensortypeselect = 1;
    c.pulseunitsselect = unit;
    c.maxunitsselect = pulses;
    c.reportunitsselect = report;
    return c;
}

// The check runs while the wizard is constructed, so shutdown() and the message box can be read at
// once. Each wizard lives in its own scope, and the box counts hold because connect() leaves the
// list of boxes empty.
TEST_F(FlowSetupTest, OpensOnlyOnAConnectedKvZnOrMultiChannelLogger) {
    {
        FlowSetupWizard w;
        EXPECT_TRUE(w.shutdown());
        ASSERT_EQ(s().display.boxes.size(), 1u);
        EXPECT_EQ(s().display.boxes[0].title, "Flow Setup Wizard Error");
        EXPECT_EQ(s().display.boxes[0].text,
                  "No Logger Connected\rThe Flow Setup Wizard requires a connected logger\r");
        EXPECT_EQ(s().display.boxes[0].icon, MessageIcon::Warning);
    }
    // Type 50 is a logger that is connected but not served: the title of the box stays and its
    // second line names the models instead.
    connect(50);
    {
        FlowSetupWizard w;
        EXPECT_TRUE(w.shutdown());
        ASSERT_EQ(s().display.boxes.size(), 1u);
        EXPECT_EQ(s().display.boxes[0].text,
                  "No Logger Connected\rThe Flow Setup Wizard requires a KV-ZN or KV-RX logger\r");
        w.next(); // a refused wizard shows no step
        EXPECT_EQ(w.step(), 1);
    }
    const struct {
        int type;
        const char* heading;
    } served[] = {{64, "Flow Setup Wizard working on KV-ZN 0004321"},
                  {101, "Flow Setup Wizard working on KV-MultiChannel 0004321"}};
    for (const auto& c : served) {
        connect(c.type);
        FlowSetupWizard w;
        EXPECT_FALSE(w.shutdown()) << c.type;
        EXPECT_EQ(w.heading(), c.heading);
        EXPECT_EQ(w.step(), 1);
        EXPECT_TRUE(s().display.boxes.empty());
    }
    // These types share the name of type 64 above. A type that is not served gives an empty name,
    // not a null or a default model.
    for (int type : {54, 72, 82})
        EXPECT_EQ(flow_logger_name(type), "KV-ZN") << type;
    EXPECT_EQ(flow_logger_name(100), "");
}

TEST_F(FlowSetupTest, EachStepShowsItsControlsAndTheChannelsOfTheLogger) {
    connect(101);
    FlowSetupWizard w;
    FlowStepView v = w.view();
    EXPECT_EQ(v.steplabel, "Step 1 ~ Select Sensor Type");
    EXPECT_EQ(v.shown, (QSet<QByteArray>{"sensortypeselect", "comment2", "comment3"}));
    EXPECT_FALSE(v.back);
    EXPECT_TRUE(v.next);
    EXPECT_FALSE(v.finished);
    // Back at the first step has no effect, just as next has none at the last one below.
    w.back();
    EXPECT_EQ(w.step(), 1);

    // Pulse: the two pulse inputs, the slow one first; an earlier choice is not kept.
    w.next();
    EXPECT_EQ(w.channellist(),
              (QByteArrayList{"Input Channel 9 Slow Pulse", "Input Channel 10 Fast Pulse"}));
    // Entering step 2 fills the channel list and selects its first entry. No sensor type has been
    // set by now, so this also shows that a new wizard begins with type 1, the pulse sensor.
    EXPECT_EQ(w.choices.channelselect, "Input Channel 9 Slow Pulse");
    EXPECT_EQ(w.view().question, "Enter the Logger Channel Number that the flow sensor will be "
                                 "connected to. (9~10)");
    w.choices.channelselect = w.channellist()[1];
    w.next();
    EXPECT_EQ(w.view().shown, QSet<QByteArray>{"pulseunitsselect"});
    // Step 2 is entered from behind here and resets the channel all the same: Channel 10, picked
    // before, falls back to Channel 9. Code that sets channelselect must therefore do so after the
    // last entry to step 2.
    w.back();
    EXPECT_EQ(w.choices.channelselect, "Input Channel 9 Slow Pulse");

    // An analog kind: channels 1 to 8, the flow units, the span question.
    w.back();
    w.choices.sensortypeselect = 4;
    // Set while an analog type is selected, where it has no effect on the questions. It is read
    // again at the end of the pulse walk below, where option 3 must still give US Gallon.
    w.choices.pulseunitsselect = 3;
    w.next();
    ASSERT_EQ(w.channellist().size(), 8);
    EXPECT_EQ(w.channellist()[7], "Input Channel 8 Analog");
    w.next();
    EXPECT_EQ(w.view().question, "What Volume/Time Units does the flow sensor use ?");
    EXPECT_EQ(w.view().shown, QSet<QByteArray>{"analogunitsselect"});
    w.choices.analogunitsselect = 8;
    w.next();
    EXPECT_EQ(w.view().steplabel, "Step 4 ");
    // The question is put together from two choices: analog option 8 gives US Gallon per Minute,
    // and sensor type 4 gives the 10V end of the span.
    EXPECT_EQ(w.view().question, "Enter the number of US Gallon per Minute for 100% Span (10V)");
    w.next();
    EXPECT_EQ(w.view().shown, (QSet<QByteArray>{"reportunitsselect", "reporttimesselect"}));
    w.next();
    v = w.view();
    EXPECT_EQ(v.steplabel, "Step 6");
    EXPECT_EQ(v.shown, QSet<QByteArray>{"summary"});
    EXPECT_TRUE(v.back);
    EXPECT_FALSE(v.next);
    EXPECT_TRUE(v.finished);
    w.next();
    EXPECT_EQ(w.step(), 6);

    // Back to the pulse sensor: the volume units keep their earlier option.
    for (int i = 0; i < 5; ++i)
        w.back();
    w.choices.sensortypeselect = 1;
    w.next();
    w.next();
    w.next();
    // Option 3 of pulseunitsselect supplies the unit, although analogunitsselect was set to 8 in
    // between: the two option groups are stored apart and neither overwrites the other.
    EXPECT_EQ(w.view().question, "Enter the number of pulses per US Gallon");

    // A KV-ZN: channel 4 alone for a pulse sensor, channels 1 to 3 for an analog one.
    connect(82);
    // A second wizard is needed for the new logger. It starts at step 1 with fresh choices, so its
    // first next() shows the pulse channels again.
    FlowSetupWizard zn;
    zn.next();
    EXPECT_EQ(zn.channellist(), QByteArrayList{"Input Channel 4 Pulse"});
    EXPECT_EQ(zn.view().question, "Channel 4 has been selected automatically. It is the only "
                                  "Fast Pulse input on a KV-ZN");
    zn.back();
    zn.choices.sensortypeselect = 4;
    zn.next();
    EXPECT_EQ(zn.channellist(), (QByteArrayList{"Input Channel 1 Analog", "Input Channel 2 Analog",
                                                "Input Channel 3 Analog"}));
}

// Step 2 is entered twice, once by next from step 1 and once by back from step 3, so two boxes are
// expected. Leaving the step adds none.
TEST_F(FlowSetupTest, ThePumpRunMonitorWarnsAtEveryEntryToStepTwo) {
    connect(64);
    FlowSetupWizard w;
    w.choices.sensortypeselect = 5;
    w.next();
    w.next();
    w.back();
    EXPECT_EQ(box_titles(), (QByteArrayList{"Under Development", "Under Development"}));
    EXPECT_EQ(s().display.boxes[0].text, "This feature is still under development");
    EXPECT_EQ(w.channellist(), QByteArrayList{"Input Channel 4 Pulse"});
    w.next();
    w.next();
    EXPECT_EQ(w.view().question, "Enter the pumping volume in Litre per second");
    EXPECT_TRUE(w.view().shown.contains("mainsfreq"));
}

TEST_F(FlowSetupTest, TheSummaryListsTheChoices) {
    connect(101);
    FlowChoices pump = pulse_choices(2.5, 4, 2);
    pump.sensortypeselect = 5;
    pump.mainsfreq = 2;
    FlowSetupWizard w;
    // The last argument is the index in the channel list of step 2: 1 picks the second entry,
    // Channel 10. Without it the first entry is taken, as the analog sensor below shows with
    // Channel 1.
    walk(w, pump, 1);
    // A sensor that measures volume has no line for flow units, since reporttimesselect does not
    // apply to it. The mains frequency appears for the pump, and the analog summary below has the
    // span and the flow units in their place.
    EXPECT_EQ(w.summary(), "These are the settings that you have selected:\r\r"
                           "Flow Sensor Type: Pump Run Monitor\r"
                           "Flow Sensor on Channel: Input Channel 10 Fast Pulse\r"
                           "Flow Sensor Units: Cubic Meter\r"
                           "Flow Sensor Pump units per second: 2.5 Cubic Meter per second\r"
                           "Mains Frequency is 60Hz\r"
                           "Report Volumn Units: UK Gallon");
    FlowChoices mA;
    mA.sensortypeselect = 2;
    mA.analogunitsselect = 1;
    mA.maxunitsselect = 100;
    mA.reportunitsselect = 1;
    mA.reporttimesselect = 2;
    FlowSetupWizard a;
    walk(a, mA);
    EXPECT_EQ(a.summary(), "These are the settings that you have selected:\r\r"
                           "Flow Sensor Type: 4 to 20mA Flow Sensor\r"
                           "Flow Sensor on Channel: Input Channel 1 Analog\r"
                           "Flow Sensor Units: Litre per Second\r"
                           "Flow Sensor Span setting: 100% Span (20mA) = 100 Litre per Second\r"
                           "Report Volumn Units: Litre\r"
                           "Report Flow Units: Litre per Minute");
}

TEST_F(FlowSetupTest, FinishWritesTheChannelsPageTheConfigurationAndStops) {
    connect(64);
    const qint64 live = s().master().recno();
    // The Average choice of the channel stays; Point readings and two-byte values are added.
    s().master().replace("ch4modes", dbf::Value(0x42));
    // An offset other than 0 is stored first, so that the 0 expected after Finish proves that the
    // field was written and not merely empty before.
    s().master().replace("ch4caloff", dbf::Value(7.0));
    FlowSetupWizard w;
    walk(w, pulse_choices(10, 1, 2));
    // Another dataset is current meanwhile: the wizard still works on the connected logger.
    ASSERT_TRUE(s().tables().append_registry());
    const qint64 other = s().master().recno();
    const QDateTime started = s().app().clock().now();
    ASSERT_TRUE(w.finish()) << p().errormessage.data();
    EXPECT_EQ(s().master().recno(), other);
    ASSERT_TRUE(s().tables().go_registry(live));

    // Page 2 is the calibration page that holds channel 4; pages 0 and 1 are the configuration.
    // The order matters: a failed calibration page must end the run before the configuration is
    // touched.
    EXPECT_EQ(logger().pages_written(), (QList<int>{2, 0, 1}));
    EXPECT_EQ(logger().stop_count(), 1);
    EXPECT_EQ(p().errormessage, "New Calibration written to Logger");
    EXPECT_TRUE(box_titles().isEmpty());
    EXPECT_TRUE(shown("Sending Calibration Data"));
    EXPECT_TRUE(shown("Sending Configeration"));

    EXPECT_EQ(field(4, "long").text(), "Volume UKGal");
    EXPECT_EQ(field(4, "short").text(), "Vol");
    EXPECT_EQ(field(4, "units").text(), "UKgal");
    EXPECT_EQ(field(4, "caloff").number(), 0);
    // The two gains share the conversion. The calibration gain turns pulses into litres, 1 / 10 =
    // 0.1 litre a pulse, and the scale gain turns litres into the report unit, 0.219969 UK gallon
    // a litre.
    EXPECT_NEAR(field(4, "calgain").number(), 0.1, 1e-9);
    EXPECT_EQ(field(4, "scloff").number(), 0);
    EXPECT_NEAR(field(4, "sclgain").number(), 0.219969, 1e-9);
    EXPECT_EQ(field(4, "probe").integer(), 85);
    EXPECT_EQ(field(4, "dp").integer(), 1);
    EXPECT_EQ(field(4, "comp1").integer(), 0);
    // The new bits are joined to the old ones by OR: 0x42 with 0x80 and 0x01 gives 0xC3. Storing a
    // fixed value instead would lose the choice the channel had.
    EXPECT_EQ(field(4, "modes").integer(), 0x42 | 0x80 | 0x01);
    const QDateTime lastprog = s().master().get("lastprog").datetime();
    // The programming time must lie between the start of Finish and now. Whole seconds are
    // compared, so a stored time without milliseconds still passes.
    EXPECT_GE(lastprog.toSecsSinceEpoch(), started.toSecsSinceEpoch());
    EXPECT_LE(lastprog.toSecsSinceEpoch(), s().app().clock().now().toSecsSinceEpoch());
    // One byte for each channel, counted from 0, so index 3 is channel 4. The padding to 15 keeps
    // the index valid if the stored text is shorter.
    EXPECT_EQ(quint8(s().master().get("probes").text().leftJustified(15, '\0')[3]), 85);

    // The page the logger holds carries the new channel in its fourth block.
    const QByteArray page = logger().page(2);
    // A channel block is 51 bytes long, so channel 4 begins at byte 153. Its first 16 bytes are
    // the long name, filled up with spaces. Within the block the calibration gain is at offset 26,
    // the scale offset at 30 and the scale gain at 34.
    EXPECT_EQ(page.mid(51 * 3, 16), QByteArray("Volume UKGal").leftJustified(16, ' '));
    EXPECT_NEAR(page_float(page, 4, 26), 0.1, 1e-6);
    EXPECT_NEAR(page_float(page, 4, 34), 0.219969, 1e-6);
}

TEST_F(FlowSetupTest, ChannelsNineAndTenWritePageThreeAndAnalogChannelsKeepTheirCalibration) {
    connect(101);
    // Channel 9 is set up first and channel 10 second, each by a wizard of its own. The check of
    // channel 9 further down shows that the second run leaves the first channel's probe in place.
    for (int entry : {0, 1}) {
        FlowSetupWizard w;
        walk(w, pulse_choices(2, 4, 4), entry);
        ASSERT_TRUE(w.finish()) << p().errormessage.data();
    }
    EXPECT_EQ(logger().pages_written(), (QList<int>{3, 0, 1, 3, 0, 1}));
    // Channel 10's gains in their 10-character fields.
    EXPECT_EQ(s().master().field_index("ch10calgai") >= 0, true);
    // With 2 pulses per cubic metre a pulse is 1000 / 2 = 500 litres, and the scale of 0.001 turns
    // litres back into cubic metres. The calibration gain is in litres even when sensor and report
    // use the same unit.
    EXPECT_NEAR(s().master().get("ch10calgai").number(), 500, 1e-9);
    EXPECT_NEAR(s().master().get("ch10sclgai").number(), 0.001, 1e-12);
    EXPECT_EQ(field(10, "units").text(), "m\xB3");
    EXPECT_EQ(field(10, "long").text(), "Volume");
    EXPECT_EQ(field(9, "probe").integer(), 85);
    EXPECT_NEAR(page_float(logger().page(3), 10, 26), 500, 1e-3);

    // A 4 to 20 mA sensor on channel 2: page 2, the scale from the span, the calibration kept.
    const double calgain = field(2, "calgain").number();
    FlowChoices mA;
    mA.sensortypeselect = 2;
    mA.analogunitsselect = 1;
    mA.maxunitsselect = 100;
    mA.reportunitsselect = 4;
    mA.reporttimesselect = 3;
    FlowSetupWizard w;
    walk(w, mA, 1);
    ASSERT_TRUE(w.finish());
    EXPECT_EQ(logger().pages_written().mid(6), (QList<int>{2, 0, 1}));
    // 100 litres per second are 360 cubic metres per hour, spread over the 16 mA between 4 and 20:
    // 360 / 16 = 22.5 per mA. The offset is -4 * 22.5 = -90, so 4 mA reads 0 and 20 mA reads 450 -
    // 90 = 360.
    EXPECT_NEAR(field(2, "sclgain").number(), 22.5, 1e-9);
    EXPECT_NEAR(field(2, "scloff").number(), -90, 1e-9);
    EXPECT_EQ(field(2, "calgain").number(), calgain);
    EXPECT_EQ(field(2, "units").text(), "m\xB3/hr");
    EXPECT_EQ(field(2, "probe").integer(), 86);
    EXPECT_NEAR(page_float(logger().page(2), 2, 34), 22.5, 1e-5);
    EXPECT_NEAR(page_float(logger().page(2), 2, 30), -90, 1e-4);
}

// Each byte holds two addresses, addr1 in the high four bits and addr2 in the low four, each
// stored less one, with 0 staying 0. Addresses 3 and 5 give 2 * 16 + 4 = 36, and 16 and 16 give 15
// * 16 + 15 = 255. The different pairs would expose a byte built from a neighbour's addresses.
TEST_F(FlowSetupTest, RemoteAddressBytesComeFromEachChannelsOwnAddresses) {
    connect(101);
    const struct {
        int channel, addr1, addr2, byte;
    } cases[] = {{16, 3, 5, 36}, {17, 0, 5, 4}, {18, 3, 0, 32}, {19, 0, 0, 0}, {20, 16, 16, 255}};
    for (const auto& c : cases) {
        s().submaster().replace(("ch" + QByteArray::number(c.channel) + "addr1"),
                                dbf::Value(c.addr1));
        s().submaster().replace(("ch" + QByteArray::number(c.channel) + "addr2"),
                                dbf::Value(c.addr2));
    }
    FlowSetupWizard w;
    walk(w, pulse_choices(1, 1, 1));
    ASSERT_TRUE(w.finish());
    // Channel 16 is byte 0. Padding lets missing trailing bytes read as 0, and the cast to quint8
    // below is needed because 255 would come out negative from a signed char.
    const QByteArray raddress = s().master().get("raddress").text().leftJustified(15, '\0');
    for (const auto& c : cases)
        EXPECT_EQ(quint8(raddress[c.channel - 16]), c.byte) << c.channel;
}

TEST_F(FlowSetupTest, AFailedWriteLeavesTheRegistryAsItWas) {
    connect(64);
    // Reads the current record anew at each call, so that later calls can be compared with the
    // first. It covers the texts, numbers and mode bits of channel 4 as well as lastprog and
    // probes, which belong to the whole logger.
    const auto snapshot = [this] {
        return QByteArrayList{field(4, "long").text(),
                              field(4, "units").text(),
                              QByteArray::number(field(4, "probe").integer()),
                              QByteArray::number(field(4, "modes").integer()),
                              QByteArray::number(field(4, "calgain").number()),
                              s().master().get("lastprog").datetime().toString().toLatin1(),
                              s().master().get("probes").text()};
    };
    const QByteArrayList before = snapshot();

    // No pulses per unit: refused before anything is stored or sent.
    {
        FlowSetupWizard w;
        walk(w, pulse_choices(0, 1, 1));
        EXPECT_FALSE(w.finish());
        EXPECT_EQ(box_titles(), QByteArrayList{"Flow Setup Wizard"});
        EXPECT_EQ(w.step(), 6);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(logger().pages_written().isEmpty());
    // No connect() comes between the attempts, so the boxes are emptied by hand to let each check
    // see its own.
    s().display.boxes.clear();

    // One wizard serves all three attempts that follow. A failed Finish leaves it at step 6 with
    // its choices intact, so finish() can be called again without another walk.
    FlowSetupWizard w;
    walk(w, pulse_choices(10, 1, 1));
    // The calibration page fails three times: no configuration, no stop.
    logger().set_fault('L', sim::Misbehaviour::silence());
    EXPECT_FALSE(w.finish());
    EXPECT_EQ(box_titles(), QByteArrayList{"Calibration Write Failed"});
    EXPECT_TRUE(s().display.boxes[0].text.startsWith("Calibration Write Failed...."));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(logger().pages_written().isEmpty());
    // A failed write must release the port as well, or the next attempt could not use it.
    EXPECT_FALSE(p().comm_port_in_use);
    int retries = 0;
    for (const QByteArray& t : s().display.status_texts)
        retries += t.contains(" Retry ");
    EXPECT_EQ(retries, 3);

    // The configuration fails: the page went, the registry is put back, the logger not stopped.
    logger().clear_faults();
    logger().set_fault('C', sim::Misbehaviour::silence());
    s().display.boxes.clear();
    EXPECT_FALSE(w.finish());
    EXPECT_EQ(box_titles(), QByteArrayList{"Configeration Write Failed"});
    // The single entry comes from this attempt, as the silent one before it recorded no page. The
    // logger now holds the new calibration while the registry holds the old one.
    EXPECT_EQ(logger().pages_written(), QList<int>{2});
    EXPECT_EQ(logger().stop_count(), 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(w.step(), 6);

    // The stop fails after good writes: the wizard is done all the same.
    logger().clear_faults();
    logger().set_fault('S', sim::Misbehaviour::silence());
    s().display.boxes.clear();
    // The result tells whether the settings were written, not whether the logger stopped. The
    // failed stop is reported in errormessage and the status line, without a box, and the registry
    // keeps the new values.
    EXPECT_TRUE(w.finish());
    EXPECT_TRUE(box_titles().isEmpty());
    EXPECT_EQ(p().errormessage, "New Calibration written but Logger not stopped");
    EXPECT_TRUE(
        s().display.last_status().endsWith("New Calibration written but Logger not stopped"));
    EXPECT_EQ(field(4, "probe").integer(), 85);
}

TEST_F(FlowSetupTest, FinishRefusesWhenAnotherLoggerIsConnectedByThen) {
    connect(64);
    FlowSetupWizard w;
    walk(w, pulse_choices(10, 1, 1));
    // The second logger has the same type 64, so comparing types would not tell the two apart.
    // Finish must recognise the logger the wizard was opened for, and refuse before a page is
    // sent.
    connect(64, 9999);
    EXPECT_FALSE(w.finish());
    EXPECT_EQ(box_titles(), QByteArrayList{"Flow Setup Wizard Error"});
    EXPECT_TRUE(logger().pages_written().isEmpty());
    EXPECT_NE(field(4, "probe").integer(), 85);
}

} // namespace
} // namespace zelk::test
