// The Download page against the simulated logger: the range set up from the logger, the quick
// selects of a 7-second logger, the range download and its Zelk7DS file, Cancel during a fetch
// and a stray Cancel, a logger without samples, the older generation, and the continual
// updates of Timer3.
#include "app/abandon.h"
#include "app/main_timers.h"
#include "control_fixture.h"
#include "setup/control_record.h"
#include "setup/download_page_widget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

namespace zelk::test {
namespace {

namespace off = config_offset;

class DownloadPageTest : public ControlFixture {
  protected:
    explicit DownloadPageTest(RigKind rig = RigKind::Usb) : ControlFixture(rig) {}
    // A logger that logged samples 1..last, every `period` seconds.
    QByteArray logged(qint64 last, qint64 period = 600, int logstatus = 0x41) {
        Type60Logger::log(logger(), 1, last, logstatus);
        QByteArray img = logger().config_image();
        put(img, off::kPeriod, le(period, 2));
        return img;
    }
    DownloadPage* download_page(const QByteArray& img) {
        window_ = open(img);
        EXPECT_TRUE(window_);
        if (!window_) return nullptr;
        window_->set_current_page(3);
        return window_->Page3();
    }
    QStringList zelk7ds_files() { return QDir(s().data()).entryList({"*.Zelk7DS"}, QDir::Files); }
    std::vector<qint64> samples() { return s().active_rows().sample; }
    static std::vector<qint64> numbers(qint64 first, qint64 last) {
        std::vector<qint64> v;
        for (qint64 n = first; n <= last; ++n)
            v.push_back(n);
        return v;
    }
    ZelkControl* window_ = nullptr;
};

TEST_F(DownloadPageTest, QuickSelectsOfASevenSecondLogger) {
    DownloadPage* page = download_page(logged(100, 7));
    ASSERT_TRUE(page);
    EXPECT_EQ(window_->property("help_context").toInt(), 240);
    EXPECT_EQ(page->from()->value(), 1);
    EXPECT_EQ(page->to()->value(), 100);
    EXPECT_EQ(page->from()->minimum(), 1);
    EXPECT_EQ(page->to()->maximum(), 100);
    // n periods after programming (1 March 2024 10:00:00).
    EXPECT_EQ(page->fromdate(), "01/03/2024 10:00:07");
    EXPECT_EQ(page->todate(), "01/03/2024 10:11:40");
    // 693 s of range: the minute and ten-minute buttons.
    for (int n = 1; n <= 18; ++n)
        EXPECT_EQ(page->quick(n)->isEnabled(), n == 1 || n == 2 || n == 10 || n == 11) << n;

    ASSERT_EQ(page->press_quick(10), RangeOutcome::Downloaded) << p().errormessage.data();
    EXPECT_EQ(samples(), numbers(91, 100));
    EXPECT_EQ(page->from()->value(), 91);
    EXPECT_EQ(page->fromdate(), "01/03/2024 10:10:37");
    // Sample 91's time stamp counts from the start offset, one period less.
    s().active()->go_top();
    EXPECT_EQ(s().active()->get("DateTime").datetime(),
              kLastProgrammed.addSecs(Type60Logger::kStart + 90 * 7));
    EXPECT_TRUE(status_texts().last().endsWith("Finished process"));
    EXPECT_EQ(zelk7ds_files().size(), 1);
    EXPECT_EQ(s().names(), QByteArrayList{"Connected Logger"}); // no registry copy
    EXPECT_EQ(p().waitwindowmesg, "Clear");
    EXPECT_FALSE(p().comm_port_in_use);

    // The buttons work from the window's range, not from the boxes.
    EXPECT_EQ(page->startsample(), 1);
    ASSERT_EQ(page->press_quick(1), RangeOutcome::Downloaded);
    EXPECT_EQ(samples(), numbers(1, 9));
    EXPECT_EQ(zelk7ds_files().size(), 2); // none replaced
    // The next refresh makes the boxes the window's range.
    window_->refresh();
    EXPECT_EQ(page->endsample(), 9);
    EXPECT_FALSE(page->quick(2)->isEnabled());
}

TEST_F(DownloadPageTest, TheOldestSamplesGoneRaiseTheFirst) {
    // 9000 samples in a ring of 8000: the page offers the last 8000.
    DownloadPage* page = download_page(logged(9000));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->from()->value(), 1000);
    // More logged since: the download starts at the first sample still held (guard band 10).
    logged(9100);
    ASSERT_EQ(page->press_download(), RangeOutcome::Downloaded);
    EXPECT_EQ(page->from()->value(), 9100 - 8000 + 1 + 10);
    EXPECT_EQ(samples().front(), 1111);
    EXPECT_EQ(samples().back(), 9000);
}

TEST_F(DownloadPageTest, CancelDuringAFetchWritesNothingAndAStrayCancelIsVoid) {
    DownloadPage* page = download_page(logged(5000));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->press_download(), RangeOutcome::Downloaded);
    ASSERT_EQ(zelk7ds_files().size(), 1);
    const QByteArrayList names = s().names();

