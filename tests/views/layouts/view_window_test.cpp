// The dataset view window offscreen: its six layouts on a dataset in the `active` layout, the
// cascade and numbering of zelk_view, the shortcut menus, the go-to and manual scale windows, the
// properties the print button reads, and its clean-up on closing.
#include "app/openers.h"
#include "app/publics.h"
#include "datasets/dataset_texts.h"
#include "shots.h"
#include "test_helpers.h"
#include "view_window_fixture.h"
#include "views/graph/manual_scale_window.h"
#include "views/layouts/goto_window.h"
#include "views/layouts/identity_bar_widget.h"
#include "views/layouts/statistics_grid_widget.h"
#include "views/layouts/values_grid_widget.h"
#include "views/layouts/view_openers_ui.h"
#include "views/layouts/view_window.h"
#include "views/statistics_table.h"
#include "views/values_model.h"
#include "views/view_data.h"
#include "views/view_report.h"

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {
namespace {

// Marks a cell without a reading in the rows that make_station builds.
constexpr double X = kNoDataValue;

class ViewWindowTest : public ViewWindowsTest {
  protected:
    // A weather station's download: air temperature as point, average, maximum and minimum,
    // humidity, water level as point and average, and rainfall; 2000 samples ten minutes
    // apart, a few without a reading.
    void make_station(qint64 samples = 2000) {
        // The second number of each channel has one bit per recorded series: 15 gives four, 1 one
        // and 3 two. That makes 4 + 1 + 2 + 1 = 8 series, the count passed to fixture_rows, and k
        // below runs over them in this order.
        make_dataset("Weather station north",
                     {{1, 15, "Air Temp", "C", 1, 3},
                      {2, 1, "Humidity", "%RH", 0, 10},
                      {3, 3, "Water Level", "mm", 1, 30},
                      {4, 1, "Rainfall", "mm", 1, 19}},
                     fixture_rows(1, samples, 8, [](qint64 s, int k) {
                         // One full wave takes 144 samples, which at ten minutes each is 24 hours.
                         // At s = 36 the sine is about 1, so the air temperature point peaks near
                         // 27.
                         const double day = std::sin(double(s) / 72.0 * 3.14159);
                         // Gaps fall in two series only: humidity (k = 4) at samples 5, 102, 199
                         // and so on, and the water level average (k = 6) at samples 40 to 43.
                         if (k == 4 && s % 97 == 5) return X;
                         if (k == 6 && s >= 40 && s < 44) return X;
                         switch (k) {
                         case 0:
                             return 18 + 9 * day;
                         case 1:
                             return 18.2 + 8 * day;
                         case 2:
                             return 21 + 10 * day;
                         case 3:
                             return 15 + 7 * day;
                         case 4:
                             return 60 - 25 * day;
                         case 5:
                             // A ramp that drops back to 1250 at each multiple of 400 samples.
                             return 1250 + 0.37 * double(s % 400);
                         case 6:
                             return 1248 + 0.35 * double(s % 400);
                         default:
                             return s % 53 == 0 ? 2.4 : 0.0;
                         }
                     }));
    }

    // Opens a view through the registered "view" opener instead of constructing it. A failure is
    // recorded with the application's error message and null is returned, so callers assert on the
    // result before using it.
    ViewWindow* open(int layout, int top = 1, int left = 1, const char* caption = "1") {
        QObject* o =
            openers().run("view", {top, left, QByteArray(caption), layout}).value<QObject*>();
        auto* w = qobject_cast<ViewWindow*>(o);
        EXPECT_NE(w, nullptr) << s().publics().errormessage.data();
        return w;
    }

    // isVisibleTo asks whether the part would show if the window did, so the answer does not
    // depend on the window itself being on screen.
    static bool shown(QWidget* part, QWidget* in) { return part->isVisibleTo(in); }
};

// Opens and closes one window per layout on the same dataset, checking the visible parts, the
// properties and the temporary files each time.
TEST_F(ViewWindowTest, EachLayoutShowsItsParts) {
    make_station();
    struct Case {
        int layout;
        bool values, stats, graph;
        int help;
        const char* shot;
    } cases[] = {{1, true, false, false, 203, "view_layout1_values"},
                 {2, false, true, false, 200, "view_layout2_statistics"},
                 {3, false, false, true, 206, "view_layout3_graph"},
                 {4, true, true, false, 203, "view_layout4_values_statistics"},
                 {5, false, true, true, 200, "view_layout5_graph_statistics"},
                 {6, true, false, true, 203, "view_layout6_graph_values"}};
    for (const Case& c : cases) {
        ViewWindow* w = open(c.layout);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Data View 1: Weather station north");
        EXPECT_TRUE(is_view_form(w));
        EXPECT_EQ(w->property("viewtype").toInt(), c.layout);
        EXPECT_EQ(w->property("help_context").toInt(), c.help) << c.layout;
        EXPECT_EQ(shown(w->value_grid(), w), c.values) << c.layout;
        EXPECT_EQ(shown(w->stats_grid(), w), c.stats) << c.layout;
        EXPECT_EQ(shown(w->graph(), w), c.graph) << c.layout;
        // A values grid that is not part of the layout is disabled as well as hidden.
        EXPECT_EQ(w->value_grid()->isEnabled(), c.values);
        if (c.values) {
            EXPECT_EQ(w->value_grid()->model()->rowCount(), 2000);
            EXPECT_EQ(w->value_grid()->grid()->horizontalHeader()->height(), 19);
        }
        if (c.stats) {
            EXPECT_EQ(w->stats_grid()->grid()->model()->rowCount(), 23);
            // One column more than the eight series of make_station.
            EXPECT_EQ(w->stats_grid()->grid()->model()->columnCount(), 9);
        }
        // The parts lie below the strip, as wide as the window less 2 pixels.
        for (QWidget* part : {static_cast<QWidget*>(w->value_grid()),
                              static_cast<QWidget*>(w->stats_grid()), w->graph()})
            if (shown(part, w)) {
                // A lower bound, not an exact position: in the stacked layouts the second part
                // starts further down, and the identity bar can need more than 27 pixels.
                EXPECT_GE(part->y(), 27);
                EXPECT_EQ(part->width(), w->width() - 2);
            }
        settle();
        save_shot(w->grab(), c.shot);
        // Both paths are read while the window is open, since its data should not be relied on
        // once it has been closed and the events have run.
        const QString copy = w->data().copy_path();
        const QString stat = w->data().statistics_table_path();
        // The statistics table is a file of its own and exists only for layouts that show
        // statistics.
        EXPECT_EQ(QFile::exists(stat), c.stats);
        w->close();
        settle();
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_FALSE(QFile::exists(stat));
    }
    // After six windows opened and closed, no temporary file may be left over.
    EXPECT_TRUE(files_in(temp()).isEmpty());
}

TEST_F(ViewWindowTest, ZelkViewNumbersAndCascadesEveryViewOfTheRun) {
    // Without an active table zelk_view has nothing to show: it must report that in a message box
    // and leave dataview at its single free slot.
    s().tables().close("active");
    zelk_view(1);
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].text, "No Active Data Set");
    EXPECT_EQ(s().publics().dataview.size(), 1u);

    make_station(30);
    for (int i = 0; i < 3; ++i)
        openers().run("zelk_view", {1});
    auto& dv = s().publics().dataview;
    // Three views plus the free slot at the end, which the next view will take.
    ASSERT_EQ(dv.size(), 4u);
    // View n sits in slot n - 1, each one 22 pixels lower and 10 further right than the last. For
    // n = 3 that is top 45 and left 21.
    for (int n = 1; n <= 3; ++n) {
        auto* w = qobject_cast<ViewWindow*>(dv[size_t(n - 1)].data());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString("Data View %1: Weather station north").arg(n));
        EXPECT_EQ(w->top(), 1 + 22 * (n - 1));
        EXPECT_EQ(w->left(), 1 + 10 * (n - 1));
    }
    // Destroys the third view. Its slot is not used again: the next view becomes number 4 in
    // dv[3], although its position starts over at 1, 1.
    dv[2]->deleteLater();
    settle();
    zelk_view(2);
    auto* fourth = qobject_cast<ViewWindow*>(dv[3].data());
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->windowTitle(), "Data View 4: Weather station north");
    EXPECT_EQ(fourth->top(), 1);
    EXPECT_EQ(fourth->left(), 1);
    EXPECT_EQ(dv.size(), 5u);
    // A dataset without samples still opens a view, with an empty grid.
    make_dataset("No samples", {{1, 1, "Level", "mm", 1, 30}}, {});
    zelk_view(1);
    auto* empty = qobject_cast<ViewWindow*>(dv[4].data());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->value_grid()->model()->rowCount(), 0);
    EXPECT_EQ(empty->id_bar()->field("Total Samples:")->text(), "0");
}

