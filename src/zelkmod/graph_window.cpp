/*
 * Shows dataset traces in a plot with a legend, a read-out, zoom and pan, and asks for manual
 * limits in a dialog. The plot area turns mouse positions into window coordinates and passes them
 * to the window, which hands them to its model and then refreshes the screen from it. Switching a
 * channel or choosing a scale redraws the traces, while zoom and pan only copy the model's new
 * state to the labels and plot. Manual limits travel through the application's Publics, and the
 * dataset is the module's shared one, so its filter is cleared with the window.
 */
#include "zelkmod/graph_window.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/window_placement_ui.h"
#include "output/picture_button_widget.h"
#include "zelkmod/small_controls_widget.h"
#include "zelkmod/zelk2_module.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QFrame>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <utility>

namespace zelk {

namespace {

constexpr int kLegendShown = 10;
constexpr int kWindowWidth = 900, kWindowHeight = 600;

QLabel* place_label(QWidget* parent, const QRect& at, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    l->setGeometry(at);
    l->setAlignment(align);
    return l;
}

QToolButton* pan_picture(QWidget* parent, const char* name, QStyle::StandardPixmap icon, int x,
                         int y) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAccessibleName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setGeometry(x, y, 28, 24);
    b->hide();
    return b;
}

} // namespace

// --- top_screen --------------------------------------------------------------------------------

GraphTopScreen::GraphTopScreen(drawgraph& window) : QWidget(&window), window_(window) {
    setObjectName("top_screen");
    // Without tracking, Qt sends moves only while a button is held, and the read-out under a free
    // pointer would stand still.
    setMouseTracking(true);
    // One pixel more each way keeps a line drawn on the plot's right or bottom edge, at x 720 or y
    // 443, inside the widget.
    setGeometry(drawgraph::kPlotLeft, drawgraph::kPlotTop, drawgraph::kPlotWidth + 1,
                drawgraph::kPlotHeight + 1);
}

void GraphTopScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture is in window coordinates, so the plot's corner (80, 13) has to move to this
    // widget's origin.
    painter.translate(-drawgraph::kPlotLeft, -drawgraph::kPlotTop);
    paint_graph(painter, window_.model().picture());
}

void GraphTopScreen::mousePressEvent(QMouseEvent* e) {
    const int x = int(e->position().x()) + drawgraph::kPlotLeft;
    if (e->button() == Qt::LeftButton) window_.band_press(x);
    if (e->button() == Qt::RightButton) window_.full_zoom_out();
}

void GraphTopScreen::mouseMoveEvent(QMouseEvent* e) {
    const int x = int(e->position().x()) + drawgraph::kPlotLeft;
    // A left drag stretches the band and a free pointer feeds the read-out; a drag with only
    // another button does neither.
    if (e->buttons() & Qt::LeftButton)
        window_.band_move(x);
    else if (e->buttons() == Qt::NoButton)
        window_.pointer_moved(x);
}

void GraphTopScreen::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) window_.band_release();
}

void GraphTopScreen::wheelEvent(QWheelEvent* e) {
    // A sideways scroll has no vertical part and would otherwise count as a backward turn.
    if (e->angleDelta().y() == 0) return;
    window_.wheel_turned(e->angleDelta().y() > 0, int(e->position().x()) + drawgraph::kPlotLeft);
}

// --- drawgraph ---------------------------------------------------------------------------------

