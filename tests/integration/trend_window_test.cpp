// The trends window offscreen: opening on a saved dataset, the tiles and their bars, the period
// choices and their warnings, the window's sizes, and, against the simulated logger, fetching
// the connected logger's newer samples before drawing.
#include "app/openers.h"
#include "app/publics.h"
#include "datasets/connection.h"
#include "front/toolbar_actions.h"
#include "logger_fixture.h"
#include "shots.h"
#include "view_fixture.h"
#include "views/trends/trend_openers_ui.h"
#include "views/trends/trend_table.h"
#include "views/trends/trend_tile_widget.h"
#include "views/trends/trend_window.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

constexpr double X = kNoDataValue;

// One minute apart over two hours, sample s reading s (and s / 2), samples 70 to 75 not logged.
std::vector<FixtureRow> minute_rows(int readings = 2, qint64 last = 121, int period = 60) {
    std::vector<FixtureRow> rows;
    for (qint64 s = 1; s <= last; ++s) {
        if (s >= 70 && s <= 75) continue;
        FixtureRow r{s, kFirstSampleTime.addSecs((s - 1) * period), {}};
        for (int k = 0; k < readings; ++k)
            r.si.push_back(k == 0 ? double(s) : s / 2.0);
        rows.push_back(r);
    }
    return rows;
}

QColor pixel(QWidget& w, QPoint at) {
    return w.grab().toImage().pixelColor(at);
}

