// The graph panel in a dataset view window, offscreen: the legend buttons and arrows through the
// layouts, the mouse on the plot (the menu, the drag, the read-out), the shortcut menu's commands
// moving the view's block for the grid and the statistics, and pictures of a downloaded dataset.
#include "app/openers.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "shots.h"
#include "test_helpers.h"
#include "view_window_fixture.h"
#include "views/graph/graph_legend_widget.h"
#include "views/graph/graph_widget.h"
#include "views/graph/manual_scale_window.h"
#include "views/layouts/statistics_grid_widget.h"
#include "views/layouts/values_grid_widget.h"
#include "views/layouts/view_openers_ui.h"
#include "views/layouts/view_window.h"
#include "views/values_model.h"
#include "views/view_data.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {
namespace {

// Drives a real view window with synthetic mouse events and menu triggers, then checks what
// reaches the widgets, the window's properties and the graph's logic. The helpers deliver events
// straight to a widget, so a handler has run by the time the next check reads its result. The
// fixture builds datasets with known extremes and gaps, opens a window at a fixed size and turns
// fractions of the plot box into widget points. Many expected sample numbers follow from that
// size, so a change of window width or plot margins shifts them.
constexpr double X = kNoDataValue;

// Builds the event on the stack and delivers it with sendEvent, which runs the handler before
// returning and takes no ownership. `at` is in the widget's own coordinates; the global position
// is derived from it. `button` is the one that caused the event, `held` the ones down afterwards,
// so a move passes NoButton as the cause.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Press and release at one point with no move between them. The press reports the button as held
// and the release reports none, as Qt does for real input.
void click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    mouse(w, QEvent::MouseButtonPress, at, button, button);
    mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// Lists the top level only: a submenu appears as its title and a separator as "-".
QStringList action_texts(const QMenu& menu) {
    QStringList list;
    for (QAction* a : menu.actions())
        list << (a->isSeparator() ? "-" : a->text());
    return list;
}

// Searches depth first, going into a submenu before the entries after it, and returns the first
// exact match. It gives nullptr when nothing matches, and the tests call trigger() on the result
// unchecked, so a renamed entry crashes the test instead of failing an expectation.
QAction* action(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions()) {
        if (a->text() == text) return a;
        if (a->menu())
            if (QAction* inner = action(*a->menu(), text)) return inner;
    }
    return nullptr;
}

// Adds the level datasets and the window opener that the tests share. Sizes matter here: the
// default window gives the plot box width on which the pixel arithmetic of the drag and read-out
// tests rests.
class GraphWindowTest : public ViewWindowsTest {
  protected:
    // `readings` level readings (one channel each, all points) over `samples` samples.
    void make_levels(int readings, qint64 samples = 1000) {
        std::vector<FixtureChannel> channels;
        for (int c = 1; c <= readings; ++c)
            channels.push_back({c, 1, "Level " + QByteArray::number(c), "mm", 1, 30});
        // Reading k, counted from 0, swings 30 either side of 100 * (k + 1): 70 to 130 for the
        // first, 170 to 230 for the second. Over 1000 samples each wave passes through whole
        // cycles, so the extremes are reached. The second reading has no data for samples 91 to 99
        // of each hundred; sample 100 has a value again, as 100 % 100 is 0.
        make_dataset("Levels", channels, fixture_rows(1, samples, readings, [](qint64 s, int k) {
                         if (k == 1 && s % 100 > 90) return X;
                         return 100 * (k + 1) + 30 * std::sin(double(s) / (40.0 + 9 * k));
                     }));
    }

    // Wide enough for a plot box 636 pixels wide: 793 for the panel, 795 for the window.
    ViewWindow* open(int layout, QSize size = QSize(795, 600)) {
        auto* w = qobject_cast<ViewWindow*>(
            openers().run("view", {1, 1, QByteArray("1"), layout}).value<QObject*>());
        // An ASSERT cannot be used in a function that returns a value, so a failed open is
        // recorded here and nullptr returned; each caller must then stop with its own ASSERT_NE.
        EXPECT_NE(w, nullptr) << s().publics().errormessage.data();
        if (!w) return nullptr;
        w->resize(size);
        settle();
        return w;
    }

    static GraphWidget* graph(ViewWindow* w) { return w->graph_object(); }
    // Takes fractions of the plot box, 0 for the left or top edge and 1 for the right or bottom,
    // and truncates to whole pixels. It reads the current geometry, so a point must be computed
    // again after a relayout.
    static QPoint box_point(GraphWidget* g, double fx, double fy = 0.5) {
        const GraphGeometry& geo = g->logic().geometry();
        return QPoint(geo.box_left + int(fx * geo.box_width),
                      geo.box_top + int(fy * geo.box_height));
    }
};