drawgraph::drawgraph(QWidget* parent) : QWidget(parent, Qt::Window), model_(zelk2().dataset) {
    setObjectName("drawgraph");
    setWindowTitle("Zelk2 Graph");
    // Closing deletes the window, so it has to live on the heap, as open makes it, and a pointer
    // kept by a caller is dead after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kWindowWidth, kWindowHeight);
    setAutoFillBackground(true);

    const QRect plot(kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight);
    // The model has to be open before the rest: the legend loop below takes its channel count and
    // show_span its labels.
    model_.open(plot);
    top_screen = new GraphTopScreen(*this);
    zoomicon = new QFrame(this);
    zoomicon->setObjectName("zoomicon");
    zoomicon->setFrameShape(QFrame::Box);
    zoomicon->setLineWidth(2);
    zoomicon->setStyleSheet("QFrame#zoomicon { border: 2px solid #000080; }");
    zoomicon->setAttribute(Qt::WA_TransparentForMouseEvents);
    zoomicon->hide();

    const int label_h = 18;
    top_label = place_label(this, QRect(4, kPlotTop - 2, kPlotLeft - 8, label_h),
                            Qt::AlignRight | Qt::AlignTop);
    middle_label = place_label(
        this, QRect(4, kPlotTop + kPlotHeight / 2 - label_h / 2, kPlotLeft - 8, label_h),
        Qt::AlignRight | Qt::AlignVCenter);
    bottom_label =
        place_label(this, QRect(4, kPlotTop + kPlotHeight - label_h + 2, kPlotLeft - 8, label_h),
                    Qt::AlignRight | Qt::AlignBottom);
    const int under = kPlotTop + kPlotHeight + 4;
    from_label = place_label(this, QRect(kPlotLeft, under, 200, label_h), Qt::AlignLeft);
    to_label =
        place_label(this, QRect(kPlotLeft + kPlotWidth - 200, under, 200, label_h), Qt::AlignRight);
    readout = place_label(this, QRect(kPlotLeft, under + 22, 460, label_h), Qt::AlignLeft);
    readout->setObjectName("readout");
    readout->setText("Pointer at");

    // Four pictures 28 pixels wide at a pitch of 30 start at x 600, so the last ends at 718, just
    // inside the plot's right edge at 720.
    const int pans_x = kPlotLeft + kPlotWidth - 4 * 30;
    first = pan_picture(this, "first", QStyle::SP_MediaSkipBackward, pans_x, under + 20);
    back = pan_picture(this, "back", QStyle::SP_MediaSeekBackward, pans_x + 30, under + 20);
    forward = pan_picture(this, "forward", QStyle::SP_MediaSeekForward, pans_x + 60, under + 20);
    last = pan_picture(this, "last", QStyle::SP_MediaSkipForward, pans_x + 90, under + 20);
    connect(first, &QToolButton::clicked, this, [this] { pan(PanPicture::First); });
    connect(back, &QToolButton::clicked, this, [this] { pan(PanPicture::Back); });
    connect(forward, &QToolButton::clicked, this, [this] { pan(PanPicture::Forward); });
    connect(last, &QToolButton::clicked, this, [this] { pan(PanPicture::Last); });

    auto* scales = new QWidget(this);
    scales->setGeometry(kPlotLeft, under + 50, 420, 28);
    auto* scale_row = new QHBoxLayout(scales);
    scale_row->setContentsMargins(0, 0, 0, 0);
    auto_scale = new QRadioButton("Auto Scale", scales);
    percentage = new QRadioButton("Percentage", scales);
    manual_scale = new QRadioButton("Manual Scale", scales);
    auto* group = new QButtonGroup(this);
    // The ids are the Zelk2Scale values, which lets the handlers cast an id straight back to a
    // scale.
    group->addButton(auto_scale, int(Zelk2Scale::Auto));
    group->addButton(percentage, int(Zelk2Scale::Percentage));
    group->addButton(manual_scale, int(Zelk2Scale::Manual));
    for (QRadioButton* r : {auto_scale, percentage, manual_scale})
        scale_row->addWidget(r);
    // Checked before the signals are connected, so opening the window neither counts as a choice
    // nor draws.
    auto_scale->setChecked(true);
    // A scale is chosen when it becomes checked (a screen reader checks it without a click)
    // and when the one already checked is clicked again (Manual Scale asks for new limits).
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // An exclusive group also tells of the button that lost its check; only the one gaining it
        // is a choice.
        if (!checked) return;
        toggled_scale_ = id;
        scale_chosen(Zelk2Scale(id)); // may wait in the manual limits dialog
        // The click that checked it, if one did, is told at once; nothing else later.
        QTimer::singleShot(0, this, [this] { toggled_scale_ = -1; });
    });
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        // Clicking Percentage while Auto Scale is on checks it, which leaves its id here, so the
        // click itself is dropped; a second click finds -1 and chooses the scale again.
        if (std::exchange(toggled_scale_, -1) != id) scale_chosen(Zelk2Scale(id));
    });

    preview_print = new lbutt(this);
    preview_print->setObjectName("preview_print");
    preview_print->setText("Preview / Print");
    preview_print->set_picture(app().publics.folder_exe + "preview_print.bmp");
    preview_print->setGeometry(kWindowWidth - 230, kWindowHeight - 60, 120, 44);
    close_button = new lbutt(this);
    close_button->setObjectName("close");
    close_button->setText("Close");
    close_button->set_picture(app().publics.folder_exe + "close.bmp");
    close_button->setGeometry(kWindowWidth - 104, kWindowHeight - 60, 96, 44);
    connect(preview_print, &QPushButton::clicked, this, &drawgraph::print_pressed);
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    capture = new QPushButton("form2jpg", this);
    capture->hide();
    connect(capture, &QPushButton::clicked, this, &drawgraph::form2jpg);

    // One legend item per output channel down the right side; ten show at a time.
    for (int n = 1; n <= model_.outchannels; ++n) {
        auto* item = new graph_button_2(this);
        item->setObjectName("graph_button_2" + QString::number(n));
        item->graphbutton21->outchannel = n;
        item->graphbutton21->trace_colour = zelk2_trace_colour(n);
        item->refresh();
        item->setGeometry(width() - 102, 13 + (n - 1) * 40, 100, 40);
        item->setVisible(n <= kLegendShown);
        connect(item->graphbutton21, &graphbutton2::toggled_channel, this, &drawgraph::toggled);
        legend.push_back(item);
    }
    legend_scroll = new QScrollBar(Qt::Vertical, this);
    legend_scroll->setObjectName("legend_scroll");
    legend_scroll->setGeometry(width() - 122, 13, 16, kLegendShown * 40);
    // With 16 channels the range is 0 to 6; with ten or fewer it is 0 to 0 and the bar stays
    // hidden.
    legend_scroll->setRange(0, std::max(0, model_.outchannels - kLegendShown));
    legend_scroll->setSingleStep(1);
    legend_scroll->setPageStep(1);
    legend_scroll->setVisible(model_.outchannels > kLegendShown);
    connect(legend_scroll, &QScrollBar::valueChanged, this, &drawgraph::legend_scrolled);

    // top_screen was made before the labels and buttons and so lies beneath them. Raising it first
    // and the band frame second leaves the frame on top of the plot.
    top_screen->raise();
    zoomicon->raise();
    show_span();
    // Nothing is drawn until a channel is switched on.
}