TEST_F(ViewWindowTest, ColumnsAreWideEnoughForLongNumbersAndHeadings) {
    // Ten rows with the seven-digit sample numbers 1999990 to 1999999. The last value is 1999999 /
    // 7, about 285714.14, so numbers as well as heading put the column widths to the test.
    make_dataset("Long run", {{1, 1, "Reservoir Outlet", "m3/hr", 3, 30}},
                 fixture_rows(1999990, 10, 1, [](qint64 s, int) { return s / 7.0; }));
    ViewWindow* w = open(1);
    ASSERT_NE(w, nullptr);
    QTableView* grid = w->value_grid()->grid();
    const QFontMetrics fm = grid->fontMetrics();
    EXPECT_EQ(grid->columnWidth(1), 150);
    // Strictly wider than the bare text, as a cell also needs some margin around it.
    EXPECT_GT(grid->columnWidth(0), fm.horizontalAdvance("1999999"));
    EXPECT_GT(grid->columnWidth(2),
              grid->horizontalHeader()->fontMetrics().horizontalAdvance("Reservoir Outlet:PNT"));
    EXPECT_GT(grid->columnWidth(2),
              fm.horizontalAdvance(grid->model()->index(9, 2).data().toString()));
}

TEST_F(ViewWindowTest, IdentityBarShowsTheDataset) {
    make_station(30);
    ViewWindow* w = open(1);
    ASSERT_NE(w, nullptr);
    IdBar* bar = w->id_bar();
    // The expected texts are built with the application's own date format, so the test holds
    // whatever format is set.
    const DateTimeFormat& f = s().app().environment.date_time;
    EXPECT_EQ(bar->field("Logger Type:")->text().toLatin1(), logtypetext(60).trimmed());
    EXPECT_EQ(bar->field("Serial Number:")->text(), "0001234");
    EXPECT_EQ(bar->field("Trip Number:")->text(), "3");
    EXPECT_EQ(bar->field("Period h:m:s")->text(), "00:10:00");
    // The sample number is right-aligned in six characters: five spaces before 1, four before 30.
    EXPECT_EQ(bar->field("From Sample:")->text(), "     1 : " + f.datetime_text(kFirstSampleTime));
    // The thirtieth sample lies 29 periods of 600 seconds after the first, not 30.
    EXPECT_EQ(bar->field("To      Sample:")->text(),
              "    30 : " + f.datetime_text(kFirstSampleTime.addSecs(29 * 600)));
    EXPECT_EQ(bar->field("Total Samples:")->text(), "30");
    // The total counts a full period for every sample: 30 times 10 minutes is 5 hours, although
    // first and last sample are only 4 hours 50 minutes apart.
    EXPECT_EQ(bar->field("Total Time")->text(), "5hrs");
    EXPECT_TRUE(bar->field("Total Time")->isReadOnly());
    // One strip of 27 pixels where every whole text fits, two rows where it would not.
    EXPECT_EQ(bar->height_for(2400), 27);
    EXPECT_GT(bar->height_for(700), 27);
    w->resize(2400, 600);
    EXPECT_EQ(bar->rows(), 1);
    EXPECT_EQ(w->value_grid()->y(), 27);
    w->resize(700, 600);
    EXPECT_EQ(bar->rows(), 2);
    // The grid follows the bar's real height, so a second row pushes it down instead of covering
    // it.
    EXPECT_EQ(w->value_grid()->y(), bar->height());
    for (QLineEdit* f : bar->findChildren<QLineEdit*>())
        EXPECT_GE(f->width(), f->fontMetrics().horizontalAdvance(f->text()))
            << f->objectName().toStdString();
}

