/*
 * Paints the gauge widget off screen and checks its pixels, texts and needle for the different
 * gauge types. A gauge gets its scale, colours and type through setup; readings then come from
 * show_reading, or from Refresh, which takes them from the shared real-time values. The other
 * tests cover the single warning for wind readings above 360 and the limit on repaints, which has
 * to be measured in real time.
 */
#include "app/publics.h"
#include "app_fixture.h"
#include "logger_model/realtime.h"
#include "shots.h"
#include "views/bar_guage_widget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Fills in a one-channel set-up; channel 1 and the period stay fixed. The probe takes its values
// in another order than this function does: bottom, top, colour, type.
GaugeSetup setup_of(int gaugetype, double bottom, double top, int gaugecol,
                    const char* caption = "Probe", const char* units = "C", int dp = 1) {
    GaugeChannel c;
    c.channel = 1;
    c.long_name = caption;
    c.units = units;
    c.decimals = dp;
    c.period = 60;
    return gauge_setup(c, GaugeProbe{bottom, top, gaugecol, gaugetype});
}

// grab() paints the widget even when it is not shown. The image is in device pixels, so x and y
// match widget coordinates only at a pixel ratio of 1.
QColor pixel(BarGuage& g, int x, int y) {
    return g.grab().toImage().pixelColor(x, y);
}

// The limits leave room for slightly blended pixels, but the low green and blue still rule out
// yellow, magenta and white.
bool reddish(const QColor& c) {
    return c.red() > 200 && c.green() < 90 && c.blue() < 90;
}
bool greenish(const QColor& c) {
    return c.green() > 200 && c.red() < 90 && c.blue() < 90;
}

class BarGuageTest : public test::AppTest {};

TEST_F(BarGuageTest, BarStandsAtTheReading) {
    BarGuage g;
    g.setup(setup_of(2, 0, 100, 1)); // red on blue
    const int x = GaugeLayout::bar_left + GaugeLayout::bar_width / 2;
    // The bar runs from 155 when empty up to 30 when full, and y grows downwards, so half the
    // scale ends at 155 - 125 / 2 = 92.5. The pixel at 100 is inside the bar and the one at 85 is
    // above it.
    g.show_reading(50, 0, "N"); // upper end at 92.5
    EXPECT_TRUE(reddish(pixel(g, x, 100)));
    EXPECT_FALSE(reddish(pixel(g, x, 85)));
    EXPECT_TRUE(reddish(pixel(g, GaugeLayout::bulb_centre.x(), GaugeLayout::bulb_centre.y())));
    g.show_reading(kNoData, 65535, "N");
    EXPECT_EQ(g.reading().value_text, "No Data");
    // 150 lies just above the empty bar's end at 155, so even a short bar left standing would show
    // here.
    EXPECT_FALSE(reddish(pixel(g, x, 150)));
}

TEST_F(BarGuageTest, LampShowsTheSwitch) {
    BarGuage g;
    g.setup(setup_of(3, 0, 1, 1));
    const QPoint lamp = GaugeLayout::lamp_centre;
    g.show_reading(0, 0, "N");
    EXPECT_TRUE(reddish(pixel(g, lamp.x(), lamp.y() + 20)));
    g.show_reading(1, 0, "N");
    EXPECT_TRUE(greenish(pixel(g, lamp.x(), lamp.y() + 20)));
}

TEST_F(BarGuageTest, RefreshReadsItsChannelsRealTimeValues) {
    BarGuage g;
    GaugeSetup s = setup_of(1, 0, 100, 1, "Remote", "mm");
    // Channels count from 1 and the real-time arrays from 0, so channel 17 reads index 16.
    s.channel = 17;
    g.setup(s);
    publics().rt_si[16] = 12.5;
    publics().rt_a2d[16] = 0x1234;
    g.Refresh();
    EXPECT_EQ(g.reading().value_text, "12.5mm");
    // With type "H" the same refresh shows the raw count in hexadecimal in place of the converted
    // value with its units.
    publics().rt_txt_type = "H";
    g.Refresh();
    EXPECT_EQ(g.reading().value_text, "1234 Hex");
}

