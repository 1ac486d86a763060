/*
 * Puts one dataset view on screen: an identity bar, a values grid, a statistics grid and a graph,
 * sharing one DatasetView that the window owns. The centre is viewselect(), which lays out the
 * parts for the current viewtype on construction, on a resize and when selectview() changes the
 * layout. Block changes come back through the data's block_changed callback to
 * after_block_change(), and menu choices go through run(). sync_properties() must follow a change
 * of the view's properties, as the Qt properties are copies. open_view() and zelk_view() create
 * the windows.
 */
#include "views/layouts/view_window.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/table_access.h"
#include "platform/cp1252.h"
#include "views/graph/graph_widget.h"
#include "views/graph/manual_scale_window.h"
#include "views/layouts/goto_window.h"
#include "views/layouts/identity_bar_widget.h"
#include "views/layouts/statistics_grid_widget.h"
#include "views/layouts/values_grid_widget.h"
#include "views/layouts/view_openers_ui.h"
#include "views/view_data.h"
#include "views/view_report.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QTimer>

namespace zelk {

namespace {

constexpr QSize kOpeningSize(1040, 560);

QMdiArea* program_child_area() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "zelk_main") return w->findChild<QMdiArea*>();
    return nullptr;
}

} // namespace

ViewWindow::ViewWindow(std::unique_ptr<DatasetView> data, QWidget* parent)
    : QWidget(parent), data_(std::move(data)) {
    setObjectName("view");
    setProperty("tag", QByteArray(kViewFormTag));
    setWindowTitle(from_cp1252(data_->props().caption));
    setAttribute(Qt::WA_DeleteOnClose);

    id_bar_ = new IdBar(this);
    values_ = new ValueGrid(*data_, this);
    stats_ = new StatsGrid(*data_, this);
    graph_ = new GraphWidget(*data_, this);
    graph_->logic().ask_manual_scale = [this](double high, double low) {
        return zelk_manualscale(high, low, this);
    };
    for (QWidget* part : {static_cast<QWidget*>(values_), static_cast<QWidget*>(stats_),
                          static_cast<QWidget*>(graph_)})
        part->hide();

    connect(values_, &ValueGrid::view_popup, this,
            [this](const QPoint& at) { popup(make_view_popup(), at); });
    connect(stats_, &StatsGrid::view_popup, this,
            [this](const QPoint& at) { popup(make_view_popup(), at); });
    connect(stats_, &StatsGrid::stat_popup, this,
            [this](const QPoint& at) { popup(make_stat_popup(), at); });
    connect(graph_, &GraphWidget::view_popup, this,
            [this](const QPoint& at) { popup(make_view_popup(), at); });
    connect(graph_, &GraphWidget::selectview, this, &ViewWindow::selectview);
    // The graph sets the view's scale and, by zoom, pan and drag, its block.
    connect(graph_, &GraphWidget::redrawn, this, &ViewWindow::sync_properties);

    // Set once the parts exist, since after_block_change() uses them.
    data_->block_changed = [this] { after_block_change(); };
    id_bar_->update_id_bar(data_->props());
    resize(kOpeningSize);
    sync_properties();
    // Called directly, because a widget not yet shown gets its resize event only when it is shown.
    viewselect();
}

// Members are destroyed before the QWidget base deletes its children, so the children have to be
// deleted in the body, while data_ is still there. The callback is cleared first so that no block
// change can reach parts that are going.
ViewWindow::~ViewWindow() {
    data_->block_changed = nullptr;
    // The parts and any go-to window read the view's data: they go before it does.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QWidget* ViewWindow::graph() const {
    return graph_;
}

// Inside an MDI area the frame is the subwindow around the view, and top() and left() are then
// relative to that area; a view on its own is its own frame.
QWidget* ViewWindow::frame() const {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return const_cast<ViewWindow*>(this);
}

int ViewWindow::top() const {
    return frame()->pos().y();
}

int ViewWindow::left() const {
    return frame()->pos().x();
}

void ViewWindow::sync_properties() {
    const QVariantMap m = view_property_map(data_->props());
    for (auto it = m.begin(); it != m.end(); ++it)
        setProperty(it.key().toLatin1().constData(), it.value());
}