// Uses the computations() and builds() counters to prove that figures are worked out again only
// when the block changes to one not yet known, and that the grid is not rebuilt.
TEST_F(ViewWindowTest, MarkingABlockInLayoutFourShowsItsStatisticsAtOnce) {
    make_station(300);
    ViewWindow* w = open(4);
    ASSERT_NE(w, nullptr);
    ViewStatistics& stats = w->stats_grid()->statistics();
    EXPECT_EQ(stats.computations(), 1);
    EXPECT_EQ(w->stats_grid()->cell(20, 1), "300 Samples");
    // Resizes and layout changes reuse the figures; the values grid is built once.
    w->resize(900, 500);
    w->selectview(2);
    w->selectview(1);
    w->selectview(4);
    EXPECT_EQ(stats.computations(), 1);
    EXPECT_EQ(w->value_grid()->builds(), 1);

    // Start of Block from the values grid's menu, on the current row 101; End on row 200.
    w->data().set_current_row(101);
    std::unique_ptr<QMenu> menu = w->make_view_popup();
    ASSERT_EQ(menu->actions().value(0)->text(), "Start of Block");
    menu->actions()[0]->trigger();
    w->data().set_current_row(200);
    // The temporary menu lives until the end of this statement, long enough for trigger() to run
    // the command.
    w->make_view_popup()->actions()[1]->trigger();
    // One computation on opening, one for Start of Block and one for End of Block.
    EXPECT_EQ(stats.computations(), 3);
    EXPECT_EQ(w->stats_grid()->cell(20, 1), "100 Samples");
    EXPECT_EQ(w->property("viewblockstartnum").toLongLong(), 101);
    EXPECT_EQ(w->property("viewblockendnum").toLongLong(), 200);
    // This property is the difference 200 - 101 = 99, while the statistics count both ends and
    // show 100 samples. The two must not be mixed up.
    EXPECT_EQ(w->property("viewblocksamples").toLongLong(), 99);
    // The grid and the table wear the block's colours.
    QTableView* values = w->value_grid()->grid();
    // Model rows count from 0, so row 150 is sample 151, inside the block, and row 99 is sample
    // 100, the last one before it.
    EXPECT_EQ(values->model()->index(150, 3).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0, 128, 128));
    EXPECT_EQ(values->model()->index(99, 3).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(255, 255, 255));
    EXPECT_EQ(w->stats_grid()
                  ->grid()
                  ->model()
                  ->index(0, 1)
                  .data(Qt::BackgroundRole)
                  .value<QBrush>()
                  .color(),
              QColor(0, 128, 128));
    // Scrolls to just above the block, so that the picture shows where its colour begins at sample
    // 101.
    values->scrollTo(values->model()->index(95, 0), QAbstractItemView::PositionAtTop);
    settle();
    save_shot(w->grab(), "view_block_values_statistics");
    w->resize(1200, 620); // every column in sight for the pictures
    w->selectview(1);
    values->scrollTo(values->model()->index(95, 0), QAbstractItemView::PositionAtTop);
    settle();
    save_shot(w->grab(), "view_values_grid");
    w->selectview(2);
    settle();
    save_shot(w->grab(), "view_statistics_table");
    w->selectview(4);

    // The print button reads the block; the whole dataset's values stand in for no block.
    ViewReportInfo info = read_view_report(w);
    EXPECT_EQ(info.viewblockstartnum.toLongLong(), 101);
    EXPECT_EQ(info.numberofchannels.toInt(), 8);
    EXPECT_EQ(info.fieldnumber.value(0).toInt(), 11);
    w->run(ViewCommand::ClearBlock);
    // With the block cleared, the report must fall back to the first and last sample of the whole
    // dataset, 1 and 300.
    fill_report_arrays(read_view_report(w), s().publics());
    EXPECT_EQ(s().publics().reportheadings[12].toLongLong(), 1);   // first sample
    EXPECT_EQ(s().publics().reportheadings[14].toLongLong(), 300); // last sample
    EXPECT_EQ(s().publics().reportlong[0], "Air Temp:PNT");
    EXPECT_EQ(w->stats_grid()->cell(20, 1), "300 Samples");
    EXPECT_EQ(stats.computations(), 3); // the whole set's figures were known already
}

