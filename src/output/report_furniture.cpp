/*
 * Supplies the parts that the values and statistics layouts share around their tables.
 * report_header gathers the options' heading lines and the toolbar's report headings into a
 * ReportHeader, and ReportFurniture lays that out inside the margins of a given paper. Measuring
 * and painting the heading run through the same function, with a null painter meaning measure
 * only, so a caller can work out the room for its table before anything is drawn. The layout
 * helpers treat a ReportLayout as a kind of report combined with a paper.
 */
#include "output/report_furniture.h"

#include "app/app.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/tables.h"
#include "logger_model/logger_family.h"
#include "platform/cp1252.h"
#include "setup/logger_words.h"

#include <QFontMetricsF>
#include <QPainter>

namespace zelk {

namespace {

// Doubles lose their decimals, so 12.6 reads "13". Byte arrays are decoded from code page 1252,
// and an invalid variant gives an empty text.
QString text_of(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return app().environment.date_time.datetime_text(v.toDateTime());
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'f', 0);
    if (v.typeId() == QMetaType::QByteArray) return from_cp1252(v.toByteArray()).trimmed();
    return v.toString().trimmed();
}

QString option_text(const char* field) {
    return from_cp1252(option_value(field).toByteArray()).trimmed();
}

QString logger_words(qint64 logtype) {
    Tables* t = shared_tables();
    dbf::Table* types = t ? t->table("logtype") : nullptr;
    // Without the shared tables or their logtype table, the bare number stands in for the words.
    return types ? from_cp1252(logtype_to_longwords(*types, logtype)) : QString::number(logtype);
}

// Draws `text` in `rect` and gives the height it took.
double draw(QPainter* painter, const QRectF& rect, int flags, const QString& text,
            const QFont& font) {
    // Measured from the font alone and not from the painter, so the measuring pass and the
    // painting pass get the same height. An empty text counts as 0 high, which lets unused heading
    // lines close up.
    const QFontMetricsF m(font);
    const QRectF need = m.boundingRect(rect, flags, text);
    if (painter) {
        painter->setFont(font);
        painter->drawText(rect, flags, text);
    }
    return text.isEmpty() ? 0 : need.height();
}

// Lays out (and with a painter paints) the heading of page n from `top`; returns its bottom.
double lay_heading(QPainter* painter, const ReportHeader& h, const QRectF& body, int page) {
    // y runs down the page as each part is placed. Every step must advance it alike with and
    // without a painter, or the measured height would no longer fit the painted heading.
    double y = body.top();
    // Puts the pen back to black, since the text drawn after a rule uses the painter's current
    // pen.
    const auto rule = [&](double at) {
        if (painter) {
            painter->setPen(QPen(QColor(120, 120, 120), 3));
            painter->drawLine(QPointF(body.left(), at), QPointF(body.right(), at));
            painter->setPen(Qt::black);
        }
    };
    // Later pages get a single row: the first heading line, or the dataset's name when that is
    // empty, with the title and dataset on the right.
    if (page > 1) {
        const QFont f = report_font(9, true);
        const double a =
            draw(painter, QRectF(body.left(), y, body.width(), 400), Qt::AlignLeft | Qt::AlignTop,
                 h.line1.isEmpty() ? h.dataset : h.line1, f);
        draw(painter, QRectF(body.left(), y, body.width(), 400), Qt::AlignRight | Qt::AlignTop,
             h.title + " - " + h.dataset, report_font(9));
        // draw gives 0 for an empty left text, so the font's height is the least the row may take.
        // The table then starts 120 units below the row: 40 to the rule and 80 after it.
        y += std::max(a, QFontMetricsF(f).height()) + 40;
        rule(y);
        return y + 80;
    }
    // A long heading line wraps, and y moves on by the wrapped height, pushing down everything
    // below it.
    const int centred = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    y += draw(painter, QRectF(body.left(), y, body.width(), 800), centred, h.line1,
              report_font(14, true));
    y +=
        draw(painter, QRectF(body.left(), y, body.width(), 800), centred, h.line2, report_font(11));
    y +=
        draw(painter, QRectF(body.left(), y, body.width(), 800), centred, h.line3, report_font(11));
    y += 120;
    const QFont title = report_font(12, true);
    const double th = QFontMetricsF(title).height();
    draw(painter, QRectF(body.left(), y, body.width(), th), Qt::AlignLeft | Qt::AlignBottom,
         h.title, title);
    // Shares the title's row; both are aligned to its bottom, so the small print and the larger
    // title end at the same edge.
    draw(painter, QRectF(body.left(), y, body.width(), th), Qt::AlignRight | Qt::AlignBottom,
         h.printed, report_font(8));
    y += th + 40;
    rule(y);
    y += 80;

    // The dataset information in two columns of label and value.
    const QFont label = report_font(8.5, true), value = report_font(8.5);
    const double line = QFontMetricsF(value).height() * 1.25;
    const double half = body.width() / 2;
    const double label_width = 1250;
    const QFontMetricsF value_metrics(value);
    // The 80 units keep a value clear of the next column. On A4 the body is about 6785 wide, so
    // half is 3392 and a value gets about 2062.
    const double value_width = half - label_width - 80;
    // Rounded up, so an odd count puts the extra fact on the left. The 14 facts of a block report
    // split 7 and 7, and fact index 7 starts the right column at row 0. With no facts this is 0,
    // but the loop that divides by it does not run.
    const size_t per_column = (h.facts.size() + 1) / 2;
    for (size_t i = 0; i < h.facts.size(); ++i) {
        const double x = body.left() + (i < per_column ? 0 : half);
        const double at = y + double(i % per_column) * line;
        if (painter) painter->setPen(QColor(70, 70, 70));
        draw(painter, QRectF(x, at, label_width, line), Qt::AlignLeft | Qt::AlignVCenter,
             h.facts[i].first, label);
        if (painter) painter->setPen(Qt::black);
        // Rows have a fixed height and cannot wrap, so a value too long for its column is cut with
        // an ellipsis.
        draw(painter, QRectF(x + label_width, at, value_width, line),
             Qt::AlignLeft | Qt::AlignVCenter,
             value_metrics.elidedText(h.facts[i].second, Qt::ElideRight, value_width), value);
    }
    // The left column is never the shorter one, so its row count sets where the block ends.
    y += double(per_column) * line + 60;
    rule(y);
    return y + 100;
}

} // namespace

