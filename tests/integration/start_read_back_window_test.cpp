// What the Start Logger page writes reads back the same, against the simulated logger: a
// delayed start's sample times on firmware that keeps a 16-bit count, the samples a start
// keeps (only those no save holds, under their own header), the Logger ID as the logger holds
// it, the older generation's setting code, and the values refused before anything is sent.
#include "control_fixture.h"
#include "logger_model/codecs.h"
#include "setup/download_page_widget.h"
#include "setup/logger_control_window.h"
#include "setup/mode_select_widget.h"
#include "setup/start_condition_widget.h"
#include "setup/start_page_widget.h"
#include "setup/status_page_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimeEdit>

#include <algorithm>

namespace zelk::test {
namespace {

namespace off = config_offset;

class StartReadBackTest : public ControlFixture {
  protected:
    // The started logger logs samples 1..n, four bytes each (channel 1 Point as two bytes,
    // channel 2 Average and Maximum), and runs.
    void let_it_log(qint64 n) {
        QByteArray samples;
        for (qint64 k = 1; k <= n; ++k)
            samples += le(1000 + k, 2) + char(k) + char(2 * k);
        logger().write_ring(Type60Logger::kFirstDataPage, Type60Logger::kDataPages, 1, samples);
        QByteArray p0 = logger().page(0);
        p0[off::kLogstatus] = char(0x41);
        put(p0, off::kTotsamples, le(n, 4));
        logger().set_page(0, p0);
    }
    // A time stamp of the data table or the registry, as the wall clock shows it.
    static QDateTime wall(const QDateTime& t) { return QDateTime(t.date(), t.time(), Qt::UTC); }
    QDateTime row_time(dbf::Table& t, qint64 row) {
        t.go(row);
        return t.get(1).datetime();
    }
};

// Firmware below 1.9 of types 50-99 counts in 16 bits: the page writes an offset with bit 15
// set 65536 higher, and the read takes it back to the offset written (start and stop).
TEST_F(StartReadBackTest, ADelayedStartStampsSample1AtTheChosenMoment) {
    for (int firmware : {18, 33}) {
        QByteArray img = image(0x40);
        img[off::kFirmware] = char(firmware);
        StartLoggerPage* page = start_page(img);
        ASSERT_TRUE(page) << firmware;
        page->speriod()->setTime(QTime(0, 0, 10));
        page->choose_start_option(StartOption::OnTime);
        const QDateTime chosen = now().addSecs(11 * 3600 + 5); // the offset has bit 15 set
        page->timetostart()->setDateTime(chosen);
        page->stopontime()->click();
        const QDateTime stop = chosen.addSecs(3600);
        page->timetostop()->setDateTime(stop);
        ASSERT_EQ(page->press_start(), StartOutcome::Started) << p().errormessage.data();
        const qint64 high = firmware < 19 ? 65536 : 0;
        EXPECT_EQ(StringToInt(logger().page(0).mid(off::kStart, 4)), 39604 + high) << firmware;
        EXPECT_EQ(StringToInt(logger().page(0).mid(off::kStop, 4)), 43205 + high) << firmware;
        EXPECT_EQ(s().master().get("start").integer(), 39604) << firmware;
        EXPECT_EQ(s().master().get("stop").integer(), 43205) << firmware;
        const DateTimeFormat& shown = app().environment.date_time;
        EXPECT_EQ(window_->Page1()->field("start"), shown.datetime_text(chosen)) << firmware;
        // The stop offset takes no second off, unlike the start's: it falls a second late.
        EXPECT_EQ(window_->Page1()->field("stop"), shown.datetime_text(stop.addSecs(1)))
            << firmware;

        clock().advance((11 * 3600 + 5 + 50) * 1000);
        let_it_log(5);
        window_->set_current_page(3);
        ASSERT_EQ(window_->Page3()->press_download(), RangeOutcome::Downloaded) << firmware;
        dbf::Table& rows = *s().active();
        ASSERT_EQ(rows.count(), 5);
        EXPECT_EQ(row_time(rows, 1), wall(chosen)) << firmware;
        EXPECT_EQ(row_time(rows, 5), wall(chosen.addSecs(40))) << firmware;
        close_window();
    }
}

TEST_F(StartReadBackTest, AStartKeepsOnlyTheSamplesNoSaveHoldsUnderTheirOwnHeader) {
    // Downloaded from the toolbar, which saves them: a start keeps nothing more.
    Type60Logger::log(logger(), 1, 68, 0x41);
    connect_logger(Type60Logger::image(68, 0x41));
    ASSERT_TRUE(toolbar_press(ToolbarMember::acquire));
    ASSERT_EQ(s().active()->count(), 68);
    const auto names = [this] {
        QByteArrayList n = s().names();
        std::sort(n.begin(), n.end());
        return n;
    };
    const QByteArrayList saved = names();
    ASSERT_EQ(saved.size(), 2) << saved.join(',').data(); // the save, the connected logger
    StartLoggerPage* page = start_page(Type60Logger::image(68, 0x41));
    ASSERT_TRUE(page);
    s().dialogs.answers = {Answer::Yes};
    ASSERT_EQ(page->press_start(), StartOutcome::Started) << p().errormessage.data();
    EXPECT_EQ(names(), saved) << names().join(',').data();
    close_window();

    // Downloaded on the Download page and not saved: kept with the trip, programming time
    // and start they were logged under, not the new start's.
    Type60Logger::log(logger(), 1, 30, 0x41);
    QByteArray img = Type60Logger::image(30, 0x41);
    img[off::kTrips] = 7;
    connect_logger(img);
    ZelkControl* w = open(img);
    ASSERT_TRUE(w);
    w->set_current_page(3);
    ASSERT_EQ(w->Page3()->press_download(), RangeOutcome::Downloaded);
    w->set_current_page(2);
    s().dialogs.answers = {Answer::Yes};
    ASSERT_EQ(w->Page2()->press_start(), StartOutcome::Started) << p().errormessage.data();
    QByteArrayList now_held = names();
    ASSERT_EQ(now_held.size(), saved.size() + 1) << now_held.join(',').data();
    for (const QByteArray& n : saved)
        now_held.removeOne(n);
    const qint64 kept = find_named(s().master(), now_held[0]);
    ASSERT_GT(kept, 0);
    s().tables().go_registry(kept);
    EXPECT_EQ(s().master().get("trips").integer(), 7);
    EXPECT_EQ(s().master().get("start").integer(), Type60Logger::kStart);
    EXPECT_EQ(s().master().get("lastprog").datetime(), kLastProgrammed);
    EXPECT_EQ(s().master().get("period").integer(), Type60Logger::kPeriod);
    EXPECT_FALSE(s().master().get("live").logical());
}

TEST_F(StartReadBackTest, ATypedLoggerIdIsBlankFilledAsTheLoggerHoldsIt) {
    StartLoggerPage* page = start_page(image(0x40));
    ASSERT_TRUE(page);
    page->newuser()->setText("Bridge 7");
    ASSERT_EQ(page->press_start(), StartOutcome::Started) << p().errormessage.data();
    EXPECT_EQ(logger().page(1).mid(off::kUser, 60), text("Bridge 7", 60));
    // The ID written alone.
    page = window_->Page2();
    page->newuser()->setText("Weir 12");
    s().dialogs.answers = {Answer::Yes};
    ASSERT_TRUE(page->write_logger_id()) << p().errormessage.data();
    EXPECT_EQ(logger().page(1).mid(off::kUser, 60), text("Weir 12", 60));

    // The older generation: positions 23-82 of the configuration string.
    close_window();
    logger().set_type(20);
    connect_logger(older_type20_image());
    page = start_page(older_type20_image());
    ASSERT_TRUE(page);
    page->newuser()->setText("Dam 3");
    ASSERT_EQ(page->press_start(), StartOutcome::Started) << p().errormessage.data();
    EXPECT_EQ(logger().config_image().mid(27, 60), text("Dam 3", 60));
}

// Type 11 logs channel 1's average through its status byte: with Pnt on channel 2 the setting
// code must log both channels.
TEST_F(StartReadBackTest, Type11AverageOnChannel1AndPointOnChannel2LogBoth) {
    logger().set_type(11);
    connect_logger(older_kw_image(11, 0));
    StartLoggerPage* page = start_page(older_kw_image(11, 0));
    ASSERT_TRUE(page);
    ModeSelectWidget* ch1 = page->mode_editor(1);
    ModeSelectWidget* ch2 = page->mode_editor(2);
    ch1->box(ModeBox::Point)->setChecked(false);
    ch1->box(ModeBox::Average)->setChecked(true);
    ch2->box(ModeBox::Point)->setChecked(true);
    ASSERT_EQ(page->press_start(), StartOutcome::Started) << p().errormessage.data();
    EXPECT_EQ(quint8(logger().config_image()[7]), 13); // setting: channels 1 and 2
    EXPECT_EQ(quint8(logger().config_image()[6]), 3 | 0x40);
    // Read back: both channels as ticked.
    EXPECT_EQ(s().master().get("ch1modes").integer() & 0x0F, 0x02);
    EXPECT_EQ(s().master().get("ch2modes").integer() & 0x0F, 0x01);
    window_->set_current_page(2);
    EXPECT_TRUE(page->mode_editor(2)->box(ModeBox::Point)->isChecked());
    EXPECT_TRUE(page->mode_editor(1)->box(ModeBox::Average)->isChecked());
}

// Values the logger cannot take are refused before anything is sent.
TEST_F(StartReadBackTest, APeriodOf0AndAnIdOutsideTheCodePageSendNothing) {
    StartLoggerPage* page = start_page(image(0x40));
    ASSERT_TRUE(page);
    logger().clear_wire_log();
    page->speriod()->setTime(QTime(0, 0, 0));
    EXPECT_EQ(page->press_start(), StartOutcome::Refused);
    ASSERT_FALSE(s().display.boxes.empty());
    EXPECT_EQ(s().display.boxes.back().title, "Sample Period Warning !");
    EXPECT_TRUE(logger().wire_log().received().isEmpty());
    EXPECT_EQ(s().master().get("trips").integer(), 1);

    page->speriod()->setTime(QTime(0, 0, 30));
    page->newuser()->setText(QString::fromUtf8("Wehr \u6C34 \u2713 \U0001F600 \u6C34"));
    EXPECT_EQ(page->press_start(), StartOutcome::Refused);
    EXPECT_EQ(s().display.boxes.back().title, "Logger ID Not Valid");
    EXPECT_TRUE(s().display.boxes.back().text.contains("\rU+6C34, U+2713, U+1F600\r"))
        << s().display.boxes.back().text.data();
    EXPECT_FALSE(page->write_logger_id());
    EXPECT_EQ(s().display.boxes.back().title, "Logger ID Not Valid");
    EXPECT_TRUE(logger().wire_log().received().isEmpty());
    EXPECT_TRUE(logger().pages_written().isEmpty());

    // The code page's own characters go out as its bytes.
    page->newuser()->setText(QString::fromUtf8("Stau \u20AC \u00FC"));
    ASSERT_EQ(page->press_start(), StartOutcome::Started) << p().errormessage.data();
    EXPECT_EQ(logger().page(1).mid(off::kUser, 8), QByteArray("Stau \x80 \xFC"));
}

// An out-of-range start value is told once for each value entered, not at every focus change.
TEST_F(StartReadBackTest, TheOutOfRangeBoxComesOncePerValue) {
    StartLoggerPage* page = start_page(image(0x40));
    ASSERT_TRUE(page);
    page->choose_start_option(StartOption::OnCondition);
    StartConditionWidget* condition = page->start_condition();
    condition->channel_list()->setCurrentIndex(1);
    const auto out_of_range = [this] {
        int n = 0;
        for (const auto& b : s().display.boxes)
            n += b.title == "Out of range";
        return n;
    };
    s().display.boxes.clear();
    condition->value_box()->setValue(1e9);
    for (int k = 0; k < 3; ++k) {
        emit condition->value_box()->editingFinished(); // the box loses the focus
        window_->set_current_page(3);
        window_->set_current_page(2);
    }
    EXPECT_EQ(out_of_range(), 1);
    condition->value_box()->setValue(2e9);
    emit condition->value_box()->editingFinished();
    emit condition->value_box()->editingFinished();
    EXPECT_EQ(out_of_range(), 2);
    logger().clear_wire_log();
    EXPECT_EQ(page->press_start(), StartOutcome::ConditionInvalid);
    EXPECT_TRUE(logger().pages_written().isEmpty());
}

} // namespace
} // namespace zelk::test