// In layout 2 the values grid is hidden, yet the block commands still work on the current row kept
// by the data. A start without an end reaches to the last row: 50 - 11 + 1 = 40 samples.
TEST_F(ViewWindowTest, StatisticsFollowABlockMarkedFromTheirOwnHeadings) {
    make_station(50);
    ViewWindow* w = open(2);
    ASSERT_NE(w, nullptr);
    w->data().set_current_row(11);
    w->make_view_popup()->actions()[0]->trigger(); // Start of Block: 11 to the last row
    EXPECT_EQ(w->data().props().viewblockstartnum, 11);
    EXPECT_EQ(w->stats_grid()->cell(20, 1), "40 Samples");
    // The statistics menu offers the layouts only.
    std::unique_ptr<QMenu> stat = w->make_stat_popup();
    // Three single layouts, a separator and three combined ones; a separator counts as an action
    // too.
    ASSERT_EQ(stat->actions().size(), 7);
    stat->actions()[0]->trigger(); // Values View
    EXPECT_EQ(w->property("viewtype").toInt(), 1);
    EXPECT_FALSE(w->stats_grid()->isVisibleTo(w));
}

// Rows and sample numbers differ after the gap, which shows that ok() returns a row counted from
// 1, while the grid's own index counts from 0.
TEST_F(ViewWindowTest, GotoWindowsMoveTheCopysCurrentRow) {
    // Samples 1 to 500, then a gap to 600 .. 699.
    std::vector<FixtureRow> rows = fixture_rows(1, 500, 1, [](qint64 s, int) { return double(s); });
    // The time shift puts the second run 500 periods of 600 seconds later.
    for (FixtureRow& r : fixture_rows(600, 100, 1, [](qint64 s, int) { return double(s); }))
        rows.push_back({r.sample, r.time.addSecs(500 * 600), r.si});
    make_dataset("Gaps", {{1, 1, "Level", "mm", 1, 30}}, rows);
    ViewWindow* w = open(1);
    ASSERT_NE(w, nullptr);
    w->data().set_current_row(37);

    // The window goes away by itself after use; the QPointer then turns null, which is how the
    // test sees that it closed.
    QPointer<GotoWindow> g = w->open_goto_sample();
    auto* sample = static_cast<GotoSampleWindow*>(g.data());
    EXPECT_EQ(g->windowTitle(), "Go to Sample");
    EXPECT_EQ(sample->spin()->minimum(), 1);
    // The range goes by sample number, not by the 600 rows, so numbers inside the gap can be
    // entered.
    EXPECT_EQ(sample->spin()->maximum(), 699);
    EXPECT_EQ(sample->spin()->value(), 37);
    EXPECT_EQ(sample->spin()->singleStep(), 20);
    sample->spin()->setValue(240);
    EXPECT_EQ(sample->ok(), 240);
    settle();
    EXPECT_TRUE(g.isNull());
    EXPECT_EQ(w->data().current_sample(), 240);
    EXPECT_EQ(w->value_grid()->grid()->currentIndex().row(), 239);

    // A missing number lands on the next sample that exists.
    g = w->open_goto_sample();
    static_cast<GotoSampleWindow*>(g.data())->spin()->setValue(550);
    // Sample 550 does not exist. The next one is 600, which stands in row 501, right after the
    // first 500 rows.
    EXPECT_EQ(g->ok(), 501);
    EXPECT_EQ(w->data().current_sample(), 600);
    settle();

    // Losing the focus closes the window without moving the view.
    g = w->open_goto_datetime();
    auto* when = static_cast<GotoDateTimeWindow*>(g.data());
    EXPECT_EQ(when->picker()->dateTime(), w->data().current_datetime());
    // A time different from the current one, so that an unwanted jump would show in the sample
    // checked below.
    when->picker()->setDateTime(kFirstSampleTime.addSecs(10 * 600 + 1));
    QEvent away(QEvent::WindowDeactivate);
    // sendEvent delivers the event at once and leaves its ownership here, so an event on the stack
    // is fine. The window's removal still needs the event loop to run.
    QCoreApplication::sendEvent(g.data(), &away);
    settle();
    EXPECT_TRUE(g.isNull());
    EXPECT_EQ(w->data().current_sample(), 600);

    g = w->open_goto_datetime();
    static_cast<GotoDateTimeWindow*>(g.data())->picker()->setDateTime(
        kFirstSampleTime.addSecs(10 * 600 + 1));
    // Sample 11 is at 6000 seconds and sample 12 at 6600, so 6001 resolves to row 12, which is
    // index 11 in the grid.
    EXPECT_EQ(g->ok(), 12); // between samples 11 and 12: the later one
    EXPECT_EQ(w->value_grid()->grid()->currentIndex().row(), 11);
}