void ViewWindow::viewselect() {
    // A call that arrives while the layout is under way, for instance from resizeEvent(), is
    // dropped.
    if (laying_out_) return;
    laying_out_ = true;
    // No flicker while the parts move and build.
    setUpdatesEnabled(false);
    const int viewtype = data_->props().viewtype;
    // The bar comes first, as its height decides where the parts begin. At 1040 by 560 with one
    // row of 27, layout 5 has 533 left: 373 for the graph and 160 for the statistics.
    id_bar_->arrange(width());
    const int strip = id_bar_->height_for(width());
    const ViewLayout layout = view_layout(viewtype, size(), strip);
    id_bar_->setGeometry(0, 0, width(), strip);
    const auto widget_of = [this](ViewPart part) -> QWidget* {
        switch (part) {
        case ViewPart::Values:
            return values_;
        case ViewPart::Statistics:
            return stats_;
        case ViewPart::Graph:
            return static_cast<QWidget*>(graph_);
        }
        return nullptr;
    };
    for (ViewPart part : {ViewPart::Values, ViewPart::Statistics, ViewPart::Graph}) {
        QWidget* w = widget_of(part);
        const bool shown = layout.shows(part);
        w->setEnabled(shown);
        w->setVisible(shown);
    }
    for (const ViewLayout::Place& place : layout.parts)
        widget_of(place.part)->setGeometry(place.rect);
    if (layout.shows(ViewPart::Values)) values_->update();
    if (layout.shows(ViewPart::Statistics)) stats_->update();
    const bool graph = layout.shows(ViewPart::Graph);
    // The graph is built the first time a layout shows it; later it is fitted to its new size and
    // redrawn. Either way its geometry has been set above, so it draws at the final size.
    if (graph && !graph_->logic().exists()) {
        graph_->setup();
        graph_->makelegend();
        graph_->logic().set_exists();
        sync_properties(); // legendfilename
    } else if (graph) {
        graph_->graphresize();
        graph_->resizelegend();
        graph_->redraw();
    }
    QWidget* focus = widget_of(layout.focus);
    // The two panels just hold a grid, so the focus goes to the grid inside, which handles the
    // keys.
    if (focus == values_ || focus == stats_)
        (focus == values_ ? static_cast<QWidget*>(values_->grid()) : stats_->grid())->setFocus();
    else
        focus->setFocus();
    setProperty("help_context", layout.help_topic);
    setUpdatesEnabled(true);
    laying_out_ = false;
    if (graph) graph_->menureturn(GraphCommand::RedrawGraph);
}

// An unknown number is ignored here and the present layout stays, whereas view_layout() would fall
// back to 1. The viewtype is stored before viewselect(), which reads it from the properties.
void ViewWindow::selectview(int layout) {
    if (!valid_viewtype(layout)) return;
    data_->set_viewtype(layout);
    sync_properties();
    viewselect();
}

// Has no effect until a layout with the graph has been shown. Traces count from 1, and one redraw
// serves all the changes.
void ViewWindow::draw_every_trace() {
    if (!graph_->logic().exists()) return;
    LegendTable& legend = graph_->logic().legend();
    for (int n = 1; n <= legend.count(); ++n)
        legend.set_draw(n, true);
    graph_->redraw();
}

void ViewWindow::ViewStartBlock() {
    data_->ViewStartBlock();
}

void ViewWindow::ViewEndBlock() {
    data_->ViewEndBlock();
}

void ViewWindow::ViewClearBlock() {
    data_->ViewClearBlock();
}

// The strip height is left at its default in view_layout(), since just shows() is asked. The
// values grid is told even while it is hidden or not yet built.
void ViewWindow::after_block_change() {
    sync_properties();
    // Wherever the statistics show, they follow the block at once.
    if (view_layout(data_->props().viewtype, size()).shows(ViewPart::Statistics)) stats_->update();
    values_->block_changed();
    update();
}

