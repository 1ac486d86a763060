/*
 * Lays out tables of report values and paints them one page at a time. The make factories open the
 * table, match each channel to a field and then call lay_out, which fixes the column places and
 * the number of rows per page. From then on output_page works out which rows belong to a page and
 * asks the derived class for their texts through row_texts. The values report fetches its rows
 * through rows_ as they are painted, while the statistics report holds its texts in memory from
 * the start.
 */
#include "output/value_reports.h"

#include "app/app.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "views/statistics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelk {

namespace {

// Left free on both sides of a cell's text.
constexpr double kCellPad = 60;
constexpr double kHeadingGap = 15; // between the headings of neighbouring columns
// Keeps a report with few channels from stretching its columns across the whole body.
constexpr double kWidestChannel = 1600;
// The heading band has room for this many title lines and one more for the units.
constexpr int kTitleLines = 3;

QFont heading_font() {
    return report_font(8, true);
}
QFont cell_font() {
    return report_font(8.5);
}

} // namespace

QString report_value_text(double value, int decimals) {
    // NaN compares unequal to everything, itself included, so it needs its own test before the
    // comparison.
    if (std::isnan(value)) return {};
    if (value == kNoDataValue) return QStringLiteral("No Data");
    return QString::fromLatin1(fixed_text(value, decimals));
}

// QTextLayout does the breaking, and starts records where each line begins in text so that surplus
// lines can be joined again. A heading that needs five lines when three are allowed keeps its
// first two; everything from starts[2] on becomes the third, cut with an ellipsis. With lines at 0
// or below there is no limit.
QStringList heading_lines(const QString& heading, const QFont& font, double width, int lines,
                          QPaintDevice* device) {
    // A break may follow the ":" of "Air Temperature°:PNT" as it may a blank.
    constexpr QChar kBreakHere(0x200B);
    QString text = heading;
    // The zero-width space offers a break without showing; it is taken out again at the end.
    text.replace(QLatin1Char(':'), QStringLiteral(":") + kBreakHere);
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    std::vector<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.push_back(line.textStart());
        out << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (out.size() > lines && lines > 0) {
        const QString rest = text.mid(starts[size_t(lines - 1)]);
        out = out.mid(0, lines - 1);
        // Measured on the same device as the layout, or the shortened line could come out wider
        // than the column.
        const QFontMetricsF m = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
        out << m.elidedText(rest, Qt::ElideRight, width);
    }
    // Trimming also drops the blank that stays at the end of a line broken between words.
    for (QString& l : out)
        l = l.remove(kBreakHere).trimmed();
    return out;
}

// --- TableReport -------------------------------------------------------------------------------

TableReport::TableReport(ReportLayout layout, ReportHeader header,
                         std::vector<ReportColumn> columns)
    : layout_(layout), furniture_(std::move(header), layout_paper(layout)),
      columns_(std::move(columns)) {}

// Has to run before page_count, which relies on the row capacities set here. It calls the pure
// virtual fixed_columns, so the base constructor cannot do this; the factories call it on the
// finished object.
void TableReport::lay_out() {
    fixed_ = fixed_columns();
    const QRectF body = furniture_.body();
    places_ = {};
    double x = body.left();
    for (const Fixed& f : fixed_) {
        places_.left.push_back(x);
        places_.width.push_back(f.width);
        x += f.width;
    }
    const double rest = body.right() - x;
    // The channels share what the fixed columns leave over. With 6000 left, five channels get 1200
    // each, while two would get 3000 and are held to 1600. No channels gives 0 and avoids dividing
    // by zero.
    const double each =
        columns_.empty() ? 0 : std::min(kWidestChannel, rest / double(columns_.size()));
    for (size_t k = 0; k < columns_.size(); ++k) {
        places_.left.push_back(x);
        places_.width.push_back(each);
        x += each;
    }
    row_height_ = QFontMetricsF(cell_font()).height() * 1.4;
    const double bottom = body.bottom() - furniture_.footer_height() - 40;
    // Counts the whole rows between the column headings and the footer. The minimum of one keeps
    // page_count from dividing by zero, even on paper too small for a row.
    const auto rows_below = [&](int page) {
        const double top = body.top() + furniture_.heading_height(page) + column_heading_height();
        return std::max<qint64>(1, qint64((bottom - top) / row_height_));
    };
    // The heading height depends on the page, so page 1 has its own capacity and page 2 stands for
    // all later ones.
    first_page_rows_ = rows_below(1);
    page_rows_ = rows_below(2);
    laid_out_ = true;
}