drawgraph::~drawgraph() {
    // build_interval_report reads this same dataset, so a filter left behind would outlast the
    // window that set it.
    zelk2().dataset.clear_filter();
}

drawgraph* drawgraph::open(QWidget* parent) {
    auto* w = new drawgraph(parent);
    centre_on_screen(*w);
    w->show();
    return w;
}

void drawgraph::draw_graphs() {
    model_.draw_graphs();
    top_label->setText(model_.top_label);
    middle_label->setText(model_.middle_label);
    bottom_label->setText(model_.bottom_label);
    top_screen->update();
}

// Copies what the model already holds and draws no traces anew, so the model has to be changed
// before the call.
void drawgraph::show_span() {
    from_label->setText(model_.from_label());
    to_label->setText(model_.to_label());
    for (QToolButton* b : {first, back, forward, last})
        b->setVisible(model_.pans_shown);
    top_label->setText(model_.top_label);
    middle_label->setText(model_.middle_label);
    bottom_label->setText(model_.bottom_label);
    top_screen->update();
}

void drawgraph::toggled(int n, bool drawn) {
    model_.set_channel(n, drawn);
    draw_graphs();
}

// v is the scroll position counted in items; legend[i] belongs to channel i + 1, and only its
// vertical place changes.
void drawgraph::legend_scrolled(int v) {
    for (size_t i = 0; i < legend.size(); ++i) {
        const int n = int(i + 1);
        legend[i]->setVisible(Zelk2GraphModel::legend_item_shown(n, v));
        legend[i]->move(legend[i]->x(), Zelk2GraphModel::legend_item_top(n, v));
    }
}

void drawgraph::band_press(int x) {
    banding_ = true;
    band_left_ = x;
    band_width_ = 1;
    zoomicon->setGeometry(band_left_, kPlotTop, band_width_, kPlotHeight);
    zoomicon->show();
}

