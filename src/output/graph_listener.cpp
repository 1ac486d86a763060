/*
 * Lays out the one-page graph printout and paints it, for the preview or for the printer. The
 * constructor places the legend first, because its number of rows decides how tall the box can be;
 * painting then works from that fixed box. The reduced traces are worked out at the first painting
 * and kept for later ones. The page is painted in layers: frame, traces, headings, divisions,
 * legend, and the frame once more. Text goes through prntxt, which takes its size from
 * nlegendfontsize, so that member must be set before each change of text size.
 */
#include "output/graph_listener.h"

#include "views/graph/graph_trace.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// Distances are in page units of 960 to the inch, so 480 is half an inch.
constexpr double kMargin = 480;       // half an inch round the page
constexpr double kBoxLeft = 1250;     // room for the value labels
constexpr double kBoxTop = 900;       // room for the heading and the dataset line
constexpr double kRightRoom = 980;    // the last time label and "End of data"
constexpr double kLegendBelow = 1100; // the legend's first row below the box
constexpr double kLegendRowStep = 220;
constexpr double kLegendStep = 1600; // between two entries of a row
constexpr double kLegendTextHeight = 140;

QFont font_of(const QString& family, double points) {
    QFont f = report_font(points);
    f.setFamily(family);
    return f;
}

// On the percent scale the values are shares of full scale, so the channel's own units are left
// out.
QString legend_text(const PrintedChannel& c, GraphScaleType scale) {
    if (scale == GraphScaleType::Percent) return c.name + " %FS";
    return c.name + " " + c.units;
}

} // namespace

// The lowest byte is red on the way in but blue on the way out, so the two change places: 255 with
// the default alpha becomes 0xFFFF0000, opaque red.
quint32 CreateColor(qint64 tnrgb, int tnalpha) {
    const quint32 red = quint32(tnrgb & 0xFF);
    const quint32 green = quint32((tnrgb >> 8) & 0xFF);
    const quint32 blue = quint32((tnrgb >> 16) & 0xFF);
    return (quint32(tnalpha & 0xFF) << 24) | (red << 16) | (green << 8) | blue;
}

QRect graph_box(QSizeF page, int legend_rows) {
    // A graph without channels still reserves one legend row. Each further row takes 220 units
    // from the height of the box, down to the lower limit of 1000.
    const int rows = std::max(1, legend_rows);
    const double width = page.width() - kBoxLeft - kRightRoom;
    const double bottom =
        page.height() - kMargin - kLegendTextHeight - kLegendBelow - (rows - 1) * kLegendRowStep;
    const double height = std::max(1000.0, bottom - kBoxTop);
    return QRect(int(kBoxLeft), int(kBoxTop), int(width), int(height));
}

GraphListener::GraphListener(GraphPrintout printout, bool printer)
    : printout_(std::move(printout)), printer_(printer) {
    // This must read printout_, as the parameter has been moved from by now. The places and the
    // box are measured here, once, with the font name the object starts with.
    lay_out_legend();
}

QSizeF GraphListener::page_size() const {
    return paper_units(QPageSize::A4, QPageLayout::Landscape);
}

void GraphListener::lay_out_legend() {
    // The entries stand 1600 units apart; one too long for its place takes the next one too,
    // and a row that reaches the page's right margin goes on in the row below.
    const QFontMetricsF metrics(font_of(clegendfontname, 10));
    const double start = kBoxLeft - 250;
    const double end = page_size().width() - kMargin;
    struct Placed {
        int row;
        double x;
    };
    std::vector<Placed> places;
    int row = 0;
    double x = start;
    for (const PrintedChannel& c : printout_.channels) {
        const double w = metrics.horizontalAdvance(legend_text(c, printout_.scale_type));
        // The 100 units keep a gap to the next entry: a text 900 wide takes one place, one 1550
        // wide takes (1550 + 100) / 1600 rounded up, two places.
        const double taken = std::max(1.0, std::ceil((w + 100) / kLegendStep));
        // The first entry of a row is placed even when it is too long for the page; otherwise it
        // would leave an empty row behind and fit no better in the next.
        if (x > start && x + w > end) {
            ++row;
            x = start;
        }
        places.push_back({row, x});
        x += taken * kLegendStep;
    }
    // The box needs the final row count, and the height of the entries needs the box, so the
    // vertical positions are filled in by a second pass.
    box_ = graph_box(page_size(), row + 1);
    legend_.clear();
    for (size_t i = 0; i < places.size(); ++i) {
        const PrintedChannel& c = printout_.channels[i];
        // Top plus height is used because QRect::bottom() is one less than that sum.
        const double y = box_.top() + box_.height() + kLegendBelow + places[i].row * kLegendRowStep;
        legend_.push_back({legend_text(c, printout_.scale_type), {places[i].x, y}, c.colour});
    }
}

