// The Join and Splice windows, offscreen: reached by name, what they enable and show, the join
// list edited through them, the pickers' rules, and a join and a splice run from their buttons.
#include "app/openers.h"
#include "datasets/join/join_openers_ui.h"
#include "datasets/join/join_window.h"
#include "datasets/join/splice_window.h"
#include "join_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zelk::test {
namespace {

// Opens the windows by their registered names, works their widgets as a user would and looks for
// the outcome in the widgets, in the shared rows behind join_rows() and in the dataset written to
// disk. The answer to a save dialog is queued in s().chosen before the button that asks for it is
// clicked. A finished join or splice closes its window, so the tests then watch it through a
// QPointer and not through the raw pointer.
class JoinWindowTest : public JoinSpliceTest {
  protected:
    void SetUp() override {
        JoinSpliceTest::SetUp();
        register_join_openers(openers());
    }
    void TearDown() override {
        for (const char* name : {"new_zelk_join", "zelk_splice"})
            openers().close(name);
        QApplication::processEvents();
    }
    JoinWindow* open_join() {
        QObject* w = openers().run("new_zelk_join").value<QObject*>();
        return qobject_cast<JoinWindow*>(w);
    }
    // Asks whether the widget would show once its window does, so it reads the widget's own hidden
    // state even when the window itself is not on screen.
    static bool shown(QWidget* w) { return w->isVisibleTo(w->window()); }
    static QStringList column(QTableWidget* t, int c) {
        QStringList texts;
        for (int r = 0; r < t->rowCount(); ++r)
            texts << t->item(r, c)->text();
        return texts;
    }
};

TEST_F(JoinWindowTest, OpensEmptyWithTheColumnChoiceOffUntilATimeBaseIsChosen) {
    ASSERT_TRUE(add_join_row(kA, 1)); // a list left from before
    JoinWindow* w = open_join();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(openers().is_open("new_zelk_join"));
    EXPECT_EQ(w->windowTitle(), "Join");
    EXPECT_EQ(w->join_list->rowCount(), 0);
    // Opening clears the shared list as well as the table: the row added above is gone from both.
    EXPECT_TRUE(join_rows().empty());
    EXPECT_TRUE(w->timebase_one->isChecked());
    EXPECT_FALSE(w->column_choice_enabled());
    // The casts give the braced list one element type; the pointers have different classes and the
    // loop could not deduce one.
    for (QWidget* c : {static_cast<QWidget*>(w->dataset_list), static_cast<QWidget*>(w->margin),
                       static_cast<QWidget*>(w->join_button), static_cast<QWidget*>(w->add_button)})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(shown(w->timebase_list));
    EXPECT_FALSE(shown(w->start));
    EXPECT_EQ(w->margin->time(), QTime(0, 1, 0));
    EXPECT_EQ(w->period->time(), QTime(0, 1, 0));
    EXPECT_EQ(w->timebase_label->buddy(), w->timebase_list);
    EXPECT_EQ(w->timebase_list->count(), s().names().size());

    // ONE dataset chosen from the list: the column choice comes on, with its line.
    const int a = w->timebase_list->findText(kA);
    w->timebase_list->setCurrentIndex(a);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself.
    emit w->timebase_list->activated(a);
    EXPECT_TRUE(w->column_choice_enabled());
    EXPECT_TRUE(w->dataset_list->isEnabled());
    EXPECT_TRUE(w->timebase_text->text().startsWith("Period 00:10:00 h:m:s   Start "));
    // Dataset A runs from 10:01 to 11:51 in steps of 10 minutes: 110 / 10 + 1 = 12 samples.
    EXPECT_TRUE(w->timebase_text->text().endsWith("   For 12 Samples"));

    // Specify: the pickers instead of the list.
    w->timebase_specify->click();
    EXPECT_TRUE(shown(w->start));
    EXPECT_TRUE(shown(w->period_label));
    EXPECT_FALSE(shown(w->timebase_list));
    w->timebase_all->click();
    EXPECT_FALSE(shown(w->start));
    EXPECT_FALSE(shown(w->timebase_list));
    w->timebase_one->click();
    EXPECT_TRUE(shown(w->timebase_list));
    // The dataset chosen earlier still counts after the round through Specify and All; no second
    // choice is needed.
    EXPECT_TRUE(w->column_choice_enabled());

    w->cancel_button->click();
    QApplication::processEvents();
    EXPECT_FALSE(openers().is_open("new_zelk_join"));
}

TEST_F(JoinWindowTest, TheListIsEditedAndTheJoinRunsFromTheButtons) {
    JoinWindow* w = open_join();
    ASSERT_NE(w, nullptr);
    w->timebase_all->click();
    w->dataset_list->setCurrentRow(int(s().names().indexOf(kB)));
    ASSERT_EQ(w->channel_list->count(), 3);
    // Choosing a dataset also selects its first channel, so the first Add below puts Level:Ave in
    // the list without a channel being clicked.
    EXPECT_EQ(w->channel_list->currentRow(), 0);
    w->add_button->click();
    w->channel_list->setCurrentRow(2);
    w->add_button->click();
    w->dataset_list->setCurrentRow(int(s().names().indexOf(kA)));
    EXPECT_EQ(w->channel_list->item(0)->text(), "Air Temp:Pnt");
    w->add_button->click();
    EXPECT_EQ(column(w->join_list, 1), (QStringList{"Level:Ave", "Temp:Pnt", "Air Temp:Pnt"}));
    EXPECT_EQ(column(w->join_list, 0), (QStringList{kB, kB, kA}));
    EXPECT_FALSE(w->join_list->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(w->join_list->item(0, 2)->flags() & Qt::ItemIsEditable);

    // Up swaps rows 2 and 1. Row 2 stays selected and now holds Temp:Pnt, not the row that moved.
    w->join_list->selectRow(2);
    w->up_button->click();
    EXPECT_EQ(column(w->join_list, 1), (QStringList{"Level:Ave", "Air Temp:Pnt", "Temp:Pnt"}));
    EXPECT_EQ(w->join_list->currentRow(), 2); // the highlight stays where it was
    w->join_list->selectRow(0);
    w->del_button->click();
    EXPECT_EQ(column(w->join_list, 1), (QStringList{"Air Temp:Pnt", "Temp:Pnt"}));
    // Editing the cell writes through to the shared rows: the new heading goes to newcolhead,
    // while columnhead keeps the source channel's name.
    w->join_list->item(0, 2)->setText("Outside");
    EXPECT_EQ(join_rows()[0].newcolhead, "Outside");
    EXPECT_EQ(join_rows()[0].columnhead, "Air Temp:Pnt");

    w->margin->setTime(QTime(0, 10, 0));
    QPointer<JoinWindow> alive(w);
    s().chosen.push_back(s().dbf("from_window.dds"));
    w->join_button->click();
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull()); // closed after the join
    EXPECT_EQ(s().active_name(), "from_window");
    const Result r = result_of(s().dbf("from_window.dds"));
    EXPECT_EQ(r.c.msecs.front(), ms(10, 1));
    // Air Temp of A heads the list after the move and the delete, so it is the first column of the
    // result.
    EXPECT_TRUE(same_value(r.c.values[0][0], value_of({'A', 1, 0})));
}

TEST_F(JoinWindowTest, PickersWrapTheirHoursAndStopAtTheLimit) {
    // On whole seconds of the present time, an hour before and after it.
    auto& clock = static_cast<ManualClock&>(s().app().clock());
    clock.set_now(clock.now().addMSecs(451));
    const QDateTime opened = clock.now();
    JoinWindow* w = open_join();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->start->dateTime().time().msec(), 0);
    // Dropping the milliseconds moves a picker by less than a second, hence the tolerance of 1
    // around 3600.
    EXPECT_LE(std::abs(w->start->dateTime().secsTo(opened) - 3600), 1);
    EXPECT_LE(std::abs(opened.secsTo(w->finish->dateTime()) - 3600), 1);
    w->margin->setTime(QTime(23, 0, 5));
    // Hour 23 becomes 9 and, below, hour 10 becomes 0, the two ends of a range 0 to 9; minutes and
    // seconds are kept.
    EXPECT_EQ(w->margin->time(), QTime(9, 0, 5));
    w->period->setTime(QTime(10, 30, 0));
    EXPECT_EQ(w->period->time(), QTime(0, 30, 0));
    const QDateTime now = s().app().clock().now();
    s().display.boxes.clear();
    w->start->setDateTime(now.addYears(200));
    EXPECT_EQ(box_texts(), QByteArrayList{"Maximum Start Time Exceeded"});
    EXPECT_EQ(w->start->dateTime(), join_picker_limit(now));
    // The request the join runs with.
    w->timebase_specify->click();
    const JoinRequest r = w->request();
    EXPECT_EQ(r.choice, TimeBaseChoice::Specified);
    // The request is built from the wrapped times: 9:00:05 gives 32405 s, where the 23:00:05 set
    // above would have given 82805.
    EXPECT_EQ(r.margin_seconds, 9 * 3600 + 5);
    EXPECT_EQ(r.period_seconds, 1800);
}

TEST_F(JoinWindowTest, TheSpliceWindowSplicesTheChosenDatasets) {
    // Starts one 10-minute period after A's last sample at 11:51, so the splice appends its two
    // records without a gap: 12 + 2 = 14 rows at the end.
    derived("later", {{"L1", 1, "C", 3}}, {ms(12, 1), ms(12, 11)}, 500);
    QObject* opened = openers().run("zelk_splice").value<QObject*>();
    auto* w = qobject_cast<SpliceWindow*>(opened);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Splice Datasets");
    EXPECT_EQ(w->main_list->currentIndex(), 0);
    EXPECT_EQ(w->second_list->count(), s().names().size());
    // Cancelling the save dialog leaves it open.
    QPointer<SpliceWindow> alive(w);
    w->splice_button->click();
    EXPECT_FALSE(alive.isNull());
    w->main_list->setCurrentText(kA);
    w->second_list->setCurrentText("later");
    s().chosen.push_back(s().dbf("from_splice.dds"));
    w->splice_button->click();
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(s().active_name(), "from_splice");
    EXPECT_EQ(result_of(s().dbf("from_splice.dds")).c.msecs.size(), 14u);
}

} // namespace
} // namespace zelk::test
