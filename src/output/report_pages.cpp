/*
 * Renders a ReportListener's pages onto a paged device and sets up the paper and fonts they share.
 * render_report sets the page layout, opens the painter and then paints page after page through
 * paint_report_page, which scales report units to device pixels. write_report_pdf runs the same
 * loop over a PDF writer. Failures come back as false, with a text when the caller passed `why`.
 */
#include "output/report_pages.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace zelk {

QSizeF paper_units(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation) {
    // Millimetres hold both papers exactly; inches are rounded to two places.
    const QSizeF mm = QPageSize(paper).size(QPageSize::Millimeter);
    // A4 at 210 by 297 mm becomes about 7937 by 11225 units.
    const QSizeF units = mm / 25.4 * kUnitsPerInch;
    return orientation == QPageLayout::Landscape ? units.transposed() : units;
}

QPageLayout report_page_layout(const ReportListener& report) {
    const QSizeF size = report.page_size();
    const QPageLayout::Orientation orientation =
        size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The page size is given upright and the orientation separately, because QPageLayout does the
    // turning itself. A square page counts as portrait.
    const QSizeF portrait = orientation == QPageLayout::Landscape ? size.transposed() : size;
    const QPageSize page(portrait / kUnitsPerInch, QPageSize::Inch, {}, QPageSize::FuzzyMatch);
    return QPageLayout(page, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

void paint_report_page(ReportListener& report, QPainter& painter, int page,
                       double pixels_per_unit) {
    // Without the save and restore the scale would pile up from page to page on the same painter.
    painter.save();
    painter.scale(pixels_per_unit, pixels_per_unit);
    painter.fillRect(QRectF(QPointF(0, 0), report.page_size()), Qt::white);
    painter.setPen(Qt::black);
    report.output_page(painter, page);
    painter.restore();
}

bool render_report(ReportListener& report, QPagedPaintDevice& device, QString* why) {
    const auto fail = [why](const QString& text) {
        if (why) *why = text;
        return false;
    };
    // The layout goes in before the painter begins, so that the first page already has the
    // report's paper.
    if (!device.setPageLayout(report_page_layout(report)))
        return fail("The paper of the report cannot be set on the printer");
    const int pages = report.page_count();
    QPainter painter;
    if (!painter.begin(&device)) return fail("The printer cannot be opened for printing");
    // At 600 dots per inch a unit is 0.625 pixels.
    const double pixels_per_unit = double(device.logicalDpiX()) / kUnitsPerInch;
    for (int n = 1; n <= pages; ++n) {
        // Beginning the painter already opens page 1, so a new page is asked for only from page 2
        // on.
        if (n > 1 && !device.newPage()) {
            painter.end();
            return fail("The printer refused page " + QString::number(n));
        }
        paint_report_page(report, painter, n, pixels_per_unit);
    }
    if (!painter.end()) return fail("The printout could not be finished");
    return true;
}

bool write_report_pdf(ReportListener& report, const QString& path, QString* why) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (why) *why = "Cannot write " + path + ": " + file.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(600);
        pdf.setCreator("Zelk7");
        if (!render_report(report, pdf, why)) {
            // Drops what was written, so a file already at `path` stays as it was.
            file.cancelWriting();
            return false;
        }
    }
    // The block above ends the PDF writer before the commit, so its output is complete when the
    // file takes its final name.
    if (!file.commit()) {
        if (why) *why = "Cannot write " + path + ": " + file.errorString();
        return false;
    }
    return true;
}

QFont report_font(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    // Pixels here are report units, which the painter's scale turns into device pixels: 9 points
    // give 120. The lower bound is there because Qt wants a pixel size above 0.
    f.setPixelSize(std::max(1, int(std::lround(points * kUnitsPerPoint))));
    f.setBold(bold);
    // Measured and drawn alike at every zoom and on paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: a PDF's text reads back letter for letter ("field", not a joined "fi").
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace zelk
