// The factory-default reset against the simulated logger behind the USB cable: the pages a
// reset writes and their order per family, the battery calibration carried for the one reset
// and the shipped record given its own back, the choice of a factory record by its whole
// description, the logger ID read, ten refused configuration writes, no factory record, and an
// older logger that gets nothing.
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "logger_fixture.h"
#include "logger_images.h"
#include "logger_model/channel_fields.h"
#include "logger_model/codecs.h"
#include "logger_model/config_image.h"
#include "logger_model/logger_texts.h"
#include "setup/factory_reset.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace off = config_offset;

class FactoryResetTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(l_.started); }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    sim::SimLogger& logger() { return l_.logger(); }
    dbf::Table& freset() { return *s().tables().table("freset"); }

    // A KV-RX2 (type 120) with remote channels, serial 4321.
    void type120() {
        logger().set_type(120);
        logger().set_has_remote(true);
        logger().set_config_image(page0(120, 4321, 600, {1, 2}, {16}) + page1("RX2 site"));
        for (int page = 2; page <= 9; ++page)
            logger().set_page(page, cal_page("Block " + QByteArray::number(page)));
    }
    void connect_logger() { l_.connect(); }
    void clear() {
        logger().clear_wire_log();
        s().display.boxes.clear();
        s().display.status_texts.clear();
    }
    // The connected logger's own battery calibration.
    void calibrate_battery(int channel, double offset, double gain) {
        s().tables().go_registry(s().active_record());
        ASSERT_TRUE(s().master().replace(channel_field_name(channel, "caloff"), offset));
        ASSERT_TRUE(s().master().replace(channel_field_name(channel, "calgain"), gain));
    }
    double factory_number(qint64 recno, const QByteArray& field) {
        freset().go(recno);
        return freset().get(field).number();
    }
    // Calibration offset and gain of `channel` on the page the logger now holds.
    std::pair<double, double> page_calibration(int channel) {
        const QByteArray page = logger().page(2 + (channel - 1) / 5);
        const int at = 51 * ((channel - 1) % 5);
        return {getfloat(StringToInt(page.mid(at + 22, 4))),
                getfloat(StringToInt(page.mid(at + 26, 4)))};
    }
    QByteArrayList box_texts() {
        QByteArrayList t;
        for (const auto& b : s().display.boxes)
            t << b.title + ": " + b.text;
        return t;
    }

    QTemporaryDir root_;
    LoggerStore l_{root_.path(), RigKind::Usb};
};

