// The Start Logger page against the simulated logger: a start reaches the logger as the bytes
// of its configuration and the window shows them read back, for both generations; the trip
// count, the firmware rule, refused starts, the samples no save holds, the stop, the Logger ID
// write, and the controls' own rules.
#include "app/caption.h"
#include "control_fixture.h"
#include "link/memory_model.h"
#include "logger_model/config_build.h"
#include "logger_model/logger_texts.h"
#include "setup/alarm_page_widget.h"
#include "setup/download_page_widget.h"
#include "setup/mode_select_widget.h"
#include "setup/start_condition_widget.h"
#include "setup/start_page_widget.h"
#include "setup/status_page_widget.h"
#include "views/battery_widget.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

namespace zelk::test {
namespace {

namespace off = config_offset;

qint64 le_at(const QByteArray& page, int at, int width) {
    qint64 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = v * 256 + quint8(page[at + i]);
    return v;
}

class StartPageTest : public ControlFixture {
  protected:
    QByteArray page0() { return logger().page(0); }
};

TEST_F(StartPageTest, AStartReachesTheLoggerAndTheWindowShowsItReadBack) {
    StartLoggerPage* page = start_page(image(0xC1));
    ASSERT_TRUE(page);
    page->speriod()->setTime(QTime(0, 0, 30));
    page->loop_button()->click();
    page->newuser()->setText("Bridge 7");
    window_->Page5()->alarmwait()->setValue(9);
    logger().clear_wire_log();
    const QDateTime pressed = now();
    ASSERT_EQ(page->press_start(), StartOutcome::Started) << p().errormessage.data();

    // The logger ran: the restart was asked about first.
    EXPECT_EQ(s().dialogs.titles(), QByteArrayList{"WARNING!"});
    EXPECT_EQ(logger().pages_written(), (QList<int>{0, 1}));
    const QByteArray p0 = page0();
    EXPECT_EQ(quint8(p0[off::kLogstatus]), 2); // now, looping, no stop time
    EXPECT_EQ(le_at(p0, off::kPeriod, 2), 30);
    EXPECT_EQ(quint8(p0[off::kTrips]), 2);
    EXPECT_EQ(le_at(p0, off::kStart, 4), 0);
    EXPECT_EQ(le_at(p0, off::kStop, 4), 0);
    const QDateTime lastprog = pressed.addSecs(1);
    EXPECT_EQ(p0.mid(off::kLastprog, 7),
              bytes({20, 24, 3, 7, lastprog.time().hour(), lastprog.time().minute(),
                     lastprog.time().second()}));
    EXPECT_EQ(p0.mid(off::kModes, 2), bytes({0xE1, 0x66})); // as ticked, fitted, negco
    EXPECT_EQ(logger().page(1).mid(off::kUser, 8), "Bridge 7");
    EXPECT_EQ(quint8(logger().page(1)[off::kAlarmwait]), 9);
    EXPECT_TRUE(status_texts().last().endsWith("Logger Started"));
    EXPECT_EQ(p().waitwindowmesg, "Clear");
    EXPECT_FALSE(p().comm_port_in_use);

    // The record was read again from the logger, and the window shows it.
    ASSERT_EQ(find_zelk_control(), window_);
    LoggerStatusPage* status = window_->Page1();
    EXPECT_EQ(status->field("trips"), "2");
    EXPECT_EQ(status->field("period"), "00:00:30");
    EXPECT_EQ(status->field("logstatus").toLatin1(), statustext(2, 60));
    EXPECT_EQ(status->field("user"), "Bridge 7");
    EXPECT_EQ(status->field("lastprog"), app().environment.date_time.datetime_text(lastprog));
    EXPECT_EQ(s().names(), QByteArrayList{"Connected Logger"});
}

TEST_F(StartPageTest, TripsFirmwareRuleAndStartOffsetOnTheWire) {
    // Firmware 1.8 of a type-60 logger keeps a 16-bit count; 1.9 does not. Trip 255 goes to 1.
    const struct {
        int firmware;
        int trips;
        qint64 stored;
        int next;
    } cases[] = {{18, 255, 40000 + 65536, 1}, {19, 254, 40000, 255}};
    for (const auto& c : cases) {
        QByteArray img = image(0x40);
        img[off::kFirmware] = char(c.firmware);
        img[off::kTrips] = char(c.trips);
        StartLoggerPage* page = start_page(img);
        ASSERT_TRUE(page);
        page->choose_start_option(StartOption::OnTime);
        EXPECT_TRUE(page->timetostart()->isVisible());
        EXPECT_NEAR(clock().now().secsTo(page->timetostart()->dateTime()), 60, 1); // a minute on
        page->timetostart()->setDateTime(now().addSecs(40001));
        ASSERT_EQ(page->press_start(), StartOutcome::Started) << c.firmware;
        const QByteArray p0 = page0();
        EXPECT_EQ(le_at(p0, off::kStart, 4), c.stored) << c.firmware;
        EXPECT_EQ(quint8(p0[off::kTrips]), c.next) << c.firmware;
        EXPECT_EQ(quint8(p0[off::kLogstatus]), 66) << c.firmware; // on time, stop when full
        close_window();
    }
}

TEST_F(StartPageTest, OlderLoggersTakeTheirOwnStatus) {
    // Type 10 with maximum and minimum: 3 + 16 + 32; type 11 with average: 3 + 64.
    const struct {
        int type;
        std::vector<ModeBox> ticks;
        int status;
        int mode; // channel 1's readings as the status gives them back
    } cases[] = {{10, {ModeBox::Max, ModeBox::Min}, 51, 0x0C}, {11, {ModeBox::Average}, 67, 0x02}};
    for (const auto& c : cases) {
        close_window();
        logger().set_type(c.type);
        connect_logger(older_kw_image(c.type, 3));
        StartLoggerPage* page = start_page(older_kw_image(c.type, 3));
        ASSERT_TRUE(page) << c.type;
        EXPECT_TRUE(page->battery()->isHidden());
        EXPECT_FALSE(page->start_button(StartOption::OnTrigger)->isEnabled());
        EXPECT_FALSE(page->start_button(StartOption::OnCondition)->isEnabled());
        EXPECT_FALSE(page->loop_button()->isEnabled());
        EXPECT_FALSE(page->stopontime()->isEnabled());
        ModeSelectWidget* ch1 = page->mode_editor(1);
        ch1->box(ModeBox::Point)->setChecked(false);
        for (ModeBox b : c.ticks)
            ch1->box(b)->setChecked(true);
        ASSERT_EQ(page->press_start(), StartOutcome::Started) << p().errormessage.data();
        EXPECT_EQ(quint8(logger().config_image()[6]), c.status) << c.type;
        EXPECT_EQ(quint8(logger().config_image()[5]), 3) << c.type; // trip 2 + 1
        // Read back: the status and the mode the status carries.
        EXPECT_EQ(window_->Page1()->field("trips"), "3");
        EXPECT_EQ(s().master().get("logstatus").integer(), c.status);
        EXPECT_EQ(s().master().get("ch1modes").integer() & 0x0F, c.mode) << c.type;
    }
}

TEST_F(StartPageTest, RefusedStartsLeaveTheTripCountAndTheLoggerAlone) {
    StartLoggerPage* page = start_page(image(0x40));
    ASSERT_TRUE(page);
    ModeSelectWidget* ch1 = page->mode_editor(1);
    ModeSelectWidget* ch2 = page->mode_editor(2);
    for (ModeBox b : {ModeBox::Point, ModeBox::Average, ModeBox::Max, ModeBox::Min}) {
        ch1->box(b)->setChecked(false);
        ch2->box(b)->setChecked(false);
    }
    logger().clear_wire_log();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(page->press_start(), StartOutcome::Refused);
        EXPECT_EQ(s().display.boxes.back().title, "Could Not Start Logger");
        EXPECT_TRUE(status_texts().last().endsWith("Logger NOT Started"));
        EXPECT_EQ(s().master().get("trips").integer(), 1);
    }
    // A start moment already past, and a condition start without a condition.
    page->choose_start_option(StartOption::OnTime);
    page->timetostart()->setDateTime(clock().now());
    clock().advance(2000);
    EXPECT_EQ(page->press_start(), StartOutcome::Refused);
    EXPECT_EQ(s().display.boxes.back().title, "The selected Start Time is Not Valid");
    page->choose_start_option(StartOption::OnCondition);
    EXPECT_EQ(page->press_start(), StartOutcome::Refused);
    EXPECT_EQ(s().display.boxes.back().title, "Start on Condition Warning !");
    EXPECT_TRUE(logger().pages_written().isEmpty());
    EXPECT_TRUE(logger().wire_log().received().isEmpty());