// The printout does not change after construction, so the kept picture needs no renewal. The
// reference is valid as long as the listener lives.
const GraphPicture& GraphListener::picture() {
    if (picture_) return *picture_;
    GraphPicture p;
    p.geometry.box_left = box_.left();
    p.geometry.box_top = box_.top();
    p.geometry.box_width = box_.width();
    p.geometry.box_height = box_.height();
    const GraphPrintout& g = printout_;
    for (const PrintedChannel& c : g.channels) {
        TraceMapping m;
        m.left = box_.left();
        m.top = box_.top();
        m.width = box_.width();
        m.height = box_.height();
        m.first_sample = g.first_key;
        m.last_sample = g.last_key;
        // Each channel is mapped with its own low and high, while the sample range is shared, so
        // the traces line up in time.
        m.low = c.low;
        m.high = c.high;
        m.clamp = true;
        // The shorter of the two arrays sets the limit, so a channel with fewer values than keys
        // is not read past its end.
        const TraceRows rows{g.keys, c.values, 0, std::min(g.keys.size(), c.values.size()), 0};
        // Three pixels of a printer at 600 dots to the inch; one pixel on the screen.
        p.traces.push_back({c.row, c.colour, reduced_trace(rows, m), printer_ ? 5.0 : 0.0});
    }
    picture_ = std::move(p);
    return *picture_;
}

// The printer's width is in page units and scales with the page. The screen pen is cosmetic, so it
// keeps its width in pixels at every zoom.
QPen GraphListener::pen(const QColor& colour, double screen_pixels, double paper_units) const {
    if (printer_) return QPen(colour, paper_units, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    QPen p(colour, screen_pixels, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setCosmetic(true);
    return p;
}

void GraphListener::prntxt(QPainter& painter, const QString& text, double xpos, double ypos) const {
    const QFont font = font_of(clegendfontname, nlegendfontsize);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(CreateColor(0)));
    // drawText takes the baseline, so the ascent is added to make ypos the top of the text.
    painter.drawText(QPointF(xpos, ypos + QFontMetricsF(font).ascent()), text);
}

void GraphListener::output_page(QPainter& painter, int page) {
    // There is just the one page; a request for another paints nothing.
    if (page != 1) return;
    const GraphPrintout& g = printout_;
    const double L = box_.left(), T = box_.top(), W = box_.width(), H = box_.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, printer_);
    painter.setBrush(Qt::NoBrush);

    // Frame, then the channel lines.
    if (printer_) {
        painter.setPen(pen(QColor(64, 64, 64), 3, 5));
        painter.drawRect(QRectF(L, T, W, H));
    } else {
        painter.setPen(pen(Qt::black, 2, 3));
        painter.drawRect(QRectF(L, T - 2, W, H + 2));
    }
    paint_traces(painter, picture());

    // Heading and dataset line.
    nlegendfontsize = 14;
    const QString heading = g.heading.trimmed();
    const double heading_width =
        QFontMetricsF(font_of(clegendfontname, 14)).horizontalAdvance(heading);
    prntxt(painter, heading, L + W / 2 - heading_width / 2, T - 500);
    // Back to 10 before anything else is written: the dataset line, the division labels and the
    // legend are measured at 10 points.
    nlegendfontsize = 10;
    if (g.show_dataset_info) {
        prntxt(painter, g.logger_line.trimmed(), L, T - 200);
        const double w =
            QFontMetricsF(font_of(clegendfontname, 10)).horizontalAdvance(g.dataset_line);
        prntxt(painter, g.dataset_line, L + W - w, T - 200);
    }

    // Drawn after the traces, so the blue lines lie on top of them.
    draw_divisions(painter);

    // Legend.
    const QFontMetricsF metrics(font_of(clegendfontname, 10));
    for (const LegendEntry& e : legend_) {
        prntxt(painter, e.text, e.at.x(), e.at.y());
        // The underline carries the channel's colour and is what ties the black legend text to its
        // trace.
        const double under = e.at.y() + metrics.height();
        painter.setPen(pen(e.colour, 1, 6));
        painter.drawLine(QPointF(e.at.x(), under),
                         QPointF(e.at.x() + metrics.horizontalAdvance(e.text), under));
    }

    // Frame again, over the lines' ends.
    painter.setPen(pen(Qt::black, 2, 3));
    painter.drawRect(printer_ ? QRectF(L, T, W, H) : QRectF(L, T - 10, W, H + 10));
    painter.restore();
}