    // Pressed while blocks come: asked after the block; Yes abandons the whole action.
    bool pressed = false;
    s().display.on_status = [&](const QByteArray& text) {
        if (!pressed && text.contains("Downloading...")) {
            pressed = true;
            page->cancel_button()->click();
        }
    };
    s().dialogs.answers = {Answer::Yes};
    logger().clear_wire_log();
    EXPECT_THROW(page->press_download(), AbandonAction);
    s().display.on_status = nullptr;
    // One block asked for (the configuration read before it reads page 1 the same way).
    const auto requests = page_requests(logger().wire_log().received());
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& r) { return r.first >= Type60Logger::kFirstDataPage; }),
              1);
    EXPECT_EQ(s().dialogs.asked.back(), "Data Download: Do you wish to Cancel the Download");
    EXPECT_TRUE(status_texts().last().endsWith("Download Canceled"));
    EXPECT_EQ(zelk7ds_files().size(), 1);
    EXPECT_EQ(samples().size(), 5000u); // as before
    EXPECT_EQ(s().names(), names);
    EXPECT_FALSE(p().comm_port_in_use);
    EXPECT_FALSE(p().cancel);
    EXPECT_EQ(p().waitwindowmesg, "Clear");
    EXPECT_FALSE(s().display.wait_open);

    // Pressed while nothing runs: no later download is stopped by it, nor by one left set.
    page->press_cancel();
    EXPECT_FALSE(p().cancel);
    p().cancel = true;
    s().dialogs.asked.clear();
    ASSERT_EQ(page->press_download(), RangeOutcome::Downloaded);
    EXPECT_TRUE(s().dialogs.asked.isEmpty()) << s().dialogs.asked.join('|').data();
    EXPECT_EQ(samples().size(), 5000u);
    EXPECT_EQ(zelk7ds_files().size(), 2);
    EXPECT_TRUE(go_control_record());
}

TEST_F(DownloadPageTest, ALoggerWithoutSamplesIsNotAsked) {
    DownloadPage* page = download_page(Type60Logger::image(0));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->to()->value(), 0);
    logger().clear_wire_log();
    EXPECT_EQ(page->press_download(), RangeOutcome::NoSamples);
    EXPECT_EQ(s().display.boxes.back().text, "There are no samples to download");
    EXPECT_EQ(s().display.boxes.back().title, "Data Download");
    EXPECT_TRUE(logger().wire_log().received().isEmpty());
}

TEST_F(DownloadPageTest, UpdateAppendsTheNewerSamples) {
    DownloadPage* page = download_page(logged(100));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->press_download(), RangeOutcome::Downloaded);
    logged(130);
    ASSERT_TRUE(page->press_update());
    EXPECT_EQ(samples(), numbers(1, 130));
    EXPECT_EQ(page->to()->value(), 130);
    EXPECT_TRUE(status_texts().last().endsWith("Finished Update"));
    EXPECT_EQ(zelk7ds_files().size(), 1); // no file of its own
}

TEST_F(DownloadPageTest, TheOlderGenerationDownloadsItsWholeMemory) {
    close_window();
    const QByteArray data = QByteArray::fromHex("0cb21a0cb1190fa01e");
    logger().set_type(25);
    connect_logger(Type25Logger::image(data.size()));
    logger().set_fault('D', sim::Misbehaviour::answer_with(Type25Logger::stream(data)));
    DownloadPage* page = download_page(Type25Logger::image(data.size()));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->from()->isEnabled());
    EXPECT_FALSE(page->to()->isEnabled());
    EXPECT_FALSE(page->cancel_button()->isEnabled());
    EXPECT_TRUE(page->cancel_button()->isHidden());
    EXPECT_TRUE(page->update_button()->isHidden());
    EXPECT_TRUE(page->continual_box()->isHidden());
    EXPECT_FALSE(page->quick_group()->isEnabled());
    for (int n = 1; n <= 18; ++n)
        EXPECT_FALSE(page->quick(n)->isEnabled()) << n;
    page->from()->setValue(3);
    ASSERT_EQ(page->press_download(), RangeOutcome::Downloaded) << p().errormessage.data();
    EXPECT_EQ(samples(), numbers(1, 3));
}

