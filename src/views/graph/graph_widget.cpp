/*
 * Connects a GraphView, which holds the picture, geometry and legend, to Qt widgets and mouse
 * input. The first show runs setup and then makelegend; later layouts run graphresize,
 * resizelegend and redraw, because the legend column is placed from the geometry set just before.
 * Buttons, menu commands and drags change the view and then go through after_redraw, which brings
 * the buttons up to date, schedules a repaint and emits redrawn. Marker and drag positions are
 * kept in the pixels of the parent window, while painting and hit tests use the panel's own
 * pixels.
 */
#include "views/graph/graph_widget.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "platform/cp1252.h"
#include "views/graph/graph_legend_widget.h"
#include "views/view_data.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace zelk {

namespace {

// Mouse presses and moves are ignored while this flag is set. Without an application object the
// answer is false, so the widget also works on its own.
bool redrawing() {
    return has_app() && app().publics.graph_redraw_flag;
}

} // namespace

GraphWidget::GraphWidget(DatasetView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName("graph_object");
    setFocusPolicy(Qt::StrongFocus);
    // With tracking on, moves arrive with no button held, which the read-out needs to follow the
    // pointer.
    setMouseTracking(true);
    setProperty("help_context", 206);
    setAccessibleName("Graph");
    setAutoFillBackground(true);
    view_.busy = [this](bool on) { set_busy(on); };
    // Kept replaceable. The callers destroy the menu as soon as this returns, so a replacement
    // must not leave the menu open after returning.
    show_menu = [](QMenu& menu, const QPoint& global) { menu.exec(global); };

    shape1_ = new QFrame(this);
    shape1_->setObjectName("Shape1");
    shape1_->setFrameShape(QFrame::Box);
    shape1_->setProperty("help_context", 206);
    text1_ = new QLabel(shape1_);
    text1_->setObjectName("Text1");
    text2_ = new QLabel(shape1_);
    text2_->setObjectName("Text2");
    for (QLabel* l : {text1_, text2_}) {
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setPointSize(8);
        l->setFont(f);
    }
    shape1_->hide();
}

GraphWidget::~GraphWidget() {
    // Takes back a busy cursor still set by this widget, as the override would otherwise outlive
    // it for the whole application.
    set_busy(false);
}

// With the panel at x 40 in its parent, panel pixel 100 becomes 140 here, and panel_x turns 140
// back into 100. Without a parent the two systems are the same.
int GraphWidget::view_x(int x) const {
    return x + (parentWidget() ? pos().x() : 0);
}

int GraphWidget::panel_x(int x) const {
    return x - (parentWidget() ? pos().x() : 0);
}

bool GraphWidget::over_box(QPoint at) const {
    return view_.geometry().box().contains(at);
}