TEST_F(GraphWindowTest, LegendButtonsSwitchTracesAndKeepTheirLooksThroughScrolling) {
    make_levels(8);
    ViewWindow* w = open(3);
    ASSERT_NE(w, nullptr);
    GraphWidget* g = graph(w);
    EXPECT_EQ(w->property("legendfilename").toByteArray(), w->data().props().legendfilename);
    ASSERT_EQ(g->buttons().size(), 7u);
    ASSERT_NE(g->arrows(), nullptr);
    EXPECT_EQ(g->arrows()->geometry(), legend_arrows_rect(7, g->width() - 100));
    // QRect::bottom() is the last pixel row inside the rectangle, so adding 1 gives the first row
    // below the button, where the arrows start without a gap.
    EXPECT_EQ(g->buttons()[6]->geometry().bottom() + 1, g->arrows()->y());
    EXPECT_TRUE(g->logic().picture().traces.empty());
    for (GraphButton* b : g->buttons())
        EXPECT_FALSE(b->shown());
    EXPECT_EQ(g->buttons()[0]->line1()->text(), "Level:PNT");

    click(g->buttons()[1], QPoint(50, 20));
    EXPECT_TRUE(g->buttons()[1]->shown());
    EXPECT_EQ(g->buttons()[1]->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(g->buttons()[1]->line1()->palette().color(QPalette::Window),
              colour_of(qint64(option_value("graphcol2").toDouble())));
    ASSERT_EQ(g->logic().picture().traces.size(), 1u);
    EXPECT_EQ(g->logic().picture().traces[0].row, 2);
    // The view's properties carry the scale for the printout: readings 170 .. 230 alone, then
    // 70 .. 230 with the first.
    EXPECT_NEAR(w->property("graphmax").toDouble(), 230, 1e-9);
    EXPECT_NEAR(w->property("graphmin").toDouble(), 170, 1e-9);
    click(g->buttons()[0], QPoint(5, 5));
    // Drawing the first reading as well widens the axis to 60 to 300, not to the bare extremes,
    // because the automatic scale rounds outwards.
    EXPECT_NEAR(w->property("graphmax").toDouble(), 300, 1e-9);
    EXPECT_NEAR(w->property("graphmin").toDouble(), 60, 1e-9);
    // A second click on the same button switches its trace off: the label returns to grey and the
    // scale is fitted again to the one reading left.
    click(g->buttons()[0], QPoint(5, 5));
    EXPECT_FALSE(g->buttons()[0]->shown());
    EXPECT_EQ(g->buttons()[0]->line1()->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_NEAR(w->property("graphmin").toDouble(), 170, 1e-9);

    // Scrolling down one row: every button shows the next row, with that row's look.
    g->arrows()->down()->click();
    // The button texts are alike for these readings, so the row number tells whether the column
    // moved. Row 2 was the drawn one, so after one step its sunken look belongs to the first
    // button and the second, now on row 3, is plain.
    EXPECT_EQ(g->buttons()[0]->channel(), 2);
    EXPECT_TRUE(g->buttons()[0]->shown());
    EXPECT_FALSE(g->buttons()[1]->shown());
    EXPECT_EQ(g->buttons()[6]->line1()->text(), "Level:PNT");
    g->arrows()->down()->click(); // button 7 shows the last row: nothing moves
    EXPECT_EQ(g->buttons()[0]->channel(), 2);
    // A relayout starts again from row 1 with the same states.
    w->resize(900, 640);
    EXPECT_EQ(g->buttons()[0]->channel(), 1);
    EXPECT_TRUE(g->buttons()[1]->shown());
    EXPECT_EQ(g->arrows()->geometry(), legend_arrows_rect(7, g->width() - 100));
    EXPECT_FALSE(g->buttons()[0]->line2()->text().isEmpty());
    settle();
    save_shot(w->grab(), "graph_legend_levels");
}

TEST_F(GraphWindowTest, TheColumnHasFourPlacesBesideTheStatisticsOrValues) {
    make_levels(6, 50);
    ViewWindow* w = open(3);
    ASSERT_NE(w, nullptr);
    GraphWidget* g = graph(w);
    EXPECT_EQ(g->buttons().size(), 6u);
    EXPECT_EQ(g->arrows(), nullptr);
    w->selectview(5);
    EXPECT_EQ(g->buttons().size(), 4u);
    ASSERT_NE(g->arrows(), nullptr);
    EXPECT_EQ(g->arrows()->y(), 53 + 4 * 40);
    // One click more than can take effect: six rows in four places leave two steps, so the column
    // stops with row 3 at the top.
    for (int i = 0; i < 3; ++i)
        g->arrows()->down()->click();
    EXPECT_EQ(g->buttons()[0]->channel(), 3); // rows 3 to 6
    g->arrows()->up()->click();
    EXPECT_EQ(g->buttons()[0]->channel(), 2);
    w->selectview(3);
    EXPECT_EQ(g->arrows(), nullptr);
    EXPECT_EQ(g->buttons().size(), 6u);
    // Ten readings in the graph layout: rows 1 to 7, three scrolls to rows 4 to 10, no further.
    make_levels(10, 50);
    ViewWindow* ten = open(3);
    ASSERT_NE(ten, nullptr);
    GraphWidget* t = graph(ten);
    t->arrows()->up()->click();
    EXPECT_EQ(t->buttons()[0]->channel(), 1);
    // Ten rows in seven places leave three steps, so the fourth click must change nothing.
    for (int i = 0; i < 4; ++i)
        t->arrows()->down()->click();
    EXPECT_EQ(t->buttons()[0]->channel(), 4);
    EXPECT_EQ(t->buttons()[6]->channel(), 10);
}

TEST_F(GraphWindowTest, AClickOnThePlotOpensTheGraphsMenuAndBesideItTheViewsMenu) {
    make_levels(2);
    ViewWindow* w = open(3);
    ASSERT_NE(w, nullptr);
    GraphWidget* g = graph(w);
    QStringList shown;
    // The hook receives the menu in place of a popup on screen, and its entries are copied out
    // because only their texts are needed afterwards.
    g->show_menu = [&](QMenu& menu, const QPoint&) { shown = action_texts(menu); };
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // Emptied for each button, so that the left button's menu cannot make the right button's
        // check pass.
        shown.clear();
        click(g, box_point(g, 0.5), button);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), "Zoom to Full");
        EXPECT_EQ(shown.last(), "Pan");
        EXPECT_FALSE(g->marker_shown());
    }
    // Beside the plot the right button asks for the view's menu instead.
    int view_menus = 0;
    // Removes the window's own handling of the signal, leaving the counter below as the response
    // that the test observes.
    QObject::disconnect(g, &GraphWidget::view_popup, w, nullptr);
    QObject::connect(g, &GraphWidget::view_popup, [&] { ++view_menus; });
    shown.clear();
    click(g, QPoint(20, g->height() - 10), Qt::RightButton);
    EXPECT_EQ(view_menus, 1);
    EXPECT_TRUE(shown.isEmpty());
    click(g, QPoint(20, g->height() - 10), Qt::LeftButton);
    EXPECT_EQ(view_menus, 1);
    // While a graph redraws, the plot ignores the mouse.
    s().publics().graph_redraw_flag = true;
    click(g, box_point(g, 0.5));
    EXPECT_TRUE(shown.isEmpty());
    // The flag is shared through the session's publics, so it has to be put back. The check before
    // it is an EXPECT, which lets the test run on to this line even when it fails.
    s().publics().graph_redraw_flag = false;
}

