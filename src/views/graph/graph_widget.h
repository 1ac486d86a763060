// The graph panel graph_object of a dataset view: the plot box with its labels and traces,
// painted from GraphView's picture, the legend buttons and arrows down the right, the read-out
// above them, and the mouse on the plot (a click opens graph_popup, a drag zooms to the band,
// moving the pointer shows the sample under it).
#pragma once

#include "views/graph/graph_view.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QMenu;

namespace zelk {

class DatasetView;
class GraphArrows;
class GraphButton;

class GraphWidget final : public QWidget {
    Q_OBJECT
  public:
    explicit GraphWidget(DatasetView& view, QWidget* parent = nullptr);
    ~GraphWidget() override;

    GraphView& logic() { return view_; }
    // Whether the graph opens its own and the view's shortcut menus (the second viewer's opens
    // none: a click on the plot only hides the marker line).
    bool menus = true;

    // The view's steps: first show (setup, then makelegend), every later layout (graphresize,
    // resizelegend, redraw).
    void setup();
    void makelegend();
    void graphresize();
    void resizelegend();
    // The full redraw (the panel's `update`), and the traces alone.
    void redraw();
    void littleupdate();
    void menureturn(GraphCommand command);
    void arrow(const QByteArray& direction);
    // Closes the legend table before the view deletes its files.
    void close_legend();

    // graph_popup with its "Pan" submenu, as it pops up.
    std::unique_ptr<QMenu> make_graph_popup();
    // Shows a menu at a global position; by default runs it until it closes.
    std::function<void(QMenu& menu, const QPoint& global)> show_menu;

    const std::vector<GraphButton*>& buttons() const { return buttons_; }
    GraphArrows* arrows() const { return arrows_; }
    QLabel* text1() const { return text1_; }
    QLabel* text2() const { return text2_; }
    // The marker line, in pixels from the view window's left edge, while it shows.
    bool marker_shown() const { return marker_shown_; }
    int xmouse() const { return xmouse_; }
    bool draging() const { return draging_; }

  signals:
    // A right click beside the plot asks for the view's shortcut menu.
    void view_popup(const QPoint& global);
    void selectview(int layout);
    // After every full redraw and change of window: the view's scale and block are new.
    void redrawn();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void place_column(bool first_show);
    void show_rows();
    void write_value_lines();
    void show_readout(int x);
    void after_redraw();
    void set_busy(bool busy);
    bool over_box(QPoint at) const;
    int view_x(int panel_x) const;
    int panel_x(int view_x) const;
    void repaint_marker_strip(int from_view_x, int to_view_x);

    GraphView view_;
    std::vector<GraphButton*> buttons_;
    GraphArrows* arrows_ = nullptr;
    QFrame* shape1_ = nullptr;
    QLabel* text1_ = nullptr;
    QLabel* text2_ = nullptr;
    bool busy_ = false;

    int xmouse_ = 0;          // last press on the plot, view-window pixels
    bool isfromline_ = false; // the marker line exists
    bool marker_shown_ = false;
    bool draging_ = false;
    int drag_x_ = 0; // the pointer while dragging, view-window pixels
};

} // namespace zelk
