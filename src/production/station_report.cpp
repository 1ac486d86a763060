/*
 * Turns the records of a table into a paged A4 list with a title, column headings and one line per
 * record. The constructor copies the wanted records as text, so counting and drawing pages no
 * longer touch the table. page_count and output_page work out the rows per page with the same
 * formula and have to stay in step. The functions at the end supply the title, columns and filter
 * of each report.
 */
#include "production/station_report.h"

#include "platform/clock.h"
#include "platform/dbf/table.h"
#include "production/table_browse.h"

#include <QPainter>

namespace zelk {

namespace {

constexpr double kMargin = 480; // half an inch
// In the same units as the margin, 960 to the inch, so a line is a little over a fifth of an inch
// high.
constexpr double kLine = 200;
// Has to match the lines output_page moves down before the first row: two for the title, one for
// the headings and one for the rule.
constexpr double kHeadingLines = 4;

// A4 is about 11225 units high; less two margins and four heading lines about 9465 remain, which
// is room for 47 rows.
double body_height(const QSizeF& paper) {
    return paper.height() - 2 * kMargin - kHeadingLines * kLine;
}

} // namespace

StationReport::StationReport(QString title, dbf::Table& table, QList<StationReportColumn> columns,
                             const std::function<bool(const dbf::Table&)>& keep)
    : title_(std::move(title)), columns_(std::move(columns)) {
    printed_ = "Printed " + current_clock().now().toString("dd/MM/yyyy hh:mm");
    // Remembered so that the caller's table is back on its record at the end; the loop below moves
    // it.
    const qint64 at = table.recno();
    // Record numbers are gathered first and visited afterwards, because `keep` and the field reads
    // need the table itself standing on the record, and this way it is not moved during the scan.
    QList<qint64> records;
    table.scan([&](const dbf::RecordView& r) {
        records << r.recno();
        return true;
    });
    for (qint64 recno : records) {
        // A record that cannot be reached is left out, like one `keep` rejects. An empty `keep`
        // accepts every record.
        if (!table.go(recno) || (keep && !keep(table))) continue;
        QList<QString> row;
        // Reads the member, since the parameter `columns` has already been moved from.
        for (const StationReportColumn& c : columns_) {
            const int f = table.field_index(c.field);
            // A field the table lacks gives an empty cell, so the cells after it stay under their
            // own headings.
            row << (f < 0 ? QString() : browse_text(table.field(f), table.get(f)).trimmed());
        }
        rows_ << row;
    }
    table.go(at);
}

QSizeF StationReport::page_size() const {
    return paper_units(QPageSize::A4, QPageLayout::Portrait);
}

int StationReport::page_count() {
    const int per_page = std::max(1, int(body_height(page_size()) / kLine));
    // Rounds up: 95 rows at 47 a page give (95 + 46) / 47 = 3 pages. An empty table still gives
    // one page, with headings only.
    return std::max(1, int((rows_.size() + per_page - 1) / per_page));
}

void StationReport::output_page(QPainter& painter, int page) {
    const QSizeF paper = page_size();
    const int per_page = std::max(1, int(body_height(paper) / kLine));
    painter.setFont(report_font(14, true));
    double y = kMargin;
    painter.drawText(QRectF(kMargin, y, paper.width() - 2 * kMargin, kLine * 1.5),
                     Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.setFont(report_font(8));
    // Uses the same rectangle as the title but aligned right, so a very long title would run into
    // the print date.
    painter.drawText(QRectF(kMargin, y, paper.width() - 2 * kMargin, kLine * 1.5),
                     Qt::AlignRight | Qt::AlignVCenter,
                     printed_ + "   Page " + QString::number(page));
    y += 2 * kLine;
    painter.setFont(report_font(8, true));
    double x = kMargin;
    for (const StationReportColumn& c : columns_) {
        painter.drawText(QRectF(x, y, c.width, kLine), Qt::AlignLeft | Qt::AlignVCenter, c.heading);
        x += c.width;
    }
    y += kLine;
    painter.drawLine(QPointF(kMargin, y), QPointF(paper.width() - kMargin, y));
    y += kLine;
    painter.setFont(report_font(8));
    // Pages count from 1: with 47 rows a page, page 2 starts at row index 47.
    const qsizetype first = qsizetype(page - 1) * per_page;
    for (qsizetype r = first; r < rows_.size() && r < first + per_page; ++r) {
        x = kMargin;
        for (int c = 0; c < columns_.size(); ++c) {
            painter.drawText(QRectF(x, y, columns_[c].width, kLine),
                             Qt::AlignLeft | Qt::AlignVCenter, rows_[r].value(c));
            x += columns_[c].width;
        }
        y += kLine;
    }
}

// Column widths are used as given, with no scaling or wrapping. Between the margins A4 has about
// 6970 units; these columns take 6450, so a new or wider column has to fit in what is left.
StationReport bulkwater_report(dbf::Table& t) {
    return StationReport("Bulk Water Calibration", t,
                         {{"Logger", "logger", 700},
                          {"Bottom", "bottom", 650},
                          {"Top", "top", 650},
                          {"Gain", "gain", 900},
                          {"Offset", "offset", 900},
                          {"Pass", "pass", 400},
                          {"Height", "height", 500},
                          {"Log Temp", "logtemp", 550},
                          {"Water Temp", "watertemp", 600},
                          {"Confirm", "confirm", 600}});
}

StationReport bulkhumidity_report(dbf::Table& t) {
    return StationReport("Humidity Calibration", t,
                         {{"Batch", "batch", 450},
                          {"Logger", "logger", 650},
                          {"Group", "groupnum", 450},
                          {"Offset", "offset", 850},
                          {"Gain", "gain", 900},
                          {"A/D 75%", "a2d75", 600},
                          {"A/D 33%", "a2d33", 600},
                          {"RH @ 54", "rhat54", 550},
                          {"Pass", "pass", 400},
                          {"Date Time", "datetime", 1200}});
}

StationReport factorytest_report(dbf::Table& t, bool failed_only) {
    std::function<bool(const dbf::Table&)> keep;
    // Keeps the rows whose "pass" field is false. For the full report `keep` stays empty, and no
    // row is filtered out.
    if (failed_only) keep = [](const dbf::Table& row) { return !row.get("pass").logical(); };
    return StationReport(failed_only ? "KV-RX Test - Failed Tests" : "KV-RX Test", t,
                         {{"Test", "test", 400},
                          {"Type", "type", 450},
                          {"Description", "descript", 3000},
                          {"Upper", "uplimit", 800},
                          {"Lower", "downlimit", 800},
                          {"Read", "result", 800},
                          {"Pass", "pass", 400}},
                         keep);
}

} // namespace zelk
