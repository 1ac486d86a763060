/*
 * Paints one value column as a bar chart with caption, scale and time labels. setup fixes the
 * column and puts up placeholder bars; drawtrend reads the column from the open `trend`, has the
 * drawing worked out and stores it. Painting uses only the stored setup and drawing, and the
 * rectangle methods take their widths from that drawing, so the parts move together when the
 * number of bars changes.
 */
#include "views/trends/trend_tile_widget.h"

#include "views/trends/trend_table.h"

#include <QPainter>

namespace zelk {

namespace {

constexpr int kLeft = 4;
constexpr int kCaptionTop = 2, kCaptionHeight = 16;
constexpr int kPlotTop = 20;
constexpr int kPlotHeight = kTrendBarFullHeight + 4;
// This comes to 122, so a full bar covers rows 22 to 121 inside a plot of rows 20 to 123.
constexpr int kBaseLine = kPlotTop + kTrendBarFullHeight + 2; // bars stand on this line
constexpr int kLabelHeight = 14;
constexpr int kStartBarHeight = 20;

QColor colour_of(const Rgb& c) {
    return QColor(c.red, c.green, c.blue);
}

} // namespace

TrendTile::TrendTile(QWidget* parent) : QWidget(parent) {
    setObjectName("trend");
    setFixedSize(kWidth, kHeight);
    QFont f = font();
    f.setPointSizeF(8);
    setFont(f);
    setup_.colours = {{0, 0, 255}, {255, 255, 255}};
    // Placeholder bars of equal height give the tile its full plot width before a column is drawn.
    drawing_.bar_height.assign(kTrendBars, kStartBarHeight);
    drawing_.plot_width = kTrendBarWidth * kTrendBars + 2;
}

void TrendTile::setup(const TrendTileSetup& setup) {
    setup_ = setup;
    setToolTip(QString::fromLatin1(setup.caption));
    // Dropping the earlier drawing leaves the scale and time texts empty until the next one is
    // shown.
    drawing_ = TrendTileDrawing{};
    drawing_.bar_height.assign(kTrendBars, kStartBarHeight);
    drawing_.plot_width = kTrendBarWidth * kTrendBars + 2;
    update();
}

// Needs `trend` open; without it the column is empty and the tile says "No Data" beside a plot 2
// pixels wide.
void TrendTile::drawtrend(TrendPeriod period) {
    const std::vector<double> bins = trend_column_values(setup_.fieldnumber);
    show_drawing(draw_trend_tile(bins, setup_.decimalplace, setup_.units, period));
}

void TrendTile::show_drawing(const TrendTileDrawing& drawing) {
    drawing_ = drawing;
    update();
}

QRect TrendTile::caption_rect() const {
    return QRect(kLeft, kCaptionTop, drawing_.plot_width, kCaptionHeight);
}

QRect TrendTile::plot_rect() const {
    return QRect(kLeft, kPlotTop, drawing_.plot_width, kPlotHeight);
}

QRect TrendTile::bar_rect(int k) const {
    if (k < 1 || k > int(drawing_.bar_height.size())) return {};
    const int h = drawing_.bar_height[size_t(k - 1)];
    if (h <= 0) return {};
    // Bar 1 begins one pixel inside the plot, and bar 3 at x = 4 + 1 + 10 = 15; the height is
    // measured upward from the base line.
    return QRect(kLeft + 1 + kTrendBarWidth * (k - 1), kBaseLine - h, kTrendBarWidth, h);
}

QRect TrendTile::right_label_rect() const {
    const QRect plot = plot_rect();
    const int w = fontMetrics().horizontalAdvance(QString::fromLatin1(drawing_.right_label));
    // QRect's right() is its last pixel column, hence the + 1: the label ends 2 pixels before the
    // plot does.
    return QRect(plot.right() - 2 - w + 1, plot.bottom() + 2, w, kLabelHeight);
}

void TrendTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect plot = plot_rect();
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect caption = caption_rect();
    p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(QString::fromLatin1(setup_.caption), Qt::ElideRight,
                                          caption.width()));
    p.setFont(font());

    // The background goes first, as the bars are painted over it.
    p.fillRect(plot, colour_of(setup_.colours.background));
    for (int k = 1; k <= int(drawing_.bar_height.size()); ++k) {
        const QRect bar = bar_rect(k);
        if (!bar.isEmpty()) p.fillRect(bar, colour_of(setup_.colours.bar));
    }

    // The scale beside the plot: top at the scale's top, middle half way, bottom on the base.
    const int x = plot.right() + 5;
    // With 31 bars the plot ends at 160, so x is 165 and 79 pixels remain for the texts.
    const int w = width() - x - 1;
    const int top = kBaseLine - kTrendBarFullHeight;
    // Here y is the middle of the text, so each one is centred on its scale level.
    const auto scale = [&](int y, const QByteArray& text) {
        p.drawText(QRect(x, y - kLabelHeight / 2, w, kLabelHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text));
    };
    scale(top, drawing_.scale_top);
    scale(top + kTrendBarFullHeight / 2, drawing_.scale_middle);
    scale(kBaseLine, drawing_.scale_bottom);

    const int label_top = plot.bottom() + 2;
    p.drawText(QRect(plot.left(), label_top, plot.width(), kLabelHeight),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(drawing_.left_label));
    p.drawText(right_label_rect(), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromLatin1(drawing_.right_label));
}

} // namespace zelk