const char* layout_name(ReportLayout layout) {
    switch (layout) {
    case ReportLayout::valuesreport:
        return "valuesreport";
    case ReportLayout::valuesreport1:
        return "valuesreport1";
    case ReportLayout::statsreport:
        return "statsreport";
    case ReportLayout::valuesreport_letter:
        return "valuesreport_letter";
    case ReportLayout::valuesreport1_letter:
        return "valuesreport1_letter";
    case ReportLayout::statsreport_letter:
        return "statsreport_letter";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

bool letter_paper(ReportLayout layout) {
    return layout == ReportLayout::valuesreport_letter ||
           layout == ReportLayout::valuesreport1_letter ||
           layout == ReportLayout::statsreport_letter;
}

bool statistics_layout(ReportLayout layout) {
    return layout == ReportLayout::statsreport || layout == ReportLayout::statsreport_letter;
}

bool block_layout(ReportLayout layout) {
    return layout == ReportLayout::valuesreport || layout == ReportLayout::valuesreport_letter;
}

// Keeps the kind of report and changes only the paper: statsreport_letter with a4 true gives
// statsreport. A layout already on the wanted paper comes back unchanged.
ReportLayout on_paper(ReportLayout layout, bool a4) {
    const bool stats = statistics_layout(layout);
    const bool block = block_layout(layout);
    if (a4)
        return stats   ? ReportLayout::statsreport
               : block ? ReportLayout::valuesreport
                       : ReportLayout::valuesreport1;
    return stats   ? ReportLayout::statsreport_letter
           : block ? ReportLayout::valuesreport_letter
                   : ReportLayout::valuesreport1_letter;
}

QSizeF layout_paper(ReportLayout layout) {
    return paper_units(letter_paper(layout) ? QPageSize::Letter : QPageSize::A4,
                       QPageLayout::Portrait);
}

std::vector<ReportColumn> report_columns(const ValReport& v) {
    std::vector<ReportColumn> columns;
    // Counted from 0, so 2 to 6 are the columns 3 to 7. Skipped columns leave no gap in the
    // result, so a position in it need not match the column number in `valreport`.
    for (int c = 2; c < 7; ++c) {
        if (v[0][c] == " " || v[0][c].isEmpty()) continue;
        // The field name stays as bytes, while title and units are decoded for display. Decimals
        // that do not read as a number become 0.
        columns.push_back({from_cp1252(v[0][c]).trimmed(), v[1][c].trimmed(),
                           from_cp1252(v[2][c]).trimmed(), v[3][c].trimmed().toInt()});
    }
    return columns;
}

ReportHeader report_header(const Publics& p, ReportLayout layout) {
    ReportHeader h;
    h.line1 = option_text("reporttxt1");
    h.line2 = option_text("reporttxt2");
    h.line3 = option_text("reporttxt3");
    h.title = statistics_layout(layout) ? "Statistics Report" : "Values Report";
    // The headings are read by position, up to index 17 for a block or statistics report and up to
    // 11 for every sample. Whoever fills them must keep that order.
    const auto& r = p.reportheadings;
    h.dataset = text_of(r[1]);
    h.printed = "Printed " + app().environment.date_time.datetime_text(app().clock().now());
    const qint64 logtype = r[2].toLongLong();
    // A heading that does not convert to a number also gives 0 and so counts as derived, which
    // avoids looking up a logger type.
    const bool derived = logtype == 0 || logtype == kDerivedDatasetType;
    h.facts.push_back({"Dataset", h.dataset});
    h.facts.push_back({"Logger", derived ? QString("Derived dataset") : logger_words(logtype)});
    h.facts.push_back({"Serial number", text_of(r[3])});
    h.facts.push_back({"Trips", text_of(r[4])});
    h.facts.push_back({"Period", from_cp1252(period_to_text(qint64(r[5].toDouble()))).trimmed()});
    h.facts.push_back({"Total samples", text_of(r[10])});
    h.facts.push_back({"First sample", text_of(r[6]) + "  at  " + text_of(r[7])});
    h.facts.push_back({"Last sample", text_of(r[8]) + "  at  " + text_of(r[9])});
    h.facts.push_back({"Total time", text_of(r[11])});
    // This layout has no block, so one line replaces the block's five and the heading holds 10
    // facts instead of 14.
    if (layout == ReportLayout::valuesreport1 || layout == ReportLayout::valuesreport1_letter) {
        h.facts.push_back({"Reported", "Every sample"});
    } else {
        const QString what = statistics_layout(layout) ? "Statistics of" : "Reported";
        // Indexes 12 and 14 are the block's first and last sample numbers, both included: 10 and
        // 14 read "Samples 10 to 14" and make 5 samples in the block below.
        h.facts.push_back({what, "Samples " + text_of(r[12]) + " to " + text_of(r[14])});
        h.facts.push_back({"From", text_of(r[13])});
        h.facts.push_back({"To", text_of(r[15])});
        // Counted from the block's ends: the view's own figure counts the intervals.
        h.facts.push_back(
            {"Samples in block", QString::number(r[14].toLongLong() - r[12].toLongLong() + 1)});
        h.facts.push_back({"Block time", text_of(r[17])});
    }
    return h;
}

ReportFurniture::ReportFurniture(ReportHeader header, QSizeF paper)
    : header_(std::move(header)), paper_(paper) {}

QRectF ReportFurniture::body() const {
    // On A4 portrait, about 7937 by 11225 units, this leaves about 6785 by 10073.
    return QRectF(kReportMargin, kReportMargin, paper_.width() - 2 * kReportMargin,
                  paper_.height() - 2 * kReportMargin);
}

double ReportFurniture::heading_height(int page) const {
    // lay_heading returns a position on the page, so the body's top is taken off to get a height.
    // paint_heading returns the position itself.
    return lay_heading(nullptr, header_, body(), page) - body().top();
}

double ReportFurniture::paint_heading(QPainter& painter, int page) const {
    return lay_heading(&painter, header_, body(), page);
}

double ReportFurniture::footer_height() const {
    // The text's height plus 80 units: 60 above the text, with the rule halfway through them, and
    // 20 below it. A table has to end this far above the bottom of the body.
    return QFontMetricsF(report_font(8)).height() + 80;
}

// `pages` is printed as the total, so the pages must be counted before the first footer is
// painted.
void ReportFurniture::paint_footer(QPainter& painter, int page, int pages) const {
    const QRectF b = body();
    const double top = b.bottom() - footer_height();
    painter.setPen(QPen(QColor(120, 120, 120), 3));
    painter.drawLine(QPointF(b.left(), top + 30), QPointF(b.right(), top + 30));
    painter.setPen(Qt::black);
    const QRectF line(b.left(), top + 60, b.width(), footer_height() - 60);
    const QFont f = report_font(8);
    draw(&painter, line, Qt::AlignLeft | Qt::AlignTop, header_.dataset + "  -  " + header_.title,
         f);
    draw(&painter, line, Qt::AlignRight | Qt::AlignTop,
         "Page " + QString::number(page) + " of " + QString::number(pages), f);
}

} // namespace zelk