void GraphWidget::set_busy(bool on) {
    // Qt stacks override cursors, so a repeated "on" or a stray "off" must not reach it: one push
    // is matched by one restore. Without a QApplication there is no cursor to set and busy_ stays
    // as it was.
    if (on == busy_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    busy_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void GraphWidget::setup() {
    view_.setup(size());
    const QRect r = view_.geometry().readout;
    shape1_->setGeometry(r);
    // The labels split the frame's height and leave a pixel free at its edges. For a read-out 100
    // wide and 40 high, text1 covers rows 1 to 19 and text2 rows 20 to 38.
    text1_->setGeometry(1, 1, r.width() - 2, r.height() / 2 - 1);
    text2_->setGeometry(1, r.height() / 2, r.width() - 2, r.height() / 2 - 1);
    shape1_->show();
}

void GraphWidget::makelegend() {
    // Without its table the graph still shows its axes, with no reading to switch on.
    if (!view_.makelegend())
        app().display().message_box(app().publics.errormessage, "Graph", MessageIcon::Warning);
    place_column(true);
    // The value lines stay empty until the first relayout, scroll or pointer movement.
    for (GraphButton* b : buttons_)
        b->Refresh();
}

void GraphWidget::graphresize() {
    view_.graphresize(size());
    const QRect r = view_.geometry().readout;
    shape1_->setGeometry(r);
    text1_->setGeometry(1, 1, r.width() - 2, r.height() / 2 - 1);
    text2_->setGeometry(1, r.height() / 2, r.width() - 2, r.height() / 2 - 1);
}

void GraphWidget::resizelegend() {
    view_.resizelegend();
    place_column(false);
    show_rows();
    write_value_lines();
}

// Rebuilds the buttons from the current column instead of moving them. The old ones are deleted at
// once, so this must not be called from a button's or the arrows' own signal. New buttons have no
// channel data until show_rows has run: it runs here on the first show, and resizelegend calls it
// itself afterwards.
void GraphWidget::place_column(bool first_show) {
    for (GraphButton* b : buttons_)
        delete b;
    buttons_.clear();
    const LegendColumn& column = view_.column();
    const int x = view_.geometry().legend_x;
    for (int k = 1; k <= column.numberofbuttons(); ++k) {
        auto* b = new GraphButton(this);
        b->setObjectName("graphbutton" + QString::number(k));
        b->setGeometry(legend_button_rect(k, x));
        b->setProperty("help_context", 206);
        connect(b, &GraphButton::pushed, this, [this](int row) {
            view_.pushed(row);
            after_redraw();
        });
        buttons_.push_back(b);
    }
    if (first_show) show_rows();
    if (column.hasarrows()) {
        if (!arrows_) {
            arrows_ = new GraphArrows(this);
            connect(arrows_, &GraphArrows::arrow, this, &GraphWidget::arrow);
        }
        arrows_->setGeometry(legend_arrows_rect(column.places(), x));
        arrows_->show();
        // The arrows can be older than the buttons just created, so they are raised above them.
        arrows_->raise();
    } else if (arrows_) {
        delete arrows_;
        arrows_ = nullptr;
    }
    for (GraphButton* b : buttons_)
        b->show();
}

// Fills the buttons with the channels now in the column, so scrolling reuses the same buttons.
// Column places and channels count from 1, hence button index 0 asks for place 1. A channel
// outside 1 to legend.count() is skipped, and that button keeps what it had.
void GraphWidget::show_rows() {
    const LegendColumn& column = view_.column();
    const LegendTable& legend = view_.legend();
    for (size_t k = 0; k < buttons_.size(); ++k) {
        GraphButton* b = buttons_[k];
        const int n = column.channel(int(k) + 1);
        if (n < 1 || n > legend.count()) continue;
        const LegendRow& row = legend.row(n);
        b->set_channel(n);
        b->set_color(row.colour);
        b->set_textline1(from_cp1252(row.name));
        b->set_units(from_cp1252(" " + row.units));
        b->set_decplaces(row.decplaces);
        b->set_shown(row.draw);
    }
}

// Looks values up by the channel stored in each button, so after a scroll or rebuild show_rows
// must come first.
void GraphWidget::write_value_lines() {
    for (GraphButton* b : buttons_) {
        b->set_textline2(view_.value_line(b->channel()));
        b->Refresh();
    }
}

void GraphWidget::arrow(const QByteArray& direction) {
    // A false result means nothing is to be redrawn, so buttons and plot are left alone.
    if (!view_.arrow(direction)) return;
    show_rows();
    write_value_lines();
    QWidget::update();
}

void GraphWidget::redraw() {
    view_.update();
    after_redraw();
}

void GraphWidget::littleupdate() {
    view_.littleupdate();
    // Just the plot box is repainted, and neither the button states nor the redrawn signal are
    // touched.
    QWidget::update(view_.geometry().box());
}

// Common end of the changes made through buttons, menu, drag and redraw. The draw flags are copied
// back from the legend because the view may have switched traces, and redrawn comes last so that
// listeners find the buttons current.
void GraphWidget::after_redraw() {
    const LegendTable& legend = view_.legend();
    for (GraphButton* b : buttons_)
        if (b->channel() >= 1 && b->channel() <= legend.count())
            b->set_shown(legend.row(b->channel()).draw);
    QWidget::update();
    emit redrawn();
}

void GraphWidget::menureturn(GraphCommand command) {
    view_.menureturn(command);
    after_redraw();
}

void GraphWidget::close_legend() {
    view_.legend().close();
}

// The caller owns the menu. The widget is also its Qt parent, which is harmless, since a deleted
// child removes itself from its parent. Layout entries just emit selectview, while command entries
// run menureturn here.
std::unique_ptr<QMenu> GraphWidget::make_graph_popup() {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName("graph_popup");
    const auto add = [this](QMenu* to, const GraphMenuEntry& e) {
        switch (e.kind) {
        case GraphMenuEntry::Kind::Separator:
            to->addSeparator();
            return;
        // Submenus are built by the loop below, so an entry of this kind inside the pan list would
        // be dropped.
        case GraphMenuEntry::Kind::Submenu:
            return;
        case GraphMenuEntry::Kind::Layout: {
            const int layout = e.layout;
            connect(to->addAction(QString::fromLatin1(e.text)), &QAction::triggered, this,
                    [this, layout] { emit selectview(layout); });
            return;
        }
        case GraphMenuEntry::Kind::Command: {
            const GraphCommand command = e.command;
            connect(to->addAction(QString::fromLatin1(e.text)), &QAction::triggered, this,
                    [this, command] { menureturn(command); });
            return;
        }
        }
    };
    for (const GraphMenuEntry& e : graph_popup_entries()) {
        if (e.kind == GraphMenuEntry::Kind::Submenu) {
            QMenu* sub = menu->addMenu(QString::fromLatin1(e.text));
            sub->setObjectName("pan");
            for (const GraphMenuEntry& p : graph_pan_entries())
                add(sub, p);
            continue;
        }
        add(menu.get(), e);
    }
    return menu;
}

void GraphWidget::show_readout(int x) {
    const GraphView::Readout r = view_.readout(x);
    text1_->setText(r.text1);
    text2_->setText(r.text2);
    write_value_lines();
}

// Takes the two ends in either order and adds two pixels on both sides for the line. A single
// marker at panel pixel 100 repaints columns 98 to 102.
void GraphWidget::repaint_marker_strip(int from, int to) {
    const GraphGeometry& g = view_.geometry();
    const int a = panel_x(std::min(from, to));
    const int b = panel_x(std::max(from, to));
    QWidget::update(QRect(a - 2, g.box_top, b - a + 5, g.box_height + 1));
}

void GraphWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A press outside the box leaves marker_shown_ unset, which is how the release tells a click
    // on the plot from one beside it.
    if (!over_box(at) || redrawing()) {
        event->accept();
        return;
    }
    xmouse_ = view_x(at.x());
    isfromline_ = true;
    marker_shown_ = true;
    draging_ = false;
    repaint_marker_strip(xmouse_, xmouse_);
    event->accept();
}

void GraphWidget::mouseMoveEvent(QMouseEvent* event) {
    if (redrawing()) return;
    const QPoint at = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        if (!isfromline_ || !marker_shown_) {
            // Pressed outside the plot: the marker starts where the pointer enters it.
            if (over_box(at)) {
                xmouse_ = view_x(at.x());
                isfromline_ = true;
                marker_shown_ = true;
                repaint_marker_strip(xmouse_, xmouse_);
            }
        } else {
            // The strip has to cover the old band as well as the new one, or a shrinking band
            // would leave traces. With the marker at 100 and the pointer going back from 150 to
            // 130, it spans 100 to 150.
            const int before = draging_ ? drag_x_ : xmouse_;
            draging_ = true;
            drag_x_ = view_x(at.x());
            repaint_marker_strip(std::min(before, std::min(xmouse_, drag_x_)),
                                 std::max(before, std::max(xmouse_, drag_x_)));
        }
    }
    // The read-out takes the panel's own x, unlike view_.drag, which gets window pixels.
    if (over_box(at)) show_readout(at.x());
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    event->accept();
    if (draging_) {
        // Both flags are cleared before the view changes, so the next paint shows neither band nor
        // marker. The ends are passed as dragged: a drag to the left hands over the larger x
        // first.
        draging_ = false;
        marker_shown_ = false;
        QWidget::update();
        view_.drag(xmouse_, view_x(at.x()));
        after_redraw();
        return;
    }
    if (marker_shown_) {
        // A click on the plot, with either button: the graph's own menu.
        marker_shown_ = false;
        repaint_marker_strip(xmouse_, xmouse_);
        if (!menus) return;
        std::unique_ptr<QMenu> menu = make_graph_popup();
        // The default show_menu runs its own event loop, so the marker was cleared beforehand and
        // is gone while the menu is open.
        show_menu(*menu, event->globalPosition().toPoint());
        return;
    }
    if (menus && event->button() == Qt::RightButton && !over_box(at))
        emit view_popup(event->globalPosition().toPoint());
}