TEST_F(GraphWindowTest, ADragZoomsToTheBandAndTheValuesGridColoursIt) {
    make_levels(2);
    ViewWindow* w = open(6);
    ASSERT_NE(w, nullptr);
    GraphWidget* g = graph(w);
    // The sample numbers expected below hold for this width only, so a different layout stops the
    // test here.
    ASSERT_EQ(g->logic().geometry().box_width, 636);
    bool menu = false;
    g->show_menu = [&](QMenu&, const QPoint&) { menu = true; };
    const int y = box_point(g, 0, 0.5).y();
    // From x 300 to x 200 of the view window.
    const QPoint from(300 - g->x(), y), to(200 - g->x(), y);
    mouse(g, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(g->marker_shown());
    EXPECT_EQ(g->xmouse(), 300);
    // A drag is told from plain pointing by the held buttons: the move itself has no causing
    // button but still reports the left one as down.
    mouse(g, QEvent::MouseMove, QPoint(250 - g->x(), y), Qt::NoButton, Qt::LeftButton);
    mouse(g, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(g->draging());
    save_shot(w->grab(), "graph_dragging");
    mouse(g, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // Unlike a click, a release after movement must not open the menu.
    EXPECT_FALSE(menu);
    EXPECT_FALSE(g->draging());
    EXPECT_FALSE(g->marker_shown());
    // Dragging leftwards still gives an ordered block. With the box from 50 to 686, x 200 is 150
    // pixels in and 150 * 999 / 636 is 235, hence sample 236; x 300 is 250 pixels in, which gives
    // 392, hence 393.
    EXPECT_EQ(w->property("viewblockstartnum").toLongLong(), 236);
    EXPECT_EQ(w->property("viewblockendnum").toLongLong(), 393);
    EXPECT_EQ(g->logic().picture().sample_labels[0], "236");
    const QAbstractItemModel* values = w->value_grid()->grid()->model();
    // Row 300 lies well inside the block and row 100 well before it, so the two colours show where
    // the marking applies without testing its exact edges.
    EXPECT_EQ(values->index(300, 2).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0, 128, 128));
    EXPECT_EQ(values->index(100, 2).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(255, 255, 255));
}

TEST_F(GraphWindowTest, MovingThePointerShowsTheSampleUnderIt) {
    make_levels(2);
    ViewWindow* w = open(3);
    ASSERT_NE(w, nullptr);
    GraphWidget* g = graph(w);
    click(g->buttons()[0], QPoint(5, 5));
    const GraphGeometry& geo = g->logic().geometry();
    const DateTimeFormat& f = s().app().environment.date_time;
    mouse(g, QEvent::MouseMove, QPoint(geo.box_right(), geo.box_top + 50), Qt::NoButton,
          Qt::NoButton);
    // A thousand samples ten minutes apart span 999 intervals, so the last is 999 * 600 seconds
    // after the first.
    const QDateTime last = kFirstSampleTime.addSecs(999 * 600);
    EXPECT_EQ(g->text1()->text(), "1000  " + f.time_text(last.time()));
    EXPECT_EQ(g->text2()->text(), f.date_text(last.date()));
    EXPECT_EQ(w->data().current_row(), 1000);
    mouse(g, QEvent::MouseMove, QPoint(geo.box_left, geo.box_top + 50), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(g->text1()->text().startsWith("1  "));
    // Sample 95 of reading 2 has no data.
    mouse(g, QEvent::MouseMove, QPoint(geo.box_left + 94 * geo.box_width / 999 + 1, 50),
          Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w->data().current_sample(), 95);
    // This reading's trace is switched off, yet its button still shows the value line for the row
    // under the pointer.
    EXPECT_EQ(g->buttons()[1]->line2()->text(), "No Data");
    EXPECT_TRUE(g->buttons()[0]->line2()->text().endsWith(" mm"));
    // The view's Start of Block takes the sample last pointed at.
    w->ViewStartBlock();
    EXPECT_EQ(w->property("viewblockstartnum").toLongLong(), 95);
}

TEST_F(GraphWindowTest, TheMenusCommandsMoveTheBlockForTheStatistics) {
    make_levels(2);
    ViewWindow* w = open(5);
    ASSERT_NE(w, nullptr);
    GraphWidget* g = graph(w);
    EXPECT_EQ(w->stats_grid()->cell(20, 1), "1000 Samples");
    // One menu object serves the whole test and is never shown; its actions are triggered
    // directly, even after the layout changes.
    std::unique_ptr<QMenu> menu = g->make_graph_popup();
    action(*menu, "Zoom In")->trigger();
    EXPECT_EQ(w->property("viewblockstartnum").toLongLong(), 250);
    EXPECT_EQ(w->property("viewblockendnum").toLongLong(), 750);
    // Both ends of the block count: 750 - 250 + 1 is 501.
    EXPECT_EQ(w->stats_grid()->cell(20, 1), "501 Samples");
    action(*menu, "Pan to End >>>")->trigger();
    EXPECT_EQ(w->property("viewblockendnum").toLongLong(), 1000);
    action(*menu, "Zoom to Full")->trigger();
    // With no block marked the sample number is 0, while the record range still covers the whole
    // dataset from row 1.
    EXPECT_EQ(w->property("viewblockstartnum").toLongLong(), 0);
    EXPECT_EQ(w->property("viewblockstartrec").toLongLong(), 1);
    EXPECT_EQ(w->stats_grid()->cell(20, 1), "1000 Samples");

    // "Manual Scale..." with "Apply New Scale" and 50 and 0.
    click(g->buttons()[0], QPoint(5, 5));
    // Must be queued before the command is triggered, because the dialog keeps control until it is
    // finished. The timer then fires from the dialog's event loop, finds it among the top-level
    // windows, fills in both bounds and applies them.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<ManualScaleWindow*>(top)) {
                m->new_high()->setValue(50);
                m->new_low()->setValue(0);
                m->apply();
            }
    });
    action(*menu, "Manual Scale...")->trigger();
    EXPECT_TRUE(w->property("graphmanual").toBool());
    // Labels run from the top of the axis, index 0, to the bottom, index 10.
    EXPECT_EQ(g->logic().picture().value_labels[0].text, "50");
    EXPECT_EQ(g->logic().picture().value_labels[10].text, "0");
    action(*menu, "Auto Scale")->trigger();
    EXPECT_FALSE(w->property("graphmanual").toBool());
    const LegendRow& first = g->logic().legend().row(1);
    // Exact equality is fitting because the expected value comes from the same scale function
    // applied to the legend row's stored extremes.
    EXPECT_EQ(w->property("graphmax").toDouble(), auto_scale(first.max, first.min).top);

    action(*menu, "Graph and Values")->trigger();
    EXPECT_EQ(w->property("viewtype").toInt(), 6);
    EXPECT_TRUE(w->value_grid()->isVisibleTo(w));
    EXPECT_EQ(g->buttons().size(), 2u);
}

