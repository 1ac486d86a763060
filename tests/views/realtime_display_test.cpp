#include "app/publics.h"
#include "clock_ticker.h"
#include "model_fixture.h"
#include "platform/wait.h"
#include "views/realtime_display.h"

#include <gtest/gtest.h>

#include <memory>

namespace zelk {
namespace {

struct FakeView final : RealtimeView {
    void set_status_line(const QByteArray& text) override { status = text; }
    void redraw() override { ++redraws; }
    void open_alarm(int output, const QByteArray& text) override {
        opened << output;
        alarm_texts << text;
    }
    void close_alarm(int output) override { closed << output; }
    void close_window() override {
        ++closes;
        if (on_close) on_close();
    }
    QByteArray status;
    int redraws = 0;
    QList<int> opened, closed;
    QByteArrayList alarm_texts;
    int closes = 0;
    std::function<void()> on_close;
};

// The display over a fake read: it answers (or not) with the alarm byte the test chose.
class RealtimeDisplayTest : public test::ModelTest {
  protected:
    RealtimeDisplayTest() {
        set({{"logtype", 60}, {"alarm1name", "High "}, {"alarm2name", "Low"}});
        publics().sys_connected = true;
        publics().rtrefresh = 2;
        link_.read = [this] {
            ++reads;
            if (during_read) {
                auto once = std::move(during_read);
                once();
            }
            if (!answers) {
                publics().errormessage = "Reading Not Acknowledged";
                return false;
            }
            publics().rt_totsamples = 1234;
            master_.replace("almstatus", almstatus);
            publics().errormessage = "Probe Download Successful";
            return true;
        };
    }
    RealtimeDisplay& display() {
        if (!rt_) {
            auto ticker = std::make_unique<test::ClockTicker>(*clock_);
            ticker_ = ticker.get();
            rt_ = std::make_unique<RealtimeDisplay>(view_, record_, link_, std::move(ticker));
        }
        return *rt_;
    }

