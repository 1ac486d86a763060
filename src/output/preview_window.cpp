/*
 * Shows pages of a ReportListener on screen in a modal window and reports whether printing was
 * asked for. PreviewWindow holds the button bar, the zoom list and a scrolled PreviewPage, which
 * paints the current page straight from the listener. SimplePreview adds dragging and wheel zoom,
 * reportPreview page navigation. run_preview ties it together: it lends the listener, shows the
 * page and waits until the window is hidden. The print button only sets a flag and closes, so the
 * printing itself is left to the caller.
 */
#include "output/preview_window.h"

#include "app/window_placement_ui.h"
#include "output/preview_geometry.h"
#include "output/report_pages.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zelk {

namespace {

QPushButton* picture_button(const QString& text, QStyle::StandardPixmap picture, QWidget* parent) {
    auto* b = new QPushButton(parent->style()->standardIcon(picture), text, parent);
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then close or print
    // the preview.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// --- PreviewPage -------------------------------------------------------------------------------

PreviewPage::PreviewPage(QWidget* parent) : QWidget(parent) {
    setObjectName("page_area");
    // Qt no longer clears the background before a paint, which is why paintEvent fills the area
    // itself when there is no listener.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRect(event->rect());
    if (!listener) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    // This scale has to agree with page_area_size, which sets the widget's size; otherwise the
    // page would be cut off or fall short of its area.
    paint_report_page(*listener, painter, pageno, 96.0 / kUnitsPerInch * factor);
}

void PreviewPage::mousePressEvent(QMouseEvent* event) {
    // Screen coordinates, so that the distance to the release point does not depend on where the
    // page lies in the scroller.
    emit pressed(event->globalPosition().toPoint());
}

void PreviewPage::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->globalPosition().toPoint());
}

void PreviewPage::wheelEvent(QWheelEvent* event) {
    const int turn = event->angleDelta().y();
    // A negative vertical turn is the wheel rolled towards the user; a purely sideways turn sends
    // nothing.
    if (turn != 0) emit wheeled(turn < 0);
    // Accepted so that the scroll area does not scroll on the same turn.
    event->accept();
}

// --- PreviewWindow -----------------------------------------------------------------------------

PreviewWindow::PreviewWindow(const QString& title, bool graph_preview, QSize designed,
                             QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    bar_ = new QHBoxLayout;
    auto* zoom_label = new QLabel("Zoom", this);
    zoom = new QComboBox(this);
    zoom->setObjectName("scale");
    for (const char* entry : kZoomEntries)
        zoom->addItem(QString::fromLatin1(entry));
    zoom->setCurrentText("100%");
    zoom_label->setBuddy(zoom);
    close_button = picture_button("  Close", QStyle::SP_DialogCloseButton, this);
    close_button->setObjectName("close_preview");
    print_button = picture_button("  Print", QStyle::SP_DialogSaveButton, this);
    print_button->setObjectName("print_preview");
    bar_->addWidget(zoom_label);
    bar_->addWidget(zoom);
    bar_->addSpacing(12);
    bar_->addWidget(close_button);
    bar_->addWidget(print_button);
    // The stretch has to stay the last item: reportPreview inserts its widgets just before it.
    bar_->addStretch(1);
    layout->addLayout(bar_);
    scroller_ = new QScrollArea(this);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller_->setAlignment(Qt::AlignCenter);
    scroller_->setBackgroundRole(QPalette::Dark);
    page_ = new PreviewPage;
    // The page is made without a parent; the scroll area takes ownership of it here.
    scroller_->setWidget(page_);
    layout->addWidget(scroller_, 1);

    // textActivated comes only from the user's choice, so the setCurrentText in set_scale does not
    // call back into this.
    connect(zoom, &QComboBox::textActivated, this, [this](const QString& s) {
        set_scale(s);
        show_preview();
    });
    connect(close_button, &QPushButton::clicked, this, &PreviewWindow::close_preview);
    connect(print_button, &QPushButton::clicked, this, &PreviewWindow::print_preview);

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen 768 is assumed, which gives a window 650 high.
    const int screen_height = screen ? screen->geometry().height() : 768;
    resize(preview_window_size(screen_height, graph_preview).value_or(designed));
    // Centred after the resize, since the position depends on the final size.
    centre_on_screen(*this);
}

// The listener is borrowed, not owned. Window and page hold the same pointer, so it must be
// changed through here and stay alive until close_preview clears it.
void PreviewWindow::set_listener(ReportListener* listener) {
    listener_ = listener;
    page_->listener = listener;
}

QString PreviewWindow::scale() const {
    return zoom->currentText();
}

void PreviewWindow::set_scale(const QString& s) {
    // Changes the list's text only; the page takes the new zoom at the next show_preview. Text not
    // in the list is ignored, as the box is not editable.
    zoom->setCurrentText(s);
}