TEST_F(FactoryResetTest, ARemoteLoggerGetsEveryPageInOrderAndKeepsItsBatteryCalibration) {
    type120();
    connect_logger();
    calibrate_battery(11, 0.25, 0.002); // the catalogue's battery channel of type 120
    toolbar_state().connection_made();

    FactoryReset reset(false);
    reset.open();
    EXPECT_FALSE(p().sys_connected);
    EXPECT_EQ(p().sys_status, "Standing by for Factory Reset...");
    EXPECT_FALSE(toolbar_state().enabled(ToolbarMember::Command4));
    EXPECT_FALSE(toolbar_state().enabled(ToolbarMember::Command5));
    EXPECT_TRUE(toolbar_state().enabled(ToolbarMember::acquire));
    ASSERT_TRUE(reset.button_shown());
    EXPECT_EQ(reset.button_caption(), "Reset KV-RX2 32K Serial# 0004321 to factory default");
    EXPECT_EQ(reset.choices(),
              (QByteArrayList{"KV-RX2 factory default",
                              "KV-RX2 factory default - remote temperature modules"}));
    EXPECT_TRUE(reset.choices_shown());

    const double shipped_offset = factory_number(38, "ch11caloff");
    const double shipped_gain = factory_number(38, "ch11calgai");
    const QDateTime started = s().app().clock().now();
    ASSERT_EQ(reset.reset(), ResetOutcome::Done) << box_texts().join('|').data();
    EXPECT_EQ(logger().changes(), (QStringList{"page 0", "page 1", "page 2", "page 3", "page 4",
                                               "page 5", "page 6", "page 7", "stop", "page 8"}));
    EXPECT_TRUE(logger().anomalies().isEmpty()) << logger().anomalies().join('|').toStdString();
    EXPECT_TRUE(s().display.boxes.empty());
    // The logger got its own battery calibration, the shipped record kept its own.
    const auto [offset, gain] = page_calibration(11);
    EXPECT_NEAR(offset, 0.25, 1e-6);
    EXPECT_NEAR(gain, 0.002, 1e-8);
    EXPECT_DOUBLE_EQ(factory_number(38, "ch11caloff"), shipped_offset);
    EXPECT_DOUBLE_EQ(factory_number(38, "ch11calgai"), shipped_gain);
    // The stamp stays: the date of the reset, no alarms.
    freset().go(38);
    EXPECT_EQ(logger_id_text(freset().get("user").text()), "Factory Default Reset on 07/03/2024");
    EXPECT_EQ(freset().get("lastprog").datetime(), started);
    EXPECT_EQ(RegistryRecord::padded(freset(), "alarms", '\0'), QByteArray(24, '\0'));
    EXPECT_EQ(logger().page(1).mid(off::kUser, 35), "Factory Default Reset on 07/03/2024");
    // Blank-filled, as the logger holds its ID.
    EXPECT_EQ(logger().page(1).mid(off::kUser, 60),
              text("Factory Default Reset on 07/03/2024", 60));
    // The blank modem page: zeros but the two result-code strings.
    EXPECT_EQ(logger().page(8).mid(240, 5), "ATQ0\r");
    EXPECT_EQ(logger().page(8).left(240), QByteArray(240, '\0'));
    EXPECT_FALSE(p().comm_port_in_use);
    EXPECT_FALSE(p().sys_connected);
    EXPECT_TRUE(s().display.last_status().endsWith("Auto Detect disabled"));
}

TEST_F(FactoryResetTest, TheChosenDescriptionNamesItsRecordWholeAndOneChannelLoggerGetsPage2) {
    // Type 60 (ZN-5): two factory records, the first renamed so that it begins with the other's
    // description.
    freset().go(33);
    ASSERT_TRUE(freset().replace("descript", "ZN-5 factory default 2"));
    freset().go(47);
    ASSERT_TRUE(freset().replace("descript", "ZN-5 factory default"));
    ASSERT_TRUE(freset().replace("period", 900));
    logger().set_config_image(Type60Logger::image(10));
    connect_logger();
    calibrate_battery(4, -0.5, 0.0002); // channel 4: the battery of type 60

    FactoryReset reset(false);
    reset.open();
    ASSERT_EQ(reset.choices(), (QByteArrayList{"ZN-5 factory default 2", "ZN-5 factory default"}));
    reset.choose(1);
    ASSERT_EQ(reset.reset(), ResetOutcome::Done) << box_texts().join('|').data();
    EXPECT_EQ(logger().changes(), (QStringList{"page 0", "page 1", "page 2", "stop"}));
    EXPECT_EQ(StringToInt(logger().page(0).mid(off::kPeriod, 2)), 900); // record 47's period
    EXPECT_NEAR(page_calibration(4).first, -0.5, 1e-6);
    EXPECT_DOUBLE_EQ(factory_number(47, "ch4caloff"), 0.0);
}

TEST_F(FactoryResetTest, LoggerIdReadWithoutAConnectedRecordWritesTheShippedBattery) {
    type120();
    FactoryReset reset(false);
    reset.open();
    EXPECT_FALSE(reset.button_shown());
    EXPECT_TRUE(reset.choices().isEmpty());

    ASSERT_TRUE(reset.read_logger_id());
    EXPECT_EQ(reset.logtype(), 120);
    EXPECT_EQ(reset.serialnum(), "0004321");
    EXPECT_TRUE(reset.button_shown());
    ASSERT_TRUE(reset.read_logger_id()); // read again: each record once
    EXPECT_EQ(reset.choices().size(), 2);
    EXPECT_TRUE(s().display.last_status().endsWith(">>>" + p().errormessage));
    EXPECT_EQ(p().sys_status, "Standing by for Factory Reset...");

    clear();
    ASSERT_EQ(reset.reset(), ResetOutcome::Done) << box_texts().join('|').data();
    // The registry stands on no logger of this type: the factory record alone says what to send.
    EXPECT_EQ(logger().changes().size(), 10);
    EXPECT_NEAR(page_calibration(11).second, factory_number(38, "ch11calgai"), 1e-9);

    // A read that fails leaves what was read before.
    logger().set_fault('U', sim::Misbehaviour::silence());
    EXPECT_FALSE(reset.read_logger_id());
    EXPECT_EQ(box_texts(), QByteArrayList{"Reset Error: Bad Configuration Read"});
    EXPECT_EQ(reset.logtype(), 120);
    EXPECT_TRUE(s().display.last_status().endsWith(">>>" + p().errormessage));
}

