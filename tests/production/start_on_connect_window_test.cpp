// The Start on Connect station over the simulated logger on the USB cable: loggers plugged in
// and out and started one after another, the trip count advanced once whatever the tries, a
// start that fails never shown green, a logger of a wrong type refused, and Stop.
#include "app/publics.h"
#include "fake_bell.h"
#include "production/start_on_connect_window.h"
#include "production_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace zelk::test {
namespace {

using C = StationColour;

class StartOnConnectTest : public ProductionTest {
  protected:
    StartOnConnectTest() { set_alarm_bell(bell_); }
    void plug_in(qint64 serial, int trips) {
        logger().clear_faults();
        run_.logged(10, serial, trips);
    }
    void unplug() { logger().set_global_fault(sim::Misbehaviour::silence()); }
    int trips_written() { return quint8(logger().config_image()[16]); }
    QStringList sounds() {
        QStringList s;
        for (const QString& call : bell_->take())
            s << (call.startsWith("sound ") ? call.section('/', -1) : call);
        return s;
    }

    std::shared_ptr<FakeBell> bell_ = std::make_shared<FakeBell>();
};

TEST_F(StartOnConnectTest, LoggersPluggedInOneAfterAnotherAreStartedAndGreenOnlyThen) {
    connect();
    StartOnConnectWindow* w = open_start_on_connect();
    EXPECT_EQ(w->windowTitle(), "Start on Connect");
    EXPECT_FALSE(publics().sys_connected); // the opening dropped the logger
    StartOnConnect& station = w->logic();

    plug_in(1234, 255);
    ASSERT_TRUE(station.pass(1));
    EXPECT_EQ(station.colour(), C::Green);
    EXPECT_EQ(trips_written(), 1); // 255 is followed by 1
    EXPECT_EQ(w->serial_label()->text(), "0001234");
    EXPECT_EQ(s().master().get("period").integer(), 1);
    EXPECT_EQ(s().master().get("logstatus").integer(), 66);
    EXPECT_EQ(s().master().get("start").integer(), 0);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(sounds(), (QStringList{"bulkwater.wav", "ring"}));

    // Still there: nothing changes.
    publics().disconnects = 2;
    ASSERT_TRUE(station.pass(1));
    EXPECT_EQ(publics().disconnects, 0);
    EXPECT_EQ(station.colour(), C::Green);

    unplug();
    ASSERT_TRUE(station.pass(1));
    EXPECT_EQ(station.colour(), C::Orange);
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_EQ(sounds(), (QStringList{"blip.wav", "ring", "bulkwater.wav"}));
    ASSERT_TRUE(station.pass(1)); // nobody there: nothing
    EXPECT_TRUE(sounds().isEmpty());

    // The next logger needs three tries: its trip count goes up by one all the same.
    plug_in(5678, 7);
    logger().set_fault('C', sim::Misbehaviour::silence(2));
    ASSERT_TRUE(station.pass(60));
    EXPECT_EQ(station.colour(), C::Green);
    EXPECT_EQ(trips_written(), 8);
    EXPECT_EQ(w->serial_label()->text(), "0005678");
    EXPECT_EQ(s().master().get("period").integer(), 60);
}

TEST_F(StartOnConnectTest, AStartTheLoggerNeverTookTurnsRedNotGreen) {
    StartOnConnectWindow* w = open_start_on_connect();
    plug_in(1234, 3);
    logger().set_fault('C', sim::Misbehaviour::silence());
    ASSERT_TRUE(w->logic().pass(1));
    EXPECT_EQ(w->logic().colour(), C::Red);
    EXPECT_EQ(sounds(), (QStringList{"zelk_alarm.wav", "ring", "bulkwater.wav"}));
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(StartOnConnectTest, ALoggerOfAWrongTypeIsRefusedDroppedAndEndsTheLoop) {
    StartOnConnectWindow* w = open_start_on_connect();
    plug_in(1234, 3);
    logger().clear_wire_log();
    QByteArray image = logger().config_image();
    image[0] = char(120);
    logger().set_config_image(image);
    EXPECT_FALSE(w->logic().pass(1));
    ASSERT_FALSE(display().boxes.empty());
    EXPECT_EQ(display().boxes.back().text, "Not a specified logger");
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_EQ(sounds(), (QStringList{"zelk_alarm.wav", "ring", "bulkwater.wav"}));
    EXPECT_TRUE(logger().pages_written().isEmpty());
}

TEST_F(StartOnConnectTest, StopEndsTheLoopAfterThePingUnderWay) {
    StartOnConnectWindow* w = open_start_on_connect();
    unplug();
    clock()->schedule(100, [w] { QTest::mouseClick(w->stop_button(), Qt::LeftButton); });
    QTest::mouseClick(w->minute_button(), Qt::LeftButton);
    EXPECT_FALSE(w->logic().running());
    EXPECT_EQ(w->logic().colour(), C::Orange);
    EXPECT_TRUE(w->minute_button()->isEnabled());
    EXPECT_LT(clock()->idled_ms(), 5000);
}

} // namespace
} // namespace zelk::test