    FakeView view_;
    RealtimeLink link_;
    std::unique_ptr<RealtimeDisplay> rt_;
    test::ClockTicker* ticker_ = nullptr;
    int reads = 0;
    bool answers = true;
    int almstatus = 0;
    std::function<void()> during_read; // runs inside the next read only
};

TEST_F(RealtimeDisplayTest, ReadsAtActivationAndEveryRefresh) {
    display().activated();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(view_.status, "1234 Samples   No Alarm Conditions, ");
    EXPECT_EQ(view_.redraws, 1);
    EXPECT_TRUE(rt_->ticker().active());
    EXPECT_EQ(ticker_->interval(), 2000);
    EXPECT_TRUE(display_.last_status().endsWith("Probe Download Successful"));
    clock_->advance(6000);
    EXPECT_EQ(reads, 4);
    EXPECT_EQ(view_.redraws, 4);
}

TEST_F(RealtimeDisplayTest, RefreshOfZeroReadsOnlyAtActivation) {
    publics().rtrefresh = 0;
    display().activated();
    clock_->advance(60000);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(rt_->ticker().active());
    display().activated();
    EXPECT_EQ(reads, 2);
}

TEST_F(RealtimeDisplayTest, SkipsATickWhileTheLinkIsBusy) {
    display().activated();
    publics().comm_port_in_use = true; // another exchange holds the link
    clock_->advance(2000);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(rt_->ticker().active());
    publics().comm_port_in_use = false;
    clock_->advance(2000);
    EXPECT_EQ(reads, 2);
}

TEST_F(RealtimeDisplayTest, NoSecondReadWhileItsOwnReadWaits) {
    display().activated();
    // The next read waits 5 s for the logger; meanwhile the window is activated again and its
    // status line clicked (timer on): neither starts a read of its own.
    during_read = [this] {
        rt_->activated();
        rt_->status_line_clicked();
        pause(5000);
    };
    clock_->advance(2000);
    EXPECT_EQ(reads, 2);
    EXPECT_GE(ticker_->ticks, 3); // ticks fell due inside the wait
    clock_->advance(2000);
    EXPECT_EQ(reads, 3);
}

TEST_F(RealtimeDisplayTest, StopsReadingWhenTheLinkIsLost) {
    display().activated();
    publics().sys_connected = false;
    clock_->advance(10000);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(rt_->ticker().active());
}

TEST_F(RealtimeDisplayTest, ThirdConsecutiveFailureCloses) {
    answers = false;
    display().activated();
    EXPECT_EQ(view_.status, "Realtime read error. Retry 1...");
    EXPECT_EQ(view_.closes, 0);
    clock_->advance(2000);
    EXPECT_EQ(rt_->retry(), 2);
    answers = true; // a good read in between starts the count again
    clock_->advance(2000);
    EXPECT_EQ(rt_->retry(), 0);
    EXPECT_EQ(view_.status, "1234 Samples   No Alarm Conditions, ");
    answers = false;
    clock_->advance(4000);
    EXPECT_EQ(view_.closes, 0);
    clock_->advance(2000);
    EXPECT_EQ(rt_->retry(), 3);
    EXPECT_EQ(view_.closes, 1);
    EXPECT_EQ(publics().disconnects, 3);
    EXPECT_FALSE(rt_->ticker().active());
    clock_->advance(10000);
    EXPECT_EQ(reads, 6);
}

TEST_F(RealtimeDisplayTest, OlderLoggerLeavesTheStatusLine) {
    set({{"logtype", 20}});
    answers = false;
    display().activated();
    answers = true;
    clock_->advance(2000);
    EXPECT_EQ(view_.status, "Realtime read error. Retry 1...");
    EXPECT_EQ(view_.redraws, 1);
    EXPECT_EQ(rt_->retry(), 0);
}

TEST_F(RealtimeDisplayTest, PopUpsOpenOnceAndCloseAsTheOutputsClear) {
    almstatus = 0xc0;
    display().activated();
    EXPECT_EQ(view_.opened, (QList<int>{1, 2}));
    EXPECT_EQ(view_.alarm_texts[0], "High Triggered, Low Triggered, No Alarm Conditions, ");
    EXPECT_TRUE(rt_->alarmalert());
    EXPECT_FALSE(rt_->focus_lost()); // the focus went to the pop-up: the window stays
    clock_->advance(2000);
    EXPECT_EQ(view_.opened.size(), 2);
    almstatus = 0x40;
    clock_->advance(2000);
    EXPECT_EQ(view_.closed, (QList<int>{1}));
    EXPECT_FALSE(rt_->alarm_open(1));
    almstatus = 0;
    clock_->advance(2000);
    EXPECT_EQ(view_.closed, (QList<int>{1, 2}));
    // Back on the window: the alert ends, and the next loss of focus closes it.
    rt_->activated();
    EXPECT_FALSE(rt_->alarmalert());
    EXPECT_TRUE(rt_->focus_lost());
    EXPECT_FALSE(rt_->ticker().active());
}

TEST_F(RealtimeDisplayTest, DisabledComputerAlarmOpensNoPopUpButStillCloses) {
    almstatus = 0x80;
    display().activated();
    publics().disablecomputeralarm = true;
    almstatus = 0;
    clock_->advance(2000);
    EXPECT_EQ(view_.closed, (QList<int>{1}));
    almstatus = 0x80;
    clock_->advance(2000);
    EXPECT_EQ(view_.opened, (QList<int>{1}));
    publics().disablecomputeralarm = false;
    clock_->advance(2000);
    EXPECT_EQ(view_.opened, (QList<int>{1, 1}));
}

TEST_F(RealtimeDisplayTest, ModemCarrierLossEndsTheConnection) {
    int lost = 0, modem_told = 0;
    QList<qint64> disconnects_seen;
    link_.connection_lost = [&] {
        ++lost;
        disconnects_seen << publics().disconnects;
    };
    link_.carrier_lost = [] { return true; };
    link_.modem_connection_lost = [&] { ++modem_told; };
    answers = false;
    publics().comm_mode_modem = true;
    publics().comm_mode_modem_connecting = true; // still dialling: nothing yet
    display().activated();
    EXPECT_EQ(lost, 0);
    publics().comm_mode_modem_connecting = false;
    clock_->advance(2000);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(disconnects_seen, (QList<qint64>{4}));
    EXPECT_EQ(modem_told, 1);
    EXPECT_FALSE(publics().comm_mode_modem);
}

TEST_F(RealtimeDisplayTest, ADisplayDeletedInsideItsReadIsNotTouchedAgain) {
    // ConnectionLost may close the window (and its display) from inside the read.
    during_read = [this] { rt_.reset(); };
    display().activated();
    EXPECT_FALSE(rt_);
    // The window deleted at once by the third failure's close.
    answers = false;
    view_.on_close = [this] { rt_.reset(); };
    // The carrier drops with the third failure, which deletes the display first.
    publics().comm_mode_modem = true;
    link_.carrier_lost = [this] { return !rt_; };
    int lost = 0;
    link_.connection_lost = [&] { ++lost; };
    display().activated();
    clock_->advance(4000);
    EXPECT_FALSE(rt_);
    EXPECT_EQ(view_.closes, 1);
    EXPECT_EQ(lost, 1); // the dropped carrier is acted on all the same
    EXPECT_EQ(publics().disconnects, 4);
}

} // namespace
} // namespace zelk