int TableReport::page_count() {
    const qint64 rows = row_count();
    // A report without rows still has one page, which carries the message painted by output_page.
    if (rows <= first_page_rows_) return 1;
    // Rounds the rows after page 1 up to full pages. With 40 rows on the first page, 45 on later
    // ones and 100 in all, 1 + (60 + 44) / 45 gives 3.
    return int(1 + (rows - first_page_rows_ + page_rows_ - 1) / page_rows_);
}

qint64 TableReport::first_row_of(int page) const {
    // With the same 40 and 45, page 3 starts at row 40 + 45 = 85, counted from 0.
    return page <= 1 ? 0 : first_page_rows_ + qint64(page - 2) * page_rows_;
}

qint64 TableReport::rows_on(int page) const {
    const qint64 first = first_row_of(page);
    const qint64 n = page <= 1 ? first_page_rows_ : page_rows_;
    // The last page gets what remains, 100 - 85 = 15 in that example; a page past the end gets 0
    // instead of a negative count.
    return std::clamp<qint64>(row_count() - first, 0, n);
}

double TableReport::column_heading_height() const {
    const QFontMetricsF m(heading_font());
    // The extra 80 is shared out in paint_column_headings: 20 above the titles, 20 between the
    // units and the rule, and 40 below the rule.
    return m.height() * (kTitleLines + 1) + 80;
}

void TableReport::paint_column_headings(QPainter& painter, double top) const {
    const QFont bold = heading_font();
    const QFontMetricsF m(bold);
    const double titles = m.height() * kTitleLines;
    const double height = column_heading_height();
    // front() needs at least one column, which holds because both reports return fixed columns.
    painter.fillRect(QRectF(places_.left.front(), top, furniture_.body().width(), height - 40),
                     QColor(232, 236, 242));
    painter.setFont(bold);
    for (size_t k = 0; k < places_.left.size(); ++k) {
        const QRectF title(places_.left[k] + kCellPad, top + 20, places_.width[k] - 2 * kCellPad,
                           titles);
        const bool fixed = k < fixed_.size();
        // places_ lists the fixed columns first, so channel indices are shifted: with two fixed
        // columns, k = 3 is columns_[1].
        const ReportColumn* c = fixed ? nullptr : &columns_[k - fixed_.size()];
        const int across = fixed && !fixed_[k].right ? Qt::AlignLeft : Qt::AlignRight;
        // Set again for each column, because painting the units switches to the plain font.
        painter.setFont(bold);
        // The heading's lines, lowest at the bottom, each within its column: aligned with the
        // cells below, they may take the cells' padding on the other side.
        QRectF room = title;
        // In a column 1200 wide the title rectangle is 1080 wide, and taking the left padding down
        // to the gap makes it 1125. The right edge stays in line with the cells.
        if (across == Qt::AlignRight)
            room.setLeft(places_.left[k] + kHeadingGap);
        else
            room.setRight(places_.left[k] + places_.width[k] - kHeadingGap);
        const QStringList lines = heading_lines(fixed ? fixed_[k].heading : c->title, bold,
                                                room.width(), kTitleLines, painter.device());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Stacks the lines upwards from the units: of two lines, the second ends at the bottom
            // of the room and the first one line height higher.
            const double bottom = room.bottom() - double(lines.size() - 1 - i) * m.height();
            painter.drawText(QRectF(room.left(), bottom - m.height(), room.width(), m.height()),
                             across | Qt::AlignVCenter, lines[i]);
        }
        if (c && !c->units.isEmpty()) {
            painter.setFont(report_font(8));
            painter.drawText(QRectF(title.left(), title.bottom(), title.width(), m.height()),
                             Qt::AlignRight | Qt::AlignTop, "(" + c->units + ")");
        }
    }
    painter.setPen(QPen(QColor(90, 90, 90), 3));
    const double rule = top + height - 40;
    painter.drawLine(QPointF(furniture_.body().left(), rule),
                     QPointF(furniture_.body().right(), rule));
    // The cells painted next use the painter's current pen, so the grey of the rule must not stay
    // set.
    painter.setPen(Qt::black);
}