void PreviewWindow::show_preview() {
    // Without a listener the page keeps its last zoom and size, and is painted as empty
    // background.
    if (listener_) {
        page_->factor = zoom_factor(scale());
        page_->resize(page_area_size(listener_->page_size(), page_->factor));
    }
    // Needed after a page change at the same zoom, where the resize changes nothing and causes no
    // repaint.
    page_->update();
    show();
}

void PreviewWindow::close_preview() {
    // Cleared before hiding, so that a later paint cannot reach a listener the caller has since
    // destroyed. Hiding also ends the exec() in run_preview.
    set_listener(nullptr);
    hide();
}

void PreviewWindow::print_preview() {
    print_asked_ = true;
    close_preview();
}

// Escape arrives here; it takes the same way out as the Close button, so the listener is released
// then too.
void PreviewWindow::reject() {
    close_preview();
}

// --- SimplePreview -----------------------------------------------------------------------------

SimplePreview::SimplePreview(QWidget* parent)
    : PreviewWindow("Graph Preview Window", true, QSize(1131, 800), parent) {
    setObjectName("SimplePreview");
    connect(page_area(), &PreviewPage::pressed, this, [this](QPoint at) { xymousefrom = at; });
    connect(page_area(), &PreviewPage::released, this, [this](QPoint at) {
        xymouseto = at;
        QScrollBar* h = scroller()->horizontalScrollBar();
        QScrollBar* v = scroller()->verticalScrollBar();
        // The page moves once, on release. Dragging from x 300 to 250 adds 50 to the horizontal
        // bar, and the bars hold the result within their own range.
        const QPoint origin = panned_origin(QPoint(h->value(), v->value()), xymousefrom, xymouseto);
        h->setValue(origin.x());
        v->setValue(origin.y());
    });
    connect(page_area(), &PreviewPage::wheeled, this, [this](bool towards_user) {
        set_scale(zoom_step(scale(), towards_user));
        show_preview();
    });
}

void SimplePreview::show_preview() {
    // Starts at page 1 each time, also after a zoom step.
    set_pageno(1);
    PreviewWindow::show_preview();
}

// --- reportPreview -----------------------------------------------------------------------------

reportPreview::reportPreview(QWidget* parent)
    : PreviewWindow("Report Preview", false, QSize(850, 850), parent) {
    setObjectName("reportPreview");
    first_button = picture_button("", QStyle::SP_MediaSkipBackward, this);
    previous_button = picture_button("", QStyle::SP_MediaSeekBackward, this);
    next_button = picture_button("", QStyle::SP_MediaSeekForward, this);
    last_button = picture_button("", QStyle::SP_MediaSkipForward, this);
    // The order must be that of PageButton, because the position in this list is cast to the enum
    // in page_button.
    const std::pair<QPushButton*, const char*> names[] = {{first_button, "First Page"},
                                                          {previous_button, "Previous Page"},
                                                          {next_button, "Next Page"},
                                                          {last_button, "Last Page"}};
    int k = 0;
    for (const auto& [b, name] : names) {
        b->setObjectName(QString::fromLatin1(name).remove(' ').toLower());
        b->setAccessibleName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(name));
        bar()->insertWidget(bar()->count() - 1, b);
        const int button = k++;
        connect(b, &QPushButton::clicked, this, [this, button] { page_button(button); });
    }
    auto* page_word = new QLabel("Page", this);
    page_label = new QLabel("1", this);
    page_label->setObjectName("page_label");
    // Wide enough for five-digit numbers, so that the label does not change width while paging.
    page_label->setMinimumWidth(page_label->fontMetrics().horizontalAdvance("00000 of 00000"));
    page_word->setBuddy(page_label);
    bar()->insertWidget(bar()->count() - 1, page_word);
    bar()->insertWidget(bar()->count() - 1, page_label);
    set_scale("100%");
    set_pageno(1);
}

void reportPreview::page_button(int button) {
    // Without a listener there is one page, so that no button can leave page 1.
    const int pages = listenerref() ? listenerref()->page_count() : 1;
    set_pageno(page_after(PageButton(button), pageno(), pages));
    // Qualified because the label member of the same name hides the free function.
    page_label->setText(zelk::page_label(pageno(), pages));
    show_preview();
}

void reportPreview::changeEvent(QEvent* event) {
    PreviewWindow::changeEvent(event);
    // The event comes on losing activation as well as on gaining it; only the gain rewrites the
    // label, from \"3 of 10\" to \"3 / 10\".
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && listenerref())
        page_label->setText(active_page_label(pageno(), listenerref()->page_count()));
}

// Blocks until the window is hidden, so the listener has to live only as long as this call. True
// means the user chose Print and the caller should now print.
bool run_preview(PreviewWindow& window, ReportListener& listener) {
    window.set_listener(&listener);
    window.show_preview();
    window.exec();
    return window.print_asked();
}

} // namespace zelk