TEST_F(FactoryResetTest, TenRefusedConfigurationWritesEndInAFailureMessage) {
    logger().set_config_image(Type60Logger::image(10));
    connect_logger();
    calibrate_battery(4, -0.5, 0.0002);
    logger().set_fault('C', sim::Misbehaviour::silence());
    FactoryReset reset(false);
    reset.open();
    EXPECT_EQ(reset.reset(), ResetOutcome::Failed);
    // No calibration page after a configuration that did not go; the stop still does.
    EXPECT_EQ(logger().changes(), QStringList{"stop"});
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].title, "Factory Reset Failed");
    EXPECT_TRUE(s().display.boxes[0].text.startsWith(
        "The Logger was NOT reset to its Factory Default\r\rConfiguration: "));
    int retries = 0;
    for (const QByteArray& t : s().display.status_texts)
        retries += t.contains(" Retry ");
    EXPECT_EQ(retries, 10);
    EXPECT_TRUE(s().display.status_texts.join('|').contains(" Retry         10"));
    EXPECT_DOUBLE_EQ(factory_number(33, "ch4caloff"), 0.0);
    EXPECT_FALSE(p().comm_port_in_use);
}

TEST_F(FactoryResetTest, NoFactoryRecordSendsNothingAndAnOlderLoggerOnlyStampsItsRecord) {
    logger().set_type(57); // a type without factory defaults
    logger().set_config_image(page0(57, 99, 60, {1}) + page1(""));
    FactoryReset reset(true);
    reset.open();
    EXPECT_TRUE(reset.take_automatic_run());
    EXPECT_FALSE(reset.take_automatic_run());
    ASSERT_TRUE(reset.read_logger_id());
    clear();
    EXPECT_EQ(reset.reset(), ResetOutcome::NoFactoryRecord);
    EXPECT_EQ(box_texts(), QByteArrayList{"Rest to Factory Default: No Factory Reset Default "
                                          "Settings were Found for the connected logger"});
    EXPECT_TRUE(logger().wire_log().received().isEmpty());

    logger().set_type(20);
    logger().set_config_image(older_type20_image());
    connect_logger();
    FactoryReset older(false);
    older.open();
    ASSERT_EQ(older.logtype(), 20);
    EXPECT_FALSE(older.choices_shown());
    EXPECT_EQ(older.reset(), ResetOutcome::Done);
    EXPECT_TRUE(logger().wire_log().received().isEmpty());
    freset().go(21);
    EXPECT_EQ(logger_id_text(freset().get("user").text()), "Factory Default Reset on 07/03/2024");
}

TEST_F(FactoryResetTest, PlanByFamily) {
    EXPECT_EQ(factory_calibration_pages(20, true), QList<int>{});
    EXPECT_EQ(factory_calibration_pages(64, true), QList<int>{2});
    EXPECT_EQ(factory_calibration_pages(102, false), (QList<int>{2, 3, 4}));
    EXPECT_EQ(factory_calibration_pages(120, true), (QList<int>{2, 3, 4, 5, 6, 7}));
    // The battery channel by the catalogue, where the old fixed numbers said 4 for type 64.
    EXPECT_EQ(battery_channel(64), 5);
    EXPECT_EQ(battery_channel(60), 4);
    EXPECT_EQ(battery_channel(120), 11);
    EXPECT_EQ(battery_channel(20), 0);
}

} // namespace
} // namespace zelk::test
