// The dataset view window `view`: the identity bar along its top and one or two of the values
// grid, the statistics table and the graph below it, in one of six layouts; the marked block;
// the shortcut menus and the go-to windows. Thin over DatasetView (view_data.h), whose
// properties it carries by name for the toolbar's print button (views/view_report.h).
#pragma once

#include "views/layouts/view_layout.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QMenu;

namespace zelk {

class DatasetView;
class GotoWindow;
class GraphWidget;
class IdBar;
class StatsGrid;
class ValueGrid;

class ViewWindow final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int top READ top)
    Q_PROPERTY(int left READ left)
  public:
    // Takes the view's data as opened (DatasetView::open) and lays itself out in its layout.
    explicit ViewWindow(std::unique_ptr<DatasetView> data, QWidget* parent = nullptr);
    ~ViewWindow() override;

    DatasetView& data() { return *data_; }
    IdBar* id_bar() const { return id_bar_; }
    ValueGrid* value_grid() const { return values_; }
    StatsGrid* stats_grid() const { return stats_; }
    QWidget* graph() const;
    // The graph panel graph_object itself.
    GraphWidget* graph_object() const { return graph_; }
    // The window that frames the view: its child-area frame, or itself.
    QWidget* frame() const;
    int top() const;
    int left() const;

    // Lays the window out for its viewtype (on opening, every resize and selectview).
    void viewselect();
    void selectview(int layout);
    // Every reading's trace switched on at its legend button and drawn.
    void draw_every_trace();
    // The block commands, on the copy's current row.
    void ViewStartBlock();
    void ViewEndBlock();
    void ViewClearBlock();
    // Opens the go-to windows; they close themselves when they lose the focus.
    GotoWindow* open_goto_sample();
    GotoWindow* open_goto_datetime();

    // The two shortcut menus, as they pop up (the caller execs or inspects them).
    std::unique_ptr<QMenu> make_view_popup();
    std::unique_ptr<QMenu> make_stat_popup();
    // Runs one menu entry.
    void run(ViewCommand command, int layout = 0);

    // The view was brought to the front.
    void activated();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void sync_properties();
    void after_block_change();
    void popup(std::unique_ptr<QMenu> menu, const QPoint& global);
    std::unique_ptr<QMenu> make_menu(const std::vector<MenuEntry>& entries);

    std::unique_ptr<DatasetView> data_;
    IdBar* id_bar_ = nullptr;
    ValueGrid* values_ = nullptr;
    StatsGrid* stats_ = nullptr;
    GraphWidget* graph_ = nullptr;
    bool laying_out_ = false;
};

} // namespace zelk
