// An update of a looping logger that logs on over the oldest samples while their pages are
// fetched, against the simulated logger behind the USB cable: Logger Control's "Update Data"
// and the continual update's tick drop the rows the logger overwrote, and say how many.
#include "control_fixture.h"
#include "front/main_window_logic.h"
#include "setup/download_page_widget.h"

#include <numeric>

namespace zelk::test {
namespace {

constexpr int kLooping = 0x01; // running, no stop when full, no stop time

class UpdateOverwrittenTest : public ControlFixture {
  protected:
    // Every row's raw Point reading is its own sample's; the sample numbers of the rows.
    std::vector<qint64> samples_checked() {
        std::vector<qint64> out;
        s().active()->scan([&](const dbf::RecordView& r) {
            const qint64 n = r.value("Sample").integer();
            EXPECT_EQ(r.value("Ch1Pnt").integer(), Type60Logger::point(n)) << n;
            out.push_back(n);
            return true;
        });
        return out;
    }
};

TEST_F(UpdateOverwrittenTest, RowsTheLoggerOverwroteDuringTheFetchAreDroppedAndCounted) {
    const std::function<void()> cases[] = {
        // The continual update's tick presses the toolbar's download.
        [] { main_timer_tick(MainTimer::Timer3); },
        // Logger Control's "Update Data".
        [this] {
            ZelkControl* w = open(logger().config_image());
            ASSERT_TRUE(w);
            w->set_current_page(3);
            EXPECT_TRUE(w->Page3()->press_update());
        },
    };
    for (const auto& update : cases) {
        SCOPED_TRACE(&update == &cases[0] ? "Timer3" : "Update Data");
        close_zelk_control();
        settle();
        // Samples 1-1000 downloaded; the logger then runs on past its ring of 8000.
        option("get_db_con", false);
        Type60Logger::log(logger(), 1, 1000, kLooping);
        connect_logger(image(kLooping, 0, 1000));
        ASSERT_TRUE(toolbar_press(ToolbarMember::acquire));
        ASSERT_EQ(s().active()->count(), 1000);
        Type60Logger::log(logger(), 1001, 8990, kLooping);
        // While the first block is asked for, 110 more samples go over samples 991-1100.
        s().display.on_status = [this](const QByteArray& text) {
            if (!text.endsWith("%") || !text.contains("Downloading...")) return;
            Type60Logger::log(logger(), 8991, 9100, kLooping);
            s().display.on_status = {};
        };
        s().display.boxes.clear();
        update();
        // The logger holds 1111 on (its guard of ten included): 1001-1110 go, 1-1000 stay.
        std::vector<qint64> expected(1000);
        std::iota(expected.begin(), expected.end(), 1);
        for (qint64 n = 1111; n <= 8990; ++n)
            expected.push_back(n);
        EXPECT_EQ(samples_checked(), expected);
        ASSERT_EQ(s().display.boxes.size(), 1u);
        EXPECT_EQ(s().display.boxes[0].title, "Dataset Update Problem");
        EXPECT_EQ(s().display.boxes[0].text, "110 samples (1001 to 1110) were dropped: the logger "
                                             "overwrote them while they were downloaded");
    }
}

} // namespace
} // namespace zelk::test