class TrendWindowTest : public ViewTest {
  protected:
    TrendWindowTest() { register_trends_openers(openers()); }
    ~TrendWindowTest() override {
        close_zelk_trend();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the window as the toolbar does, with the temp folder current.
    ZelkTrend* open() {
        QDir::setCurrent(temp());
        return open_zelk_trend();
    }
    std::vector<RecordingDisplay::Box>& boxes() { return s().display.boxes; }
};

TEST_F(TrendWindowTest, OpensOnASavedDatasetWithOneTilePerColumn) {
    make_dataset("Minute Logger",
                 {{1, 1, "Water Temp", "C", 1, 1}, {2, 1, "Ext Temp", "C", 2, 150}}, minute_rows(),
                 60);
    QPointer<ZelkTrend> w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(w->objectName(), "zelk_trend");
    EXPECT_EQ(w->windowTitle(), "Historic Trends for Minute Logger");
    EXPECT_EQ(w->property("help_context").toInt(), 436);
    EXPECT_EQ(w->chosen_period(), TrendPeriod::Hour);
    EXPECT_TRUE(w->option(TrendPeriod::Hour)->isChecked());
    for (TrendPeriod p : kTrendPeriods)
        EXPECT_TRUE(w->option(p)->isEnabled());
    EXPECT_EQ(w->size(), QSize(500, 190));
    EXPECT_FALSE(w->collapsed());
    // The user's date format (day first here), cut after the minutes.
    EXPECT_EQ(w->from_text(), "From 01/03/2024 11:01");
    EXPECT_EQ(w->to_text(), "To 01/03/2024 12:01");
    EXPECT_EQ(s().publics().waitwindowmesg, "Clear");
    EXPECT_TRUE(s().display.status_texts.last().endsWith("Finished Trends Display"));
    EXPECT_TRUE(s().display.status_texts.join('|').contains("Calculating Trend Data|"));

    ASSERT_EQ(w->tiles().size(), 2);
    TrendTile* water = w->tiles()[0];
    TrendTile* ext = w->tiles()[1];
    EXPECT_TRUE(water->isVisible());
    EXPECT_EQ(water->tile_setup().caption, "Water Temp:PNT");
    EXPECT_EQ(ext->indexnumber(), 2);
    EXPECT_EQ(water->y(), ext->y()); // side by side in one row
    EXPECT_GT(ext->x(), water->x());
    // Bins 62, 64, 66, 68, 69, two empty ones, then 76.5 .. 120: the scale runs from 62 to 120.
    const TrendTileDrawing& d = water->drawing();
    EXPECT_EQ(d.scale_top, "120.0C");
    EXPECT_EQ(d.scale_middle, "91.0C");
    EXPECT_EQ(d.scale_bottom, "62.0C");
    EXPECT_EQ(d.left_label, "-1Hr");
    EXPECT_EQ(d.right_label, "0Hr");
    EXPECT_EQ(water->plot_rect().width(), 152);
    EXPECT_EQ(water->right_label_rect().right(), water->plot_rect().right() - 2);
    EXPECT_TRUE(water->bar_rect(1).isEmpty()); // the scale's minimum
    EXPECT_EQ(water->bar_rect(2).height(), 3); // (64 - 62) / 58 x 100
    EXPECT_TRUE(water->bar_rect(6).isEmpty()); // nothing logged: no bar
    EXPECT_TRUE(water->bar_rect(7).isEmpty());
    EXPECT_EQ(water->bar_rect(30).height(), 100);
    EXPECT_TRUE(water->bar_rect(31).isEmpty());
    EXPECT_EQ(water->bar_rect(30).bottom(), water->bar_rect(2).bottom()); // one base line

    // Painted: probe 1's red bars on blue; probe 150 has no scheme, so blue bars on white.
    const QRect bar = water->bar_rect(30);
    EXPECT_EQ(pixel(*water, bar.center()), QColor(255, 0, 0));
    const QPoint empty_bin(water->plot_rect().left() + 1 + 5 * 5 + 2, bar.center().y());
    EXPECT_EQ(pixel(*water, empty_bin), QColor(0, 0, 255)); // bin 6: the plot shows through
    EXPECT_EQ(pixel(*ext, ext->bar_rect(30).center()), QColor(0, 0, 255));
    EXPECT_EQ(pixel(*ext, ext->plot_rect().topLeft() + QPoint(1, 1)), QColor(255, 255, 255));
    save_shot(w->grab(), "trends_window_fixture");

    // Closing closes `trend`, whose file stays.
    ASSERT_TRUE(s().tables().table("trend"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_FALSE(s().tables().table("trend"));
    EXPECT_TRUE(QFile::exists(temp("trend.dbf")));
}

TEST_F(TrendWindowTest, APeriodThatCannotBeShownCollapsesTheWindowUntilOneCan) {
    make_dataset("Minute Logger", {{1, 1, "Water Temp", "C", 1, 1}}, minute_rows(1), 60);
    ZelkTrend* w = open();
    ASSERT_TRUE(w);
    const QString from = w->from_text();
    w->option(TrendPeriod::Day)->click();
    EXPECT_EQ(w->chosen_period(), TrendPeriod::Day);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Insufficient data to display 24 hour trend graph");
    EXPECT_EQ(boxes()[0].title, "Trend Display");
    EXPECT_EQ(boxes()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(w->collapsed());
    EXPECT_EQ(w->size(), QSize(360, 60));
    EXPECT_FALSE(w->tiles()[0]->isVisible());
    EXPECT_TRUE(w->option(TrendPeriod::Month)->isVisible()); // the choice stays
    EXPECT_EQ(w->from_text(), from); // the range texts keep their last texts
    EXPECT_EQ(s().publics().waitwindowmesg, "Clear");

    w->option(TrendPeriod::Hour)->click();
    EXPECT_FALSE(w->collapsed());
    EXPECT_EQ(w->size(), QSize(350, 190));
    EXPECT_TRUE(w->tiles()[0]->isVisible());
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(TrendWindowTest, LoggingPeriodsAgainstTheHourTrend) {
    struct Case {
        int period;
        TrendPeriod opens_on;
        const char* hour_refusal;
    };
    // A day and a bit of samples at each period.
    const Case cases[] = {
        {60, TrendPeriod::Hour, ""},
        {120, TrendPeriod::Day, ""},
        {121, TrendPeriod::Day, "Logging period too large to display 1 hour trend graph"}};
    for (const Case& c : cases) {
        const qint64 last = 86400 / c.period + 10;
        make_dataset("Period " + QByteArray::number(c.period), {{1, 1, "Level", "mm", 0, 30}},
                     minute_rows(1, last, c.period), c.period);
        boxes().clear();
        ZelkTrend* w = open();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->chosen_period(), c.opens_on) << c.period;
        EXPECT_TRUE(boxes().empty()) << c.period << " " << boxes()[0].text.data();
        w->choose(TrendPeriod::Hour);
        if (*c.hour_refusal) {
            ASSERT_EQ(boxes().size(), 1u) << c.period;
            EXPECT_EQ(boxes()[0].text, c.hour_refusal);
            EXPECT_TRUE(w->collapsed());
        } else {
            EXPECT_TRUE(boxes().empty()) << c.period;
            EXPECT_FALSE(w->collapsed());
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TrendWindowTest, WindowSizeFollowsTheNumberOfTiles) {
    const std::pair<int, QSize> cases[] = {{1, {350, 190}}, {3, {750, 190}}, {4, {750, 340}},
                                           {6, {750, 340}}, {7, {750, 470}}, {10, {750, 470}}};
    for (const auto& [n, size] : cases) {
        std::vector<DdsChannel> channels;
        for (int k = 1; k <= n; ++k)
            channels.push_back({"Ch" + QByteArray::number(k) + ":Pnt", 1, "C", 1});
        std::vector<FixtureRow> rows;
        for (qint64 m = 0; m <= 60; ++m) // a derived dataset of one hour by the minute
            rows.push_back({m + 1, kFirstSampleTime.addSecs(m * 60),
                            std::vector<double>(size_t(n), double(m))});
        make_derived("size" + QString::number(n) + ".dds", channels, rows);
        ZelkTrend* w = open();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "Historic Trends for size" + QString::number(n));
        ASSERT_EQ(w->tiles().size(), n);
        EXPECT_EQ(w->size(), size) << n;
        EXPECT_EQ(w->tiles()[n - 1]->tile_setup().caption,
                  "Ch" + QByteArray::number(n) + ":Pnt:PNT");
        if (n >= 4) {
            EXPECT_EQ(w->tiles()[3]->y(), TrendTile::kHeight); // the second row
        }
        EXPECT_EQ(w->tiles()[0]->drawing().scale_top, "59.0C"); // minutes 58 to 60
        if (n == 10) { // the fourth row is reached by scrolling
            EXPECT_EQ(w->tiles()[9]->y(), 3 * TrendTile::kHeight);
            EXPECT_GT(w->tiles()[9]->parentWidget()->height(), w->height());
        }
        if (n == 7) save_shot(w->grab(), "trends_window_seven");
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(TrendWindowTest, NoSamplesOrNoRoomForTheWorkTable) {
    // The menu opens the window without the toolbar's data check.
    make_dataset("No samples", {{1, 1, "Water Temp", "C", 1, 1}}, {}, 60);
    ZelkTrend* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Insufficient data to display 1 hour trend graph");
    EXPECT_TRUE(w->collapsed());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A folder where `trend` cannot be made (a program folder without write access): the temp
    // folder takes it; when that fails too, a clear message and the collapsed window.
    make_dataset("Minute Logger", {{1, 1, "Water Temp", "C", 1, 1}}, minute_rows(1), 60);
    boxes().clear();
    std::optional<TrendDataset> d = read_trend_dataset();
    ASSERT_TRUE(d);
    {
        ZelkTrend moved(*d, temp("no such folder"));
        EXPECT_TRUE(boxes().empty());
        EXPECT_FALSE(moved.collapsed());
        EXPECT_EQ(QDir(moved.trend_folder()), QDir(temp()));
        EXPECT_TRUE(QFile::exists(temp("trend.dbf")));
    }
    s().publics().folder_temp = temp("nor this one") + "/";
    ZelkTrend lost(std::move(*d), temp("no such folder"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].text.startsWith("The trend table could not be made: "))
        << boxes()[0].text.data();
    EXPECT_TRUE(lost.collapsed());
}

TEST_F(TrendWindowTest, OneWindowAtATimeAndNoneWithoutADataset) {
    make_dataset("Minute Logger", {{1, 1, "Water Temp", "C", 1, 1}}, minute_rows(1), 60);
    Openers& o = openers();
    EXPECT_FALSE(o.is_open("zelk_trend"));
    QDir::setCurrent(temp());
    QObject* first = o.run("zelk_trend").value<QObject*>();
    ASSERT_TRUE(first);
    ASSERT_TRUE(o.is_open("zelk_trend"));
    EXPECT_EQ(o.run("zelk_trend").value<QObject*>(), first); // the open one, to the front
    EXPECT_TRUE(o.raise("zelk_trend"));
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        open += qobject_cast<ZelkTrend*>(w) && w->isVisible();
    EXPECT_EQ(open, 1);
    o.close("zelk_trend");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(o.is_open("zelk_trend"));

    s().tables().close("active");
    EXPECT_EQ(open_zelk_trend(), nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "No Active Data Set");
}

// The connected logger of the simulated type 60 (a sample every 600 s) behind the USB cable.
class TrendSimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(run_.started);
        run_.s().app().hooks.press_toolbar = [](ToolbarMember m) { return toolbar_press(m); };
        register_trends_openers(openers());
        run_.logged(700);
        ConnectionMade();
        ASSERT_TRUE(run_.s().publics().sys_connected) << run_.s().publics().errormessage.data();
        ASSERT_TRUE(toolbar_press(ToolbarMember::acquire));
        ASSERT_EQ(run_.s().active()->reccount(), 700);
        clock_ = dynamic_cast<ManualClock*>(&run_.s().app().clock());
        ASSERT_TRUE(clock_);
    }
    void TearDown() override {
        close_zelk_trend();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(start_folder_);
    }
    ZelkTrend* open() {
        QDir::setCurrent(run_.s().publics().folder_temp);
        run_.logger().clear_wire_log();
        return open_zelk_trend();
    }
    QDateTime last_sample() {
        dbf::Table& a = *run_.s().active();
        a.go_bottom();
        return a.get(1).datetime();
    }
    static QDateTime local(const QDateTime& t) { return QDateTime(t.date(), t.time()); }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore run_{root_.path(), RigKind::Usb};
    ManualClock* clock_ = nullptr;
};

TEST_F(TrendSimTest, StoredSamplesOlderThanOnePeriodAreFetchedFirst) {
    // The logger has logged on since the download; the clock is a day past its last sample.
    Type60Logger::log(run_.logger(), 701, 760);
    const QDateTime newest = last_sample().addSecs(60 * 600);
    clock_->set_now(local(newest.addSecs(300)));
    ZelkTrend* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(run_.logger().wire_log().received().contains('D')); // pages were read
    dbf::Table& active = *run_.s().active();
    EXPECT_EQ(active.reccount(), 760);
    EXPECT_EQ(last_sample(), newest);
    EXPECT_EQ(w->windowTitle(), "Current Trends for Connected Logger");
    EXPECT_EQ(w->chosen_period(), TrendPeriod::Day);
    // The day ends with the newest sample's bin.
    const QDateTime start = newest.addSecs(-86400);
    EXPECT_EQ(w->to_text(),
              "To " + app().environment.date_time.datetime_text(start.addSecs(86400)).left(16));
    ASSERT_EQ(w->tiles().size(), 3); // channel 1 Point, channel 2 Average and Maximum
    const TrendTileDrawing& d = w->tiles()[0]->drawing();
    EXPECT_EQ(d.bar_height.size(), 24u);
    // The thermistor's temperature falls as its count rises sample by sample.
    EXPECT_EQ(d.bar_height.front(), 100);
    EXPECT_EQ(d.bar_height.back(), 0);
    // The last bin by hand from the downloaded rows: samples 754 to 760, both borders.
    double sum = 0;
    int count = 0;
    active.scan([&](const dbf::RecordView& r) {
        if (r.value(0).integer() >= 754) {
            sum += r.number(active.field_index("Si1Pnt"));
            ++count;
        }
        return true;
    });
    ASSERT_EQ(count, 7);
    const std::vector<double> bins = trend_column_values(active.field_index("Si1Pnt") + 1);
    ASSERT_EQ(bins.size(), 24u);
    EXPECT_NEAR(bins.back(), sum / count, 1e-9);
    EXPECT_EQ(d.scale_bottom, trend_scale_text(bins.back(), 1) + "C");
    test::save_shot(w->grab(), "trends_window_connected");
}

TEST_F(TrendSimTest, FreshSamplesAreNotFetched) {
    clock_->set_now(local(last_sample().addSecs(599)));
    ZelkTrend* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(run_.logger().wire_log().received().isEmpty());
    EXPECT_EQ(w->windowTitle(), "Current Trends for Connected Logger");
    EXPECT_EQ(run_.s().active()->reccount(), 700);
}

TEST_F(TrendSimTest, ASavedDatasetOfTheLoggerIsNeverFetched) {
    // The download's save left a copy; choosing it makes it the active dataset.
    const QByteArrayList names = run_.s().names();
    const qint64 saved = names.indexOf(QByteArray("Zn-5_sn0001234_trip1")) + 1;
    ASSERT_GT(saved, 0) << names.join('|').data();
    toolbar_choose_dataset(saved);
    clock_->set_now(local(last_sample().addSecs(86400 * 10)));
    ZelkTrend* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(run_.logger().wire_log().received().isEmpty());
    EXPECT_EQ(w->windowTitle(), "Historic Trends for Zn-5_sn0001234_trip1");
}

} // namespace
} // namespace zelk::test
