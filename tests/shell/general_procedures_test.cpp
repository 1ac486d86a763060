#include "app_fixture.h"
#include "shell/general_procedures.h"
#include "shell/serial_port_control.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zelk {
namespace {

class FakePort final : public SerialPortControl {
  public:
    bool is_open() const override { return open_; }
    void close() override {
        open_ = false;
        events << "close";
    }
    void configure(const SerialPortSettings& s) override {
        settings = s;
        events << "configure";
    }
    bool open() override {
        open_ = true;
        events << "open";
        return true;
    }
    bool open_ = false;
    SerialPortSettings settings;
    QStringList events;
};

class GeneralProceduresTest : public test::AppTest {};

TEST_F(GeneralProceduresTest, PreviewHooksSwitchStatusBarAndTimers) {
    beforepreview();
    EXPECT_FALSE(display_.status_bar_visible);
    EXPECT_EQ(display_.message_timer_starts, 0);

    publics().sys_status = "Logger Connected";
    // The preview's own status text changes sys_status while afterpreview waits.
    clock_->schedule(50, [this] { publics().sys_status = "Disconnected"; });
    // The wait lasts 100 ms on the test clock, so the change set for 50 ms falls inside it. The
    // first text shows the status from before the wait and the second the status read after it.
    afterpreview();
    EXPECT_TRUE(display_.status_bar_visible);
    EXPECT_EQ(display_.message_timer_starts, 1);
    EXPECT_EQ(display_.timer1_starts, 1);
    EXPECT_EQ(clock_->elapsed_ms(), 100);
    ASSERT_EQ(display_.status_texts.size(), 2);
    EXPECT_EQ(display_.status_texts[0], "  Logger Connected  ");
    EXPECT_EQ(display_.status_texts[1], "  Disconnected  ");
}

TEST_F(GeneralProceduresTest, ModemDisconnectReopensAnOpenPortForTheCable) {
    FakePort port;
    app_.serial_port = &port;
    tables_->add_record("options", {{"commport", 3.0}});

    modemdisconnect(); // closed: left alone
    EXPECT_TRUE(port.events.isEmpty());

    // Setting the flag directly, not through open(), keeps the event list empty.
    port.open_ = true;
    modemdisconnect();
    EXPECT_EQ(port.events, QStringList({"close", "configure", "open"}));
    EXPECT_EQ(port.settings.port, 3);
    EXPECT_EQ(port.settings.settings, "19200,n,8,1");
    EXPECT_EQ(port.settings.in_buffer_size, 16384);
    EXPECT_EQ(port.settings.out_buffer_size, 512);
    EXPECT_FALSE(port.settings.rts);
    EXPECT_TRUE(port.settings.dtr);
    // The port is local to this test, so the pointer is cleared before it would dangle.
    app_.serial_port = nullptr;
}

} // namespace
} // namespace zelk