// Pressed at 200 and dragged to 250, the band is 200 to 250. Dragged on to 150 it keeps its right
// edge and is 150 to 250; back at 180 it is 150 to 180, since the left edge no longer moves right.
void drawgraph::band_move(int x) {
    if (!banding_) return;
    if (x >= band_left_) {
        band_width_ = std::max(1, x - band_left_);
    } else {
        // The leftmost point reached stays the band's left edge.
        band_width_ += band_left_ - x;
        band_left_ = x;
    }
    zoomicon->setGeometry(band_left_, kPlotTop, band_width_, kPlotHeight);
    readout->setText(model_.band_readout(band_left_, band_left_ + band_width_));
}

void drawgraph::band_release() {
    if (!banding_) return;
    banding_ = false;
    zoomicon->hide();
    // A click without a drag arrives here with a width of 1; the model's answer decides whether
    // anything is refreshed.
    if (model_.zoom_band(band_left_, band_width_)) show_span();
}

void drawgraph::pointer_moved(int x) {
    const Zelk2GraphModel::Readout r = model_.readout(x);
    readout->setText(r.text);
    // Hidden items get their value too, so one scrolled into view later is up to date. The loop
    // stops at the shorter list.
    for (size_t i = 0; i < legend.size() && i < r.values.size(); ++i)
        legend[i]->readout->setText(r.values[i]);
}

void drawgraph::wheel_turned(bool forward_turn, int x) {
    if (model_.wheel(forward_turn, x)) show_span();
}

void drawgraph::full_zoom_out() {
    model_.full_zoom_out();
    show_span();
}

void drawgraph::pan(PanPicture p) {
    if (model_.pan(p)) show_span();
}

void drawgraph::scale_chosen(Zelk2Scale scale) {
    model_.scale = scale;
    if (scale == Zelk2Scale::Manual) {
        // Has to come before the dialog is built, since graph_manual copies the limits into its
        // boxes in its constructor. The dialog's result is not looked at: the traces are redrawn
        // with the limits as they then stand, changed or not.
        model_.take_automatic_limits_as_manual();
        graph_manual dialog(this);
        dialog.exec();
    }
    draw_graphs();
}

void drawgraph::print_pressed() {
    const std::vector<bool> flags = model_.leave_graph_arrays();
    QVariantList list;
    for (bool f : flags)
        list << f;
    openers().run("print_graph", {int(model_.scale), list});
}

void drawgraph::form2jpg() {
    // The picture is of the first top-level window titled PREP_GRAPH, not of this one. It is saved
    // in the current directory as graph.jpg, graph.gif and graph.tif, as far as Qt lists a writer
    // for the format.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() != "PREP_GRAPH") continue;
        const QImage picture = w->grab().toImage();
        const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
        for (const char* kind : {"jpg", "gif", "tif"})
            if (formats.contains(kind) || (QByteArray(kind) == "tif" && formats.contains("tiff")))
                picture.save(QDir::current().filePath(QString("graph.") + kind));
        return;
    }
    // No window bears the title: nothing to capture.
}

// --- graph_manual ------------------------------------------------------------------------------

graph_manual::graph_manual(QWidget* parent) : QDialog(parent) {
    setObjectName("graph_manual");
    setWindowTitle("Set Manual Graph Limits");
    setModal(true);
    const Publics& p = app().publics;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    graph_max = new QLineEdit(QString::number(p.graph_manual_max), this);
    graph_min = new QLineEdit(QString::number(p.graph_manual_min), this);
    for (QLineEdit* box : {graph_max, graph_min})
        box->setValidator(new QDoubleValidator(box));
    form->addRow("Graph Max", graph_max);
    form->addRow("Graph Min", graph_min);
    layout->addLayout(form);
    set_limits = new lbutt(this);
    set_limits->setText("Set New Graph Max and Min");
    layout->addWidget(set_limits);
    connect(set_limits, &QPushButton::clicked, this, &graph_manual::set_pressed);
    centre_over(*this, parent);
}

void graph_manual::set_pressed() {
    Publics& p = app().publics;
    // An empty box counts as 0. The span is stored as a figure of its own, so it has to be set
    // along with the limits: 50 and -10 give 60. Closing the dialog without the button leaves all
    // three as they were.
    p.graph_manual_max = graph_max->text().toDouble();
    p.graph_manual_min = graph_min->text().toDouble();
    p.graph_manual_span = p.graph_manual_max - p.graph_manual_min;
    accept();
}

} // namespace zelk