TEST_F(ViewWindowTest, ManualScaleHandsBackTheTypedPairOnlyWhenApplied) {
    {
        ManualScaleWindow m({50, 10});
        EXPECT_EQ(m.windowTitle(), "Manual Graph Scale");
        m.new_high()->setValue(5);
        // The high value is deliberately below the low one, since the window accepts the pair as
        // typed. 80.125 is exact in binary, so it can be compared for equality.
        m.new_low()->setValue(80.125);
        m.apply();
        EXPECT_EQ(m.result(), (ScalePair{5, 80.125}));
    }
    // Closing by the window's close box and rejecting must both drop the typed value and give back
    // the opening pair.
    for (bool close_box : {false, true}) {
        ManualScaleWindow m({50, 10});
        m.new_high()->setValue(1234567890.5);
        if (close_box)
            m.close();
        else
            m.reject();
        EXPECT_EQ(m.result(), (ScalePair{50, 10}));
    }
    // Every field has its caption as a label.
    ManualScaleWindow m({1, 0});
    for (const char* label :
         {"Current High Scale", "Current Low Scale", "New High Scale", "New Low Scale"}) {
        bool found = false;
        // The text alone is not enough: the label must also have a buddy, the field it belongs to.
        for (QLabel* l : m.findChildren<QLabel*>())
            found = found || (l->text() == label && l->buddy());
        EXPECT_TRUE(found) << label;
    }
    // The opener runs the window modally and hands the pair back as a list.
    QTimer::singleShot(0, [] {
        // The timer is queued before the opener blocks in its modal loop and fires inside it;
        // without it the call below would never return. The window is found among the top-level
        // widgets because the test has no pointer to it, and m above gets the same apply().
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ManualScaleWindow*>(w)) s->apply();
    });
    EXPECT_EQ(openers().run("zelk_manualscale", {7.5, -2.0}).toList(), (QVariantList{7.5, -2.0}));
}