void GraphListener::draw_divisions(QPainter& painter) {
    const GraphPrintout& g = printout_;
    const double L = box_.left(), T = box_.top(), W = box_.width(), H = box_.height();
    const QPen blue = pen(QColor(0, 0, 255), 1, 2);
    const QFontMetricsF metrics(font_of(clegendfontname, 10));

    // Time divisions and the ends of the time axis.
    if (g.has_times) {
        const TimeDivisions x = calc_x_divisions_for_graph(g.min_msecs, g.max_msecs, g.format);
        const double span = double(g.max_msecs - g.min_msecs);
        for (const TimeDivision& d : x.rows) {
            // The share of the width at which the division stands: 6 hours into a 24-hour range
            // gives 0.25.
            const double p = span > 0 ? double(d.msecs - g.min_msecs) / span : 0;
            painter.setPen(blue);
            painter.drawLine(QPointF(L + W * p, T), QPointF(L + W * p, T + H));
            prntxt(painter, d.line1, L - 200 + W * p, T + H + 100);
            prntxt(painter, d.line2, L - 200 + W * p, T + H + 250);
        }
        const QDateTime first = QDateTime::fromMSecsSinceEpoch(g.min_msecs, Qt::UTC);
        const QDateTime last = QDateTime::fromMSecsSinceEpoch(g.max_msecs, Qt::UTC);
        // The end labels start 400 units below the box, under the two label lines at 100 and 250,
        // and their last line at 700 stays above the legend at 1100.
        prntxt(painter, "Start of data", L - 250, T + H + 400);
        prntxt(painter, g.format.time_text(first.time()), L - 250, T + H + 550);
        prntxt(painter, g.format.date_text(first.date()), L - 250, T + H + 700);
        prntxt(painter, "End of data", L + W - 400, T + H + 400);
        prntxt(painter, g.format.time_text(last.time()), L + W - 400, T + H + 550);
        prntxt(painter, g.format.date_text(last.date()), L + W - 400, T + H + 700);
        prntxt(painter, "Time Div = " + QString::fromLatin1(x.div_name),
               L + std::floor(W / 2) - 400, T + H + 550);
    }

    // Value divisions, and the axis' end labels where they keep clear of them.
    const ValueDivisions y = calc_y_divisions_for_graph(g.min_chx, g.max_chx, g.yspan);
    const double range = g.max_chx - g.min_chx;
    std::optional<double> lowest_label, highest_label;
    for (const ValueDivision& d : y.rows) {
        // Page coordinates grow downwards, so the share is turned over: 2 in a range of 0 to 10
        // gives q = 0.8, a line four fifths of the way down.
        const double q = range != 0 ? 1 - (d.value - g.min_chx) / range : 0;
        const double at = T + H * q;
        painter.setPen(blue);
        painter.drawLine(QPointF(L, at), QPointF(L + W, at));
        const QString label =
            d.label + (!printer_ && g.scale_type == GraphScaleType::Percent ? "%" : "");
        prntxt(painter, label, L - metrics.horizontalAdvance(label), at - 80);
        // The rows come lowest first, so the first label is the lowest and the last one assigned
        // is the highest.
        if (!lowest_label) lowest_label = at - 80;
        highest_label = at - 80;
    }
    // The ends of the range need not be round, so they get one decimal more than the divisions.
    const QString top = str_number(g.max_chx, 10, y.dec_places + 1);
    const QString bottom = str_number(g.min_chx, 10, y.dec_places + 1);
    const double h = metrics.height();
    // The top label is drawn when its lower edge ends above the highest division label. For 0 to
    // 10 by 2 the division at 10 already stands there, so it is left out. Without divisions both
    // end labels are drawn.
    if (!highest_label || T - 80 + h < *highest_label)
        prntxt(painter, top, L - metrics.horizontalAdvance(top), T - 80);
    if (!lowest_label || T + H - 80 - h > *lowest_label)
        prntxt(painter, bottom, L - metrics.horizontalAdvance(bottom), T + H - 80);
}

} // namespace zelk