GotoWindow* ViewWindow::open_goto_sample() {
    // Each call makes a new window as a child of the view, so the view's destructor removes it if
    // it is still open. Its moved signal makes the values grid follow the new current row.
    auto* w = new GotoSampleWindow(*data_, this);
    connect(w, &GotoWindow::moved, values_, &ValueGrid::show_current_row);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

GotoWindow* ViewWindow::open_goto_datetime() {
    auto* w = new GotoDateTimeWindow(*data_, this);
    connect(w, &GotoWindow::moved, values_, &ValueGrid::show_current_row);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

std::unique_ptr<QMenu> ViewWindow::make_menu(const std::vector<MenuEntry>& entries) {
    auto menu = std::make_unique<QMenu>(this);
    for (const MenuEntry& e : entries) {
        if (e.command == ViewCommand::None) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromLatin1(e.text));
        const ViewCommand command = e.command;
        const int layout = e.layout;
        connect(a, &QAction::triggered, this, [this, command, layout] { run(command, layout); });
    }
    return menu;
}

std::unique_ptr<QMenu> ViewWindow::make_view_popup() {
    return make_menu(view_popup_entries());
}

std::unique_ptr<QMenu> ViewWindow::make_stat_popup() {
    return make_menu(stat_popup_entries());
}

// exec() blocks until the menu closes and a chosen action has run; the menu is then destroyed with
// the argument.
void ViewWindow::popup(std::unique_ptr<QMenu> menu, const QPoint& global) {
    menu->exec(global);
}

void ViewWindow::run(ViewCommand command, int layout) {
    switch (command) {
    case ViewCommand::StartBlock:
        ViewStartBlock();
        break;
    case ViewCommand::EndBlock:
        ViewEndBlock();
        break;
    case ViewCommand::ClearBlock:
        ViewClearBlock();
        break;
    case ViewCommand::GotoSample:
        open_goto_sample();
        break;
    case ViewCommand::GotoDateTime:
        open_goto_datetime();
        break;
    case ViewCommand::Layout:
        selectview(layout);
        break;
    case ViewCommand::None:
        break;
    }
}

// Reached from changeEvent() for a window of its own and from the subwindow's state signal in an
// MDI area.
void ViewWindow::activated() {
    if (data_->props().viewtype == 3 && graph_->logic().exists()) graph_->littleupdate();
    message_display(" ");
}

void ViewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    viewselect();
}

void ViewWindow::closeEvent(QCloseEvent* event) {
    graph_->close_legend();
    data_->discard();
    event->accept();
}

void ViewWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow()) activated();
    // A view never stays maximised: it becomes a normal window of the maximised size.
    if (event->type() == QEvent::WindowStateChange && isWindow() && isMaximized())
        QTimer::singleShot(0, this, [this] {
            // Runs after the state change has been handled. The geometry has to be read first, as
            // showNormal() restores the earlier size.
            const QRect maximised = geometry();
            showNormal();
            setGeometry(maximised);
        });
}

QObject* open_view(int top, int left, const QByteArray& caption, int layout, bool all_traces,
                   QSize size) {
    bool numbered = false;
    // Blanks around the number are ignored, and a caption that is not a number counts as 0.
    const int number = caption.trimmed().toInt(&numbered);
    std::unique_ptr<DatasetView> data = DatasetView::open(numbered ? number : 0, layout);
    if (!data) {
        app().display().message_box(app().publics.errormessage, "Data View", MessageIcon::Warning);
        return nullptr;
    }
    auto* view = new ViewWindow(std::move(data));
    if (QMdiArea* area = program_child_area()) {
        QMdiSubWindow* sub = area->addSubWindow(view);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // Without a given size the subwindow takes its own hint, raised to at least 1040 by 560.
        sub->resize(size.isValid() ? size : sub->sizeHint().expandedTo(kOpeningSize));
        sub->move(left, top);
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, view,
                         [view, sub](Qt::WindowStates before, Qt::WindowStates now) {
                             // Old and new states are compared so that just the step into active
                             // or maximised acts, not each later change.
                             if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                                 view->activated();
                             if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized))
                                 QTimer::singleShot(0, sub, [sub] {
                                     const QRect maximised = sub->geometry();
                                     sub->showNormal();
                                     sub->setGeometry(maximised);
                                 });
                         });
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        if (size.isValid()) view->resize(size);
        view->move(left, top);
        view->show();
    }
    // Comes after the window has been laid out, since draw_every_trace() needs a graph that is
    // already built.
    if (all_traces) view->draw_every_trace();
    return view;
}

void zelk_view(int layout) {
    Publics& p = app().publics;
    if (!app().tables().is_open("active")) {
        app().display().message_box("No Active Data Set", {}, MessageIcon::None);
        return;
    }
    // The last slot of dataview is the one for the next view, so the list must not be empty. With
    // one slot the view is numbered 1 and stored at index 0, then the list grows to 2 and the next
    // view is numbered 2. A failed open stores nullptr and uses up its number all the same.
    const ViewPlace place = next_view_place(p.dataview);
    const size_t n = p.dataview.size();
    QObject* view = open_view(place.top, place.left, QByteArray::number(qulonglong(n)), layout);
    p.dataview[n - 1] = view;
    p.dataview.resize(n + 1);
}

} // namespace zelk
