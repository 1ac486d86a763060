/*
 * Builds the legend's buttons and its pair of arrows, which report presses by signal and switch no
 * trace themselves. The property setters only store values: the owner calls Refresh to bring the
 * texts on to the labels and set_shown to apply the colour. A press sends out the button's
 * channel, or the direction text that LegendColumn::arrow expects.
 */
#include "views/graph/graph_legend_widget.h"

#include "views/graph/graph_geometry.h"
#include "views/graph/graph_legend.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr QColor kHiddenGrey(192, 192, 192);

// Dark text on light colours, white on dark ones, so the lines stay readable on any trace colour.
QColor ink_on(const QColor& back) {
    // Weighted by how bright each primary looks: pure blue gives about 29 and takes white text,
    // yellow about 226 and takes black.
    const double luma = 0.299 * back.red() + 0.587 * back.green() + 0.114 * back.blue();
    return luma < 140 ? Qt::white : Qt::black;
}

} // namespace

GraphButton::GraphButton(QWidget* parent) : QFrame(parent) {
    setObjectName("graphbutton");
    setFrameShape(QFrame::Panel);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    page_ = new QWidget(this);
    page_->setObjectName("gbp");
    page_->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addWidget(page_);
    auto* lines = new QVBoxLayout(page_);
    lines->setContentsMargins(2, 0, 2, 0);
    lines->setSpacing(0);
    line1_ = new QLabel(page_);
    line1_->setObjectName("textline1");
    line2_ = new QLabel(page_);
    line2_->setObjectName("textline2");
    for (QLabel* l : {line1_, line2_}) {
        l->setAlignment(Qt::AlignCenter);
        // Each label paints its own background, which is why set_shown recolours the labels along
        // with the page.
        l->setAutoFillBackground(true);
        lines->addWidget(l);
    }
    // Has to come last, because it sets palettes on the page and both labels.
    set_shown(false);
}

// color_ is read only here, so a colour set later appears at the next call.
void GraphButton::set_shown(bool shown) {
    shown_ = shown;
    setFrameShadow(shown ? QFrame::Sunken : QFrame::Raised);
    const QColor back = shown ? colour_of(color_) : kHiddenGrey;
    for (QWidget* w : {page_, static_cast<QWidget*>(line1_), static_cast<QWidget*>(line2_)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText, ink_on(back));
        w->setPalette(pal);
    }
}

void GraphButton::Refresh() {
    line1_->setText(textline1_.trimmed());
    line2_->setText(textline2_.trimmed());
    // The label texts belong to child widgets, so the button itself is named after the reading for
    // screen readers.
    setAccessibleName(textline1_.trimmed());
}

// A release outside the button sends nothing, so dragging off before letting go cancels the press.
void GraphButton::mouseReleaseEvent(QMouseEvent* event) {
    // Only the ordinary click switches the trace; the other buttons open menus elsewhere.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit pushed(channel_);
    // Accepted for every mouse button, since Qt hands an ignored release on to the parent widget.
    event->accept();
}

void GraphButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit pushed(channel_);
        event->accept();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

GraphArrows::GraphArrows(QWidget* parent) : QWidget(parent) {
    setObjectName("grapharrows1");
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setObjectName("up");
    up_->setArrowType(Qt::UpArrow);
    up_->setAccessibleName("Up");
    down_ = new QToolButton(this);
    down_->setObjectName("down");
    down_->setArrowType(Qt::DownArrow);
    down_->setAccessibleName("Down");
    for (QToolButton* b : {up_, down_}) {
        // Tool buttons keep a fixed size by default; expanding lets the two share the height
        // equally, 20 pixels each of the 40.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        box->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { emit arrow("UP"); });
    connect(down_, &QToolButton::clicked, this, [this] { emit arrow("DOWN"); });
    resize(kLegendButtonWidth, kLegendButtonHeight);
}

} // namespace zelk