void TableReport::output_page(QPainter& painter, int page) {
    if (!laid_out_) lay_out();
    const int pages = page_count();
    // A page out of range paints nothing at all.
    if (page < 1 || page > pages) return;
    double y = furniture_.paint_heading(painter, page);
    paint_column_headings(painter, y);
    y += column_heading_height();
    const qint64 first = first_row_of(page);
    const qint64 n = rows_on(page);
    if (row_count() == 0) {
        painter.setFont(cell_font());
        painter.drawText(
            QRectF(furniture_.body().left(), y, furniture_.body().width(), row_height_),
            Qt::AlignLeft | Qt::AlignVCenter, "No samples to report");
    }
    painter.setFont(cell_font());
    for (qint64 i = 0; i < n; ++i) {
        const double top = y + double(i) * row_height_;
        // Counted from the top of the page, so each page begins with an unshaded row.
        if (i % 2 == 1)
            painter.fillRect(
                QRectF(furniture_.body().left(), top, furniture_.body().width(), row_height_),
                QColor(244, 244, 244));
        const std::vector<QString> texts = row_texts(first + i);
        // Stops at the shorter of the two lists, so a row with too many or too few texts stays
        // within places_.
        for (size_t k = 0; k < texts.size() && k < places_.left.size(); ++k) {
            const bool right = k >= fixed_.size() || fixed_[k].right;
            painter.drawText(QRectF(places_.left[k] + kCellPad, top,
                                    places_.width[k] - 2 * kCellPad, row_height_),
                             (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts[k]);
        }
    }
    furniture_.paint_footer(painter, page, pages);
}

// --- ValuesReport ------------------------------------------------------------------------------

std::unique_ptr<ValuesReport> ValuesReport::make(ReportLayout layout, ReportHeader header,
                                                 std::vector<ReportColumn> columns,
                                                 const QString& path,
                                                 std::optional<SampleSpan> span, QString* why) {
    const auto fail = [why](const QString& text) {
        if (why) *why = text;
        return nullptr;
    };
    QList<int> fields;
    {
        // Opened here to find the fields and, with a span, to pick the rows; the cell values are
        // read later through rows_.
        dbf::Table table;
        if (!table.open(path, dbf::OpenMode::ReadOnly)) return fail(table.error());
        for (const ReportColumn& c : columns) {
            const int f = table.field_index(c.field);
            if (f < 0)
                return fail("The table " + path + " has no column " + QString::fromLatin1(c.field));
            // Kept in the order of columns, so that value k of a row belongs to columns()[k].
            fields << f;
        }
        // The block: the rows whose Sample lies in it, both ends included, in table order.
        if (span) {
            std::vector<qint64> picked;
            qint64 row = 0;
            for (double s : table.column_numbers(0, 0.0)) {
                // Counted before the test, which makes the picked rows 1-based. Samples 10, 11,
                // 12, 13 with the span 11 to 12 give rows 2 and 3.
                ++row;
                // Rounded rather than truncated, so a number stored as a double just below 12
                // still counts as 12.
                const qint64 sample = qint64(std::llround(s));
                if (sample >= span->first && sample <= span->last) picked.push_back(row);
            }
            auto r = std::unique_ptr<ValuesReport>(
                new ValuesReport(layout, std::move(header), std::move(columns)));
            r->picked_ = std::move(picked);
            if (!r->rows_.open(path, fields, why)) return nullptr;
            // A span that matches nothing is no failure: the report has 0 rows and says so on its
            // page.
            r->count_ = qint64(r->picked_->size());
            r->lay_out();
            return r;
        }
    }
    auto r = std::unique_ptr<ValuesReport>(
        new ValuesReport(layout, std::move(header), std::move(columns)));
    if (!r->rows_.open(path, fields, why)) return nullptr;
    r->count_ = r->rows_.count();
    r->lay_out();
    return r;
}

qint64 ValuesReport::row_count() const {
    return count_;
}

std::vector<TableReport::Fixed> ValuesReport::fixed_columns() const {
    const QFontMetricsF m(cell_font());
    // Widths are measured from specimen texts instead of the data, so no row has to be read to lay
    // out the table.
    const double time = m.horizontalAdvance("00/00/0000 00:00:00 AM") + 2 * kCellPad;
    const double sample = std::max(m.horizontalAdvance("00000000"),
                                   QFontMetricsF(heading_font()).horizontalAdvance("Samples")) +
                          2 * kCellPad;
    return {{"Samples", sample, true}, {"Date Time", time, false}};
}

std::vector<QString> ValuesReport::row_texts(qint64 index) {
    // Turns the 0-based report index into a 1-based table row. With rows 2 and 3 picked, index 0
    // is row 2; without a span it is row 1.
    const qint64 row = picked_ ? (*picked_)[size_t(index)] : index + 1;
    std::vector<QString> t;
    t.reserve(2 + columns().size());
    t.push_back(QString::number(rows_.sample(row)));
    t.push_back(app().environment.date_time.datetime_text(rows_.datetime(row)));
    for (size_t k = 0; k < columns().size(); ++k)
        t.push_back(report_value_text(rows_.value(row, int(k)), columns()[k].decimals));
    return t;
}

// --- StatsReport -------------------------------------------------------------------------------

std::unique_ptr<StatsReport> StatsReport::make(ReportLayout layout, ReportHeader header,
                                               std::vector<ReportColumn> columns,
                                               const QString& path, QString* why) {
    dbf::Table table;
    if (!table.open(path, dbf::OpenMode::ReadOnly)) {
        if (why) *why = table.error();
        return nullptr;
    }
    const int type = table.field_index("Type");
    QList<int> fields;
    for (const ReportColumn& c : columns) {
        const int f = table.field_index(c.field);
        if (f < 0 || type < 0) {
            if (why)
                *why = "The statistics table " + path + " has no column " +
                       QString::fromLatin1(type < 0 ? QByteArray("Type") : c.field);
            return nullptr;
        }
        fields << f;
    }
    auto r = std::unique_ptr<StatsReport>(
        new StatsReport(layout, std::move(header), std::move(columns)));
    // labels_ and cells_ gain one entry per record, so one index serves both. Everything is copied
    // here, and the table is no longer needed after make returns.
    table.scan([&](const dbf::RecordView& rec) {
        // Not trimmed, unlike the cells, so blanks leading a label remain as its indent.
        r->labels_.push_back(from_cp1252(rec.value(type).text()));
        std::vector<QString> cells;
        for (int f : fields)
            cells.push_back(from_cp1252(rec.value(f).text()).trimmed());
        r->cells_.push_back(std::move(cells));
        return true;
    });
    r->lay_out();
    return r;
}

std::vector<TableReport::Fixed> StatsReport::fixed_columns() const {
    const QFontMetricsF m(cell_font());
    // Measured with a label's indent included, plus 200 of slack beyond the padding.
    return {{"Statistic", m.horizontalAdvance("    Samples Outside") + 2 * kCellPad + 200, false}};
}

std::vector<QString> StatsReport::row_texts(qint64 row) {
    std::vector<QString> t{labels_[size_t(row)]};
    for (const QString& c : cells_[size_t(row)])
        t.push_back(c);
    return t;
}

} // namespace zelk