// Each view must become the widget of its own QMdiSubWindow, and top() and left() of the view must
// report the place of that sub-window.
TEST_F(ViewWindowTest, ViewsOpenAsChildWindowsOfTheMainWindow) {
    make_station(500);
    QMainWindow main;
    // zelk_view is given no pointer to this window, so it is named, given its QMdiArea and shown
    // before the first view opens.
    main.setObjectName("zelk_main");
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1280, 800);
    main.show();
    for (int layout : {1, 4, 2})
        zelk_view(layout);
    settle();
    // Creation order ties subs[i] to the layouts 1, 4 and 2 as opened, whichever window is on top.
    const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(subs[i]->pos(), QPoint(1 + 10 * i, 1 + 22 * i));
        auto* view = qobject_cast<ViewWindow*>(subs[i]->widget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->top(), 1 + 22 * i);
        EXPECT_EQ(view->left(), 1 + 10 * i);
    }
    EXPECT_EQ(area->activeSubWindow(), subs[2]);
    save_shot(main.grab(), "view_child_windows");
    // Activating a view puts the link status alone on the status bar.
    s().display.status_texts.clear();
    area->setActiveSubWindow(subs[0]);
    settle();
    ASSERT_FALSE(s().display.status_texts.isEmpty());
    EXPECT_TRUE(s().display.status_texts.last().endsWith("   "))
        << s().display.status_texts.last().data();
    // Maximised, a view turns back into a normal window of the maximised size.
    subs[0]->showMaximized();
    settle();
    settle();
    // Only the maximised state is given up. The size stays that of the whole viewport, as the next
    // check shows.
    EXPECT_FALSE(subs[0]->isMaximized());
    EXPECT_EQ(subs[0]->size(), area->viewport()->size());
    // Closing one removes its copy; the others keep theirs.
    const QString copy = qobject_cast<ViewWindow*>(subs[1]->widget())->data().copy_path();
    subs[1]->close();
    settle();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(area->subWindowList().size(), 2);
    // Layout 4 took its copy and its statistics table with it. What remains is the copy of layout
    // 1 and the copy and table of layout 2.
    EXPECT_EQ(files_in(temp()).filter(".dbf").size(), 3); // two copies, one statistics table
}

// The same rule for a view opened without a main window, where the view itself is the window being
// maximised.
TEST_F(ViewWindowTest, AMaximisedViewBecomesANormalWindowOfThatSize) {
    make_station(10);
    ViewWindow* w = open(1);
    ASSERT_NE(w, nullptr);
    w->showMaximized();
    settle();
    settle();
    EXPECT_FALSE(w->isMaximized());
}

} // namespace
} // namespace zelk::test
