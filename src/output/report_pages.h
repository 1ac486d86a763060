// The one renderer of every printed report: a report is a ReportListener that paints its pages
// with a QPainter in units of 1/960 inch, measured from the paper's top-left corner. The same
// pages go to the preview windows (scaled to the zoom), to a printer and to a PDF file.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace zelk {

inline constexpr double kUnitsPerInch = 960;
inline constexpr double kUnitsPerPoint = kUnitsPerInch / 72;

// A report run: its pages, their paper and how to paint one.
class ReportListener {
  public:
    virtual ~ReportListener() = default;
    // The output pages; page numbers run 1 .. page_count().
    virtual int page_count() = 0;
    // Width and height of the paper in 1/960 inch, in the page's orientation.
    virtual QSizeF page_size() const = 0;
    // Paints page n (the painter's unit is 1/960 inch from the paper's corner).
    virtual void output_page(QPainter& painter, int page) = 0;
    // Whether the pages are for paper (wide pens) or for the screen (thin ones).
    virtual bool for_printer() const { return true; }
};

// The paper of a page size in 1/960 inch: A4 or Letter, portrait or landscape.
QSizeF paper_units(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation);
// The page layout without margins for a listener's paper.
QPageLayout report_page_layout(const ReportListener& report);

// Paints page n into a device `pixels_per_unit` device pixels to the unit (a preview at 100%
// shows 96 pixels to the inch: 0.1), white paper first.
void paint_report_page(ReportListener& report, QPainter& painter, int page, double pixels_per_unit);

// Every page onto a paged device (a printer, a PDF writer) laid out for the report's paper
// without margins, the first to the last. False, with the reason, when the device cannot be
// painted on.
bool render_report(ReportListener& report, QPagedPaintDevice& device, QString* why = nullptr);
// The same into a PDF file, written beside and renamed.
bool write_report_pdf(ReportListener& report, const QString& path, QString* why = nullptr);

// The report font ("Arial") at a size in points, sized in 1/960 inch so that it measures the
// same on every device.
QFont report_font(double points, bool bold = false);

} // namespace zelk