TEST_F(BarGuageTest, WindAbove360KeepsTheNeedleAndIsToldOncePerStretch) {
    BarGuage g;
    g.setup(setup_of(4, 0, 360, 1));
    g.show_reading(90, 0, "N");
    ASSERT_TRUE(g.needle_bearing());
    EXPECT_EQ(*g.needle_bearing(), 90);

    // A display whose message box feeds the gauge another reading before it returns, as refreshes
    // can do while a real box is open. The gauge must have noted the warning before it opens the
    // box, or each nested reading would open one more.
    struct Nesting final : StatusDisplay {
        BarGuage* gauge = nullptr;
        int boxes = 0;
        void set_status_text(const QByteArray&) override {}
        void set_status_bar_visible(bool) override {}
        void show_wait_window(const QByteArray&, qint64, qint64) override {}
        void clear_wait_window() override {}
        void start_message_timer() override {}
        void start_timer1() override {}
        void message_box(const QByteArray& text, const QByteArray&, MessageIcon) override {
            EXPECT_EQ(text, kWindOver360);
            // The limit of five ends the recursion if the gauge does warn again, so the test fails
            // with a count and not with a full stack.
            if (++boxes < 5) gauge->show_reading(400, 0, "N");
        }
    } nesting;
    nesting.gauge = &g;
    app_.set_display(&nesting);
    g.show_reading(400, 0, "N");
    EXPECT_EQ(nesting.boxes, 1);
    g.show_reading(400, 0, "N"); // the next refreshes while it stays above 360: no new box
    EXPECT_EQ(nesting.boxes, 1);
    EXPECT_EQ(*g.needle_bearing(), 90);
    // A reading within the circle ends the stretch and moves the needle, which is why the next
    // warning leaves it at 180.
    g.show_reading(180, 0, "N");
    g.show_reading(400, 0, "N"); // a new stretch above 360 is told again
    EXPECT_EQ(nesting.boxes, 2);
    EXPECT_EQ(*g.needle_bearing(), 180);
    // nesting is a local of this test, so the app gets the fixture's display back before nesting
    // goes out of scope.
    app_.set_display(&display_);
    g.show_reading(kNoData, 0, "N");
    // No reading at all takes the needle away, unlike a reading above 360, which leaves it at the
    // last good bearing.
    EXPECT_FALSE(g.needle_bearing());
}

TEST_F(BarGuageTest, RepaintsAtMostEvery40ms) {
    BarGuage g;
    g.setup(setup_of(1, 0, 100, 1));
    int paints = 0;
    // Counts the paint events on their way to the gauge. Returning false lets them through, so the
    // gauge still paints.
    struct Counter final : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*count;
            return false;
        }
    } counter(&paints);
    g.installEventFilter(&counter);
    g.show();
    // Lets the first paint of showing the window happen, so that it can be left out of the count.
    QCoreApplication::processEvents();
    paints = 0;
    // Fifty readings in no time (the test's clock stands still).
    for (int k = 0; k < 50; ++k)
        g.show_reading(k, 0, "N");
    QElapsedTimer real;
    real.start();
    // The delayed repaint needs real time and a running event loop. 150 ms is well past the 40 ms
    // limit.
    while (real.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(paints, 1);
    // One paint may come at once and one after the wait, with all fifty readings gathered into
    // them.
    EXPECT_LE(paints, 2);
    EXPECT_EQ(g.reading().value_text, "49.0C"); // the last reading is what shows
}

TEST_F(BarGuageTest, PanelOfEveryType) {
    QWidget panel;
    auto* row = new QHBoxLayout(&panel);
    struct Gauge {
        GaugeSetup setup;
        double v;
    } gauges[] = {
        {setup_of(1, 0, 50, 22, "Rain Fall", "mm"), 17.4},
        {setup_of(2, -40, 80, 1, "Water Temp", "C"), 21.6},
        {setup_of(2, 0, 100, 6, "Humidity", "%RH"), kNoData},
        {setup_of(3, 0, 1, 1, "Pump", ""), 1},
        {setup_of(4, 0, 360, 25, "Wind Dir", "deg", 0), 235},
        {setup_of(5, 0, 60, 30, "On Time", "s", 0), 20},
        {setup_of(6, 0, 24, 16, "Time of Day", "hr", 2), 13.5},
        {setup_of(7, 0, 1, 29, "Flow Dir", "", 0), 1},
    };
    QList<BarGuage*> made;
    for (const Gauge& k : gauges) {
        // The panel is the parent and deletes the gauges. made keeps them in the order of the
        // table, so made[2] is the humidity gauge without data.
        auto* g = new BarGuage(&panel);
        g->setup(k.setup);
        g->show_reading(k.v, 1234, "N");
        row->addWidget(g);
        made << g;
    }
    const QPixmap shot = panel.grab();
    test::save_shot(shot, "gauge_panel");
    // At least, because the layout's margins and spacing add to the eight widths.
    EXPECT_GE(shot.width(), 8 * GaugeLayout::width);
    EXPECT_EQ(made[2]->reading().value_text, "No Data");
    // 235 degrees is nearest to SW at 225.
    EXPECT_EQ(made[4]->reading().reading_text, "SW");
    EXPECT_EQ(made[6]->reading().reading_text, "13hr 30min");
}

} // namespace
} // namespace zelk