    page->choose_start_option(StartOption::Now);
    ch1->box(ModeBox::Point)->setChecked(true);
    ASSERT_EQ(page->press_start(), StartOutcome::Started);
    EXPECT_EQ(quint8(page0()[off::kTrips]), 2); // one above the trip read
}

// The logger counts the start from the lastprog of the try that reached it: a later try must
// not move the start moment, and one that comes after it (a slow answer to a box) is refused.
TEST_F(StartPageTest, EachTryCountsTheStartFromItsOwnLastprog) {
    StartLoggerPage* page = start_page(image(0x40));
    ASSERT_TRUE(page);
    page->choose_start_option(StartOption::OnTime);
    const QDateTime chosen = now().addSecs(600);
    page->timetostart()->setDateTime(chosen);
    logger().set_fault('C', sim::Misbehaviour::silence(1));
    ASSERT_EQ(page->press_start(), StartOutcome::Started) << p().errormessage.data();
    EXPECT_TRUE(status_texts().join('|').contains(" Retry          1"));
    const QByteArray p0 = page0();
    const QDateTime lastprog(QDate(2000 + quint8(p0[off::kLastprog + 1]),
                                   quint8(p0[off::kLastprog + 2]), quint8(p0[off::kLastprog + 3])),
                             QTime(quint8(p0[off::kLastprog + 4]), quint8(p0[off::kLastprog + 5]),
                                   quint8(p0[off::kLastprog + 6])));
    EXPECT_GT(lastprog, chosen.addSecs(-599)); // the second try's
    EXPECT_EQ(lastprog.addSecs(le_at(p0, off::kStart, 4)).time(), chosen.time());

    // Channel 2 compensated by channel 3, which logs nothing: the question takes two minutes.
    window_->set_current_page(2);
    s().master().replace("ch2comp1", 3);
    page->choose_start_option(StartOption::Now);
    page->choose_start_option(StartOption::OnTime); // a minute on
    s().display.on_status = [this](const QByteArray& text) {
        if (text.contains("Possible compensation problem ?")) clock().advance(120000);
    };
    logger().clear_wire_log();
    const qint64 trips = s().master().get("trips").integer();
    EXPECT_EQ(page->press_start(), StartOutcome::Refused);
    s().display.on_status = nullptr;
    EXPECT_EQ(s().dialogs.boxes.back().title, "Possible Compensation Problem");
    EXPECT_EQ(s().display.boxes.back().title, "The selected Start Time is Not Valid");
    EXPECT_EQ(s().master().get("trips").integer(), trips);
    EXPECT_TRUE(logger().wire_log().received().isEmpty());
}

TEST_F(StartPageTest, DownloadedSamplesNoSaveHoldsAreKeptAtAStart) {
    // A stopped logger with 100 samples, downloaded on the Download page and not saved.
    Type60Logger::log(logger(), 1, 100);
    ZelkControl* w = open(Type60Logger::image(100, 0x40));
    ASSERT_TRUE(w);
    w->set_current_page(3);
    ASSERT_EQ(w->Page3()->press_download(), RangeOutcome::Downloaded);
    ASSERT_EQ(s().active()->count(), 100);
    const StoreApp::Rows downloaded = s().active_rows();

    // No: nothing is sent.
    w->set_current_page(2);
    s().dialogs.answers = {Answer::No};
    logger().clear_wire_log();
    EXPECT_EQ(w->Page2()->press_start(), StartOutcome::Declined);
    ASSERT_FALSE(s().dialogs.boxes.empty());
    EXPECT_EQ(s().dialogs.boxes.back().title, "WARNING!");
    EXPECT_TRUE(s().dialogs.boxes.back().text.contains("It will be kept as a dataset of its own"));
    EXPECT_TRUE(logger().pages_written().isEmpty());

    // Yes: the logger starts and the samples stay, as a dataset of their own.
    ASSERT_EQ(w->Page2()->press_start(), StartOutcome::Started);
    const QByteArrayList names = s().names();
    ASSERT_EQ(names.size(), 2) << names.join(',').data();
    EXPECT_TRUE(names.contains("Connected Logger"));
    const QByteArray kept = names[0] == "Connected Logger" ? names[1] : names[0];
    EXPECT_TRUE(kept.toLower().endsWith("_unsaved")) << kept.data();
    dbf::Table copy;
    ASSERT_TRUE(copy.open(s().dbf(QString::fromLatin1(kept) + ".dbf"), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(StoreApp::rows_of(copy), downloaded);
    EXPECT_EQ(s().active()->count(), 0); // the new connected dataset
    EXPECT_EQ(s().active_name(), "Connected Logger");
}

TEST_F(StartPageTest, StopAndTheLoggerIdWrite) {
    StartLoggerPage* page = start_page(image());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->press_stop());
    EXPECT_EQ(logger().stop_count(), 1);
    EXPECT_TRUE(status_texts().last().endsWith("Logger Stopped"));
    EXPECT_EQ(p().waitwindowmesg, "Clear");

    // The ID alone, page 1 from the record: the logger keeps logging on page 0 as it was.
    const QByteArray p0 = page0();
    page->newuser()->setText("Weir 12");
    s().dialogs.answers = {Answer::Yes};
    ASSERT_TRUE(page->write_logger_id()) << p().errormessage.data();
    EXPECT_EQ(s().dialogs.asked.back(),
              "Write Logger ID: Write New Logger ID to Logger\r\nwithout reStarting Logger?");
    EXPECT_EQ(logger().pages_written(), QList<int>{1});
    EXPECT_EQ(logger().page(1).mid(off::kUser, 60), text("Weir 12", 60));
    EXPECT_EQ(quint8(logger().page(1)[off::kMajor]), version_bytes(getversion()).first);
    EXPECT_EQ(page0(), p0);
    EXPECT_TRUE(s().master().get("user").text().startsWith("Weir 12"));
    EXPECT_TRUE(status_texts().last().endsWith("Configuration Page 2 Successful"));
    // A No sends nothing.
    s().dialogs.answers = {Answer::No};
    EXPECT_FALSE(page->write_logger_id());
    EXPECT_EQ(logger().pages_written(), QList<int>{1});
}

TEST_F(StartPageTest, ControlsFollowTheirRules) {
    StartLoggerPage* page = start_page(image());
    ASSERT_TRUE(page);
    // Type 60 with firmware 3.3 has a trigger input.
    EXPECT_TRUE(page->start_button(StartOption::OnTrigger)->isEnabled());
    EXPECT_TRUE(page->start_button(StartOption::OnCondition)->isEnabled());
    EXPECT_TRUE(page->settings_frame()->isHidden()); // none of the three settings
    // The hours run 0 to 9 both ways.
    QTimeEdit* period = page->speriod();
    period->setTime(QTime(9, 0, 5));
    period->setCurrentSection(QDateTimeEdit::HourSection);
    period->stepBy(1);
    EXPECT_EQ(period->time(), QTime(0, 0, 5));
    period->stepBy(-1);
    EXPECT_EQ(period->time(), QTime(9, 0, 5));
    period->setTime(QTime(11, 0, 0));
    EXPECT_EQ(period->time(), QTime(0, 0, 0));
    period->setTime(QTime(15, 0, 0));
    EXPECT_EQ(period->time(), QTime(9, 0, 0));

    // Loop and stop on time hide the estimate; the stop picker comes a minute on.
    page->loop_button()->click();
    EXPECT_FALSE(page->estimate_label()->isVisible());
    page->stop_full_button()->click();
    EXPECT_TRUE(page->estimate_label()->isVisible());
    page->stopontime()->click();
    EXPECT_TRUE(page->timetostop()->isVisible());
    EXPECT_FALSE(page->estimate_label()->isVisible());
    EXPECT_NEAR(clock().now().secsTo(page->timetostop()->dateTime()), 60, 1);
    // More than 255^4 seconds ahead is pulled back to exactly that.
    page->choose_start_option(StartOption::OnTime);
    page->timetostart()->setDateTime(clock().now().addYears(200));
    EXPECT_EQ(s().display.boxes.back().text, "Maximum Start Time Exceeded");
    EXPECT_NEAR(clock().now().secsTo(page->timetostart()->dateTime()), kFarthestMomentSeconds, 1);

    // A model with the averaging sub-interval: it follows the period.
    s().master().replace("hasavesub", true);
    s().master().replace("hast1ave", true);
    window_->set_current_page(2); // set up again from the record
    EXPECT_FALSE(page->settings_frame()->isHidden());
    EXPECT_FALSE(page->avgsubint()->isHidden());
    EXPECT_TRUE(page->wdinc()->isHidden());
    EXPECT_EQ(page->t1avgtime_label()->text(), "Timer 1 Average time");
    period->setTime(QTime(0, 0, 25));
    EXPECT_EQ(page->avgsubint()->value(), 2);
    period->setTime(QTime(0, 0, 35));
    EXPECT_EQ(page->avgsubint()->value(), 5);
    page->avgsubint()->setValue(4);
    period->blockSignals(true);
    period->setTime(QTime(0, 0, 12));
    period->blockSignals(false);
    page->choose_start_option(StartOption::Now);
    page->stopontime()->click(); // off again
    s().display.boxes.clear();
    EXPECT_EQ(page->press_start(), StartOutcome::Started) << s().display.boxes.size();
    EXPECT_EQ(quint8(page0()[off::kAvgsubint]), 4);
}

} // namespace
} // namespace zelk::test
