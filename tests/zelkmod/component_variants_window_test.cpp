// The second viewer's graph and values grid over a dataset view of the main program: the graph
// draws in the values layout too, a click on the plot or a right click anywhere opens nothing,
// and menureturn takes the commands by their text.
#include "app/openers.h"
#include "app/publics.h"
#include "test_helpers.h"
#include "view_window_fixture.h"
#include "views/graph/graph_view.h"
#include "views/graph/graph_widget.h"
#include "views/layouts/values_grid_widget.h"
#include "views/layouts/view_window.h"
#include "views/view_data.h"
#include "zelkmod/graph_object_widget.h"

#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {
namespace {

// Builds the viewer's graph and values grid over the data of an open view window and checks that
// they draw but bring up no menu. open_values makes a two-channel dataset and opens it through the
// view opener, and the component is then made from that window's data. Mouse events are sent
// straight to the widget and handled before the call returns, so the counters can be read at once.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

class ComponentVariantsTest : public ViewWindowsTest {
  protected:
    // Returns null when no view window could be opened. The expectation inside only records the
    // error text, so callers have to assert on the result before using it.
    ViewWindow* open_values() {
        make_dataset("Levels", {{1, 1, "Level", "mm", 1, 30}, {2, 1, "Flow", "l", 1, 30}},
                     fixture_rows(1, 200, 2, [](qint64 s, int k) {
                         // The channels lie 100 apart and swing by 10 either way, so their curves
                         // never cross.
                         return 100 * k + 10 * std::sin(double(s) / 9);
                     }));
        auto* w = qobject_cast<ViewWindow*>(
            openers().run("view", {1, 1, QByteArray("1"), 1}).value<QObject*>());
        EXPECT_NE(w, nullptr) << s().publics().errormessage.data();
        if (w) {
            w->resize(795, 600);
            settle();
        }
        return w;
    }
};

TEST_F(ComponentVariantsTest, TheGraphDrawsInTheValuesLayoutAndOpensNoMenu) {
    ViewWindow* w = open_values();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->data().props().viewtype, 1);
    // The graph works on data taken from the window. It is released at the end of the test body,
    // before the fixture deletes the windows still open.
    std::unique_ptr<GraphWidget> g(make_graph_object(w->data()));
    g->resize(793, 560);
    g->setup();
    g->makelegend();
    g->redraw();
    EXPECT_GE(g->logic().updates(), 1);
    EXPECT_FALSE(s().publics().graph_redraw_flag);
    EXPECT_FALSE(g->logic().picture().value_labels.empty());

    int menus = 0;
    // Counts the menus instead of showing them, so a menu opened by mistake gives a failed check
    // and not a popup waiting for input.
    g->show_menu = [&](QMenu&, const QPoint&) { ++menus; };
    QSignalSpy view_menu(g.get(), &GraphWidget::view_popup);
    const GraphGeometry& geo = g->logic().geometry();
    // The middle is taken from the geometry after redraw, so the press falls inside the plot box
    // at this widget size.
    const QPoint middle(geo.box_left + geo.box_width / 2, geo.box_top + geo.box_height / 2);
    mouse(g.get(), QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(g->marker_shown());
    mouse(g.get(), QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(g->marker_shown());
    mouse(g.get(), QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton, Qt::RightButton);
    mouse(g.get(), QEvent::MouseButtonRelease, QPoint(2, 2), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(view_menu.count(), 0);

    // Boxes raised earlier stay in the list, so the commands are judged by how many they add: none
    // for a known text, one for an unknown text.
    const size_t boxes = s().display.boxes.size();
    graph_menureturn(*g, "Zoom Full");
    EXPECT_EQ(s().display.boxes.size(), boxes);
    graph_menureturn(*g, "Zoom Sideways");
    ASSERT_EQ(s().display.boxes.size(), boxes + 1);
    EXPECT_EQ(s().display.boxes.back().text, "OOPS");
}

TEST_F(ComponentVariantsTest, TheValuesGridOpensNoMenu) {
    ViewWindow* w = open_values();
    ASSERT_NE(w, nullptr);
    std::unique_ptr<ValueGrid> grid(make_value_grid(w->data()));
    grid->resize(600, 400);
    grid->update();
    QSignalSpy view_menu(grid.get(), &ValueGrid::view_popup);
    // Emits the table's own signal, which takes the place of a real right click on a cell.
    emit grid->grid()->customContextMenuRequested(QPoint(10, 10));
    EXPECT_EQ(view_menu.count(), 0);
    // Shows that the grid did hold rows, so the missing menu is not due to an empty grid.
    EXPECT_GT(grid->grid()->model()->rowCount(), 0);
}

} // namespace
} // namespace zelk::test