void GraphWidget::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse's right button is handled at its release; the menu key opens the graph's menu.
    if (menus && event->reason() == QContextMenuEvent::Keyboard) {
        std::unique_ptr<QMenu> menu = make_graph_popup();
        show_menu(*menu, mapToGlobal(view_.geometry().box().center()));
    }
    event->accept();
}

// Draws the picture first, then the band and marker over it, so moving the pointer needs no new
// picture.
void GraphWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint_graph(p, view_.picture());
    const GraphGeometry& g = view_.geometry();
    if (draging_) {
        const int a = panel_x(std::min(xmouse_, drag_x_));
        const int b = panel_x(std::max(xmouse_, drag_x_));
        // The pointer may leave the plot during a drag, so the band is cut to the box. The +1
        // includes both end columns: 100 to 130 is 31 pixels wide.
        const QRect band = QRect(a, g.box_top, b - a + 1, g.box_height + 1).intersected(g.box());
        p.fillRect(band, QColor(0, 120, 215, 50));
        p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
        p.drawLine(panel_x(drag_x_), g.box_top, panel_x(drag_x_), g.box_bottom());
    }
    if (marker_shown_) {
        p.setPen(QPen(view_.picture().white ? Qt::black : Qt::white, 0));
        p.drawLine(panel_x(xmouse_), g.box_top, panel_x(xmouse_), g.box_bottom());
    }
}

} // namespace zelk