TEST_F(GraphWindowTest, ClosingTheViewRemovesItsLegendTable) {
    make_levels(3, 20);
    ViewWindow* w = open(5);
    ASSERT_NE(w, nullptr);
    // Copied out before the window closes, since the name is needed afterwards to look for both
    // the file and the open table.
    const QByteArray alias = w->data().props().legendfilename;
    const QString path = s().publics().folder_system + QString::fromLatin1(alias) + ".dbf";
    ASSERT_TRUE(QFile::exists(path));
    w->close();
    settle();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(s().tables().table(alias), nullptr);
    // A view in a layout without the graph never makes one.
    ViewWindow* values = open(1);
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(values->data().props().legendfilename.isEmpty());
}

// Pictures of a dataset downloaded from the simulated logger (a type 60 logger: channel 1 as
// point, channel 2 as average and maximum), whole and zoomed, for a person to look at.
TEST_F(GraphWindowTest, PicturesOfADownloadedDataset) {
    s().connect_and_download(1, 2000);
    ViewWindow* w = open(3, QSize(1040, 560));
    ASSERT_NE(w, nullptr);
    GraphWidget* g = graph(w);
    ASSERT_EQ(g->buttons().size(), 3u);
    for (GraphButton* b : g->buttons())
        click(b, QPoint(5, 5));
    EXPECT_EQ(g->logic().picture().traces.size(), 3u);
    EXPECT_EQ(g->logic().picture().sample_labels[10], "2000");
    const DateTimeFormat& f = s().app().environment.date_time;
    const QDateTime first = w->data().props().firstsampledatetime;
    EXPECT_EQ(g->logic().picture().date_labels[0], f.date_text(first.date()));
    EXPECT_EQ(g->logic().picture().time_labels[0], f.time_text(first.time()));
    const GraphGeometry& geo = g->logic().geometry();
    // Leaves the pointer a third of the way along, so that the read-out and the value lines show a
    // sample in the pictures.
    mouse(g, QEvent::MouseMove, QPoint(geo.box_left + geo.box_width / 3, 100), Qt::NoButton,
          Qt::NoButton);
    settle();
    save_shot(w->grab(), "graph_download_full");
    g->menureturn(GraphCommand::ZoomIn);
    g->menureturn(GraphCommand::ZoomIn);
    // Each Zoom In keeps the middle half: of 2000 samples the first leaves about 500 to 1500 and
    // the second starts at 750.
    EXPECT_EQ(g->logic().picture().sample_labels[0], "750");
    settle();
    save_shot(w->grab(), "graph_download_zoomed");
    w->selectview(5);
    settle();
    save_shot(w->grab(), "graph_download_statistics");
    w->selectview(6);
    settle();
    save_shot(w->grab(), "graph_download_values");
    // Set before the layout change and the scale command, whose redraws pick up the new
    // background; the last picture therefore covers both the dark plot and the percentage scale.
    set_option("graphcolbg", false);
    w->selectview(3);
    g->menureturn(GraphCommand::PercentFullScale);
    settle();
    EXPECT_FALSE(g->logic().picture().white);
    save_shot(w->grab(), "graph_download_black_percent");
}

} // namespace
} // namespace zelk::test
