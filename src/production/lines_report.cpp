/*
 * Lays out lines of text page by page. lines_per_page works out the room between heading and foot;
 * page_count and output_page both divide the lines by it, so a change to the drawn layout must be
 * made there too or lines run into the foot. A page is drawn from its number alone, with no state
 * kept between pages.
 */
#include "production/lines_report.h"

#include "platform/cp1252.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace zelk {

namespace {

constexpr double kMargin = 576; // 0.6 inch
constexpr double kLinePoints = 9;
constexpr double kTitlePoints = 14;

// The pixel size ties the font to page units instead of the device's resolution, so the text keeps
// to line_height.
QFont line_font() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(int(kLinePoints * kUnitsPerPoint));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double line_height() {
    return kLinePoints * kUnitsPerPoint * 1.25;
}

double body_top() {
    return kMargin + 3 * kTitlePoints * kUnitsPerPoint;
}

} // namespace

LinesReport::LinesReport(QString title, QString heading, QByteArrayList lines)
    : title_(std::move(title)), heading_(std::move(heading)), lines_(std::move(lines)) {}

QSizeF LinesReport::page_size() const {
    return paper_units(QPageSize::A4, QPageLayout::Portrait);
}

int LinesReport::lines_per_page() const {
    const double heading = heading_.isEmpty() ? 0 : heading_.count('\n') + 1;
    const double room = page_size().height() - body_top() - kMargin - (2 + heading) * line_height();
    // At least 1, as page_count divides by it.
    return std::max(1, int(room / line_height()));
}

int LinesReport::page_count() {
    const int per = lines_per_page();
    // Rounds up: 101 lines at 50 a page give 150 / 50 = 3 pages. An empty report still has one.
    return std::max(1, int((lines_.size() + per - 1) / per));
}

void LinesReport::output_page(QPainter& painter, int page) {
    const double width = page_size().width() - 2 * kMargin;
    painter.setFont(report_font(kTitlePoints, true));
    painter.drawText(QRectF(kMargin, kMargin, width, kTitlePoints * kUnitsPerPoint * 1.5),
                     Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.setFont(line_font());
    double y = body_top();
    // The heading is repeated on each page, half a line above the body's grid to leave a gap below
    // it.
    if (!heading_.isEmpty()) {
        for (const QString& line : heading_.split('\n')) {
            painter.drawText(QPointF(kMargin, y - line_height() / 2), line);
            y += line_height();
        }
    }
    const int per = lines_per_page();
    // Pages count from 1: at 50 lines a page, page 2 starts at index 50.
    const qsizetype first = qsizetype(page - 1) * per;
    for (qsizetype i = first; i < std::min<qsizetype>(lines_.size(), first + per); ++i) {
        painter.drawText(QPointF(kMargin, y), from_cp1252(lines_[i]));
        y += line_height();
    }
    painter.setFont(report_font(8));
    painter.drawText(QRectF(kMargin, page_size().height() - kMargin, width, line_height()),
                     Qt::AlignRight, QStringLiteral("Page %1 of %2").arg(page).arg(page_count()));
}

} // namespace zelk
