// One logger exchange at a time, against the simulated logger behind the USB cable: the Logger
// Control window opening inside a download (its read is refused, the download's image is the
// logger's), a Download press inside the window's read (refused, and said so), and the idle
// tick of messagetimer, whose pack would renumber the record a download holds.
#include "app/main_timers.h"
#include "control_fixture.h"
#include "datasets/connected_record.h"
#include "datasets/log_loader.h"
#include "datasets/registry.h"
#include "front/main_window_logic.h"
#include "setup/control_record.h"
#include "setup/download_page_widget.h"
#include "setup/start_page_widget.h"
#include "setup/status_page_widget.h"

namespace zelk::test {
namespace {

class OneExchangeTest : public ControlFixture {
  protected:
    // The logger holds samples 1 to `last` (four-byte samples, 64 to a page) and is connected.
    void logged(qint64 last) {
        Type60Logger::log(logger(), 1, last);
        connect_logger(image(0xC1, 86400, last));
        s().display.status_texts.clear();
        logger().clear_wire_log();
    }
    // Runs `action` at the first wait after the status line shows `text`: inside the exchange
    // that is waiting then, as a button, a timer or a window opening would run.
    void inside_wait_after(const QByteArray& text, std::function<void()> action) {
        s().display.on_status = [this, text, action](const QByteArray& shown) {
            if (!shown.endsWith(text)) return;
            ManualClock& c = clock();
            c.schedule(1, action);
            s().display.on_status = {}; // this handler ends here
        };
    }
    // Configuration reads the logger was asked for ("U" pinged after "X" and "P").
    int configuration_reads() {
        int n = 0;
        for (const sim::WireEntry& e : logger().wire_log().entries())
            n += e.direction == sim::WireDirection::ToLogger && e.bytes == "U";
        return n;
    }
    // Requests of sample pages (page 3 and up).
    int sample_page_requests() {
        int n = 0;
        for (const auto& r : page_requests(logger().wire_log().received()))
            n += r.first >= Type60Logger::kFirstDataPage;
        return n;
    }
    bool shown(const QByteArray& text) { return status_texts().join('|').contains(text); }
};

TEST_F(OneExchangeTest, LoggerControlOpeningInsideADownloadLeavesTheLineToIt) {
    logged(2000); // 32 pages: four blocks
    // Its block replies are sometimes short.
    logger().set_page_fault(13, sim::Misbehaviour::short_reply(1500, 2));
    // The window opens inside the download, and its buttons that read are pressed there.
    std::vector<bool> refused;
    inside_wait_after("Downloading...31%", [&refused] {
        toolbar_press(ToolbarMember::Command5);
        ZelkControl* w = find_zelk_control();
        if (!w) return;
        refused = {!w->Page1()->press_read_configuration(), !w->Page3()->press_read(),
                   !w->Page3()->press_update(), !w->Page2()->press_read()};
    });
    ASSERT_TRUE(toolbar_press(ToolbarMember::acquire));
    EXPECT_EQ(refused, std::vector<bool>(4, true));

    EXPECT_EQ(p().revo_module_status, TaskStatus::Pass);
    EXPECT_EQ(s().active()->count(), 2000);
    // The window opened, but read nothing while the download held the line: the one
    // configuration read is the download's own.
    ZelkControl* w = find_zelk_control();
    ASSERT_TRUE(w);
    EXPECT_EQ(configuration_reads(), 1);
    EXPECT_TRUE(shown(kPortInUseText)) << status_texts().join('|').data();
    EXPECT_EQ(w->Page1()->field("totsamples"), "2000");

    // With the line free the window reads the logger again.
    logger().clear_wire_log();
    EXPECT_TRUE(w->Page1()->press_read_configuration());
    EXPECT_EQ(configuration_reads(), 1);
    // The saved image is the logger's, both pages of it.
    const QByteArray image = logger().config_image();
    p().configstring.clear();
    ASSERT_TRUE(load_data_file(p().full_log_file_name)) << p().errormessage.data();
    EXPECT_EQ(p().configstring, image);
    EXPECT_EQ(s().active()->count(), 2000);
    EXPECT_FALSE(p().comm_port_in_use);
}

TEST_F(OneExchangeTest, ADownloadPressedInsideTheWindowsReadIsRefusedAndSaysSo) {
    logged(2000);
    // The logger is slow to answer the read: the window retries while the press comes.
    logger().set_fault('U', sim::Misbehaviour::silence(2));
    inside_wait_after("Downloading Configuration", [] { toolbar_press(ToolbarMember::acquire); });
    ZelkControl* w = open(image(0xC1, 86400, 2000));
    ASSERT_TRUE(w);
    EXPECT_TRUE(shown("Configuration Download Sucessful")) << status_texts().join('|').data();
    EXPECT_TRUE(shown(kPortInUseText)) << status_texts().join('|').data();
    EXPECT_EQ(sample_page_requests(), 0);
    EXPECT_EQ(s().active()->count(), 0);
    EXPECT_EQ(p().errormessage, "Read Configuration Successful");
    // Pressed again with the line free, it downloads.
    ASSERT_TRUE(toolbar_press(ToolbarMember::acquire));
    EXPECT_EQ(s().active()->count(), 2000);
}

// The connected pair behind an "Empty" placeholder, as a registry may hold them: removing the
// placeholder renumbers the connected record.
void put_empty_before_connected() {
    Registry reg = *registry();
    const qint64 live = connected_recno();
    ASSERT_EQ(live, 1);
    reg.go(live);
    std::vector<dbf::Value> mv, sv;
    for (int i = 0; i < reg.master.field_count(); ++i)
        mv.push_back(reg.master.get(i));
    for (int i = 0; i < reg.submaster.field_count(); ++i)
        sv.push_back(reg.submaster.get(i));
    const qint64 copy = append_pair(reg);
    ASSERT_EQ(copy, 2);
    for (int i = 0; i < reg.master.field_count(); ++i)
        reg.master.replace(i, mv[size_t(i)]);
    for (int i = 0; i < reg.submaster.field_count(); ++i)
        reg.submaster.replace(i, sv[size_t(i)]);
    reg.go(live);
    reg.master.replace("filename", dbf::Value(QByteArray(kEmptyName)));
    reg.master.replace("active", dbf::Value(false));
    reg.master.replace("live", dbf::Value(false));
    reg.master.flush();
    reg.submaster.flush();
    reg.go(copy);
}

TEST_F(OneExchangeTest, TheIdleTickKeepsThePlaceholderWhileADownloadHoldsItsRecord) {
    logged(2000);
    put_empty_before_connected();
    ASSERT_EQ(s().names(), (QByteArrayList{"Empty", "Connected Logger"}));
    main_timers().switch_timer(MainTimer::messagetimer, false);
    QByteArrayList during;
    inside_wait_after("Downloading...31%", [&] {
        messagetimer_tick();
        during = s().names();
    });
    ASSERT_TRUE(toolbar_press(ToolbarMember::acquire));
    EXPECT_EQ(p().revo_module_status, TaskStatus::Pass);
    // Kept while the download ran, and the timer on again for a later tick.
    EXPECT_EQ(during, (QByteArrayList{"Empty", "Connected Logger"}));
    EXPECT_EQ(s().active()->count(), 2000);
    EXPECT_EQ(s().names().mid(0, 2), (QByteArrayList{"Empty", "Connected Logger"}));
    EXPECT_TRUE(main_timers().on(MainTimer::messagetimer));
    // The dataset saved is the connected logger's.
    const QByteArray saved = s().names().back();
    EXPECT_TRUE(saved.startsWith("Zn-5_sn0001234")) << saved.data();
    // The line free, the next tick removes the placeholder.
    messagetimer_tick();
    EXPECT_EQ(s().names(), (QByteArrayList{"Connected Logger", saved}));
}

} // namespace
} // namespace zelk::test