TEST_F(DownloadPageTest, ContinualUpdatesSwitchTimer3) {
    MainTimers& timers = main_timers();
    option("updatetime", 5);
    DownloadPage* page = download_page(logged(10));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->continual_box()->isChecked());
    page->continual_box()->setChecked(true);
    EXPECT_TRUE(timers.on(MainTimer::Timer3));
    EXPECT_EQ(timers.interval_ms(MainTimer::Timer3), 5000);
    EXPECT_TRUE(s().tables().field("options", "updateok").toBool());
    page->continual_box()->setChecked(false);
    EXPECT_FALSE(timers.on(MainTimer::Timer3));
    EXPECT_FALSE(s().tables().field("options", "updateok").toBool());

    // An interval of 0 never ticks.
    option("updatetime", 0);
    page->continual_box()->setChecked(true);
    EXPECT_TRUE(s().tables().field("options", "updateok").toBool());
    EXPECT_FALSE(timers.on(MainTimer::Timer3));
    page->continual_box()->setChecked(false);

    // A new connection clears updateOK and leaves the timer; the box shows it off, and the
    // timer stops with it, at the next refresh and in a window built anew.
    option("updatetime", 5);
    page->continual_box()->setChecked(true);
    ConnectionMade();
    EXPECT_TRUE(timers.on(MainTimer::Timer3));
    window_->activated();
    EXPECT_FALSE(page->continual_box()->isChecked());
    EXPECT_FALSE(timers.on(MainTimer::Timer3));
    page->continual_box()->setChecked(true);
    close_window();
    ConnectionMade();
    ASSERT_TRUE(timers.on(MainTimer::Timer3));
    page = download_page(logged(10));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->continual_box()->isChecked());
    EXPECT_FALSE(timers.on(MainTimer::Timer3));
}

// The logger on serial port 1 connected and shown; the port then moved to another logger
// (serial 4660, trip 3, 150 samples) on port 3.
class SwappedLoggerTest : public DownloadPageTest {
  protected:
    SwappedLoggerTest() : DownloadPageTest(RigKind::Serial) {}
    void SetUp() override {
        DownloadPageTest::SetUp();
        ASSERT_TRUE(other_.started);
        LoggerStore::log_samples(other_.logger, 150, 4660, 3);
    }
    PortLogger other_{3};
};

TEST_F(SwappedLoggerTest, DownloadDataStoresNothingOfAnotherLogger) {
    DownloadPage* page = download_page(logged(100));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->press_download(), RangeOutcome::Downloaded);
    const StoreApp::Rows rows = s().active_rows();
    const QByteArray image = p().configstring;
    const QStringList files = zelk7ds_files();
    ASSERT_TRUE(move_serial_port(3));
    for (int quick : {0, 10}) {
        SCOPED_TRACE(quick);
        other_.logger.clear_wire_log();
        s().display.boxes.clear();
        const RangeOutcome outcome = quick ? page->press_quick(quick) : page->press_download();
        EXPECT_EQ(outcome, RangeOutcome::Failed);
        ASSERT_FALSE(s().display.boxes.empty());
        const QByteArray box = s().display.boxes.back().text;
        EXPECT_TRUE(box.contains("ZN-5 0004660 Trip 3")) << box.data();
        EXPECT_TRUE(box.contains("ZN-5 0001234 Trip 1")) << box.data();
        EXPECT_EQ(s().display.boxes.back().title, "Data Download");
        // Only the configuration was read: no sample page was asked for.
        for (const auto& [first, count] : page_requests(other_.logger.wire_log().received()))
            EXPECT_LT(first, Type60Logger::kFirstDataPage);
        EXPECT_TRUE(s().active_rows() == rows);
        ASSERT_TRUE(go_control_record());
        EXPECT_EQ(s().master().get("serialnum").text(), "0001234");
        EXPECT_EQ(s().master().get("totsamples").integer(), 100);
        EXPECT_EQ(p().configstring, image);
        EXPECT_EQ(zelk7ds_files(), files);
        EXPECT_FALSE(p().comm_port_in_use);
    }
}

} // namespace
} // namespace zelk::test
