// What the value and statistics layouts share: their names and paper, the report columns of
// `valreport`, and the page furniture: the heading lines of the options, the report's title,
// the dataset information block on the first page, the running heading of later pages and the
// footer with the page number.
#pragma once

#include "output/report_pages.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class QPainter;

namespace zelk {

struct Publics;

enum class ReportLayout {
    valuesreport,  // the marked block
    valuesreport1, // every sample
    statsreport,
    valuesreport_letter,
    valuesreport1_letter,
    statsreport_letter,
};

const char* layout_name(ReportLayout layout);
bool letter_paper(ReportLayout layout);
bool statistics_layout(ReportLayout layout);
bool block_layout(ReportLayout layout);
// The same layout on the other paper.
ReportLayout on_paper(ReportLayout layout, bool a4);
QSizeF layout_paper(ReportLayout layout);

// One report column: rows 1 to 4 of a column 3 to 7 of `valreport`.
struct ReportColumn {
    QString title;
    QByteArray field; // the value column of the table the report runs over
    QString units;
    int decimals = 0;
};
using ValReport = std::array<std::array<QByteArray, 7>, 4>;
// The columns 3 to 7 that hold a channel (a title other than a single blank), in order.
std::vector<ReportColumn> report_columns(const ValReport& valreport);

struct ReportHeader {
    QString line1, line2, line3;                    // reporttxt1 .. reporttxt3 of the options
    QString title;                                  // "Values Report", "Statistics Report"
    QString dataset;                                // the registry name
    QString printed;                                // "Printed " and the date and time
    std::vector<std::pair<QString, QString>> facts; // the dataset information, label and value
};

// The heading of a report from the options' heading lines and the report headings the toolbar
// filled: the dataset, the logger, its samples, and the block the report covers.
ReportHeader report_header(const Publics& publics, ReportLayout layout);

// Page furniture in 1/960 inch.
inline constexpr double kReportMargin = 576; // 0.6 inch

class ReportFurniture {
  public:
    ReportFurniture(ReportHeader header, QSizeF paper);
    const ReportHeader& header() const { return header_; }
    QSizeF paper() const { return paper_; }
    QRectF body() const; // inside the margins

    // Paints the heading of page n and returns where the page's table may start (y).
    double paint_heading(QPainter& painter, int page) const;
    // The height the heading of page n takes.
    double heading_height(int page) const;
    void paint_footer(QPainter& painter, int page, int pages) const;
    double footer_height() const;

  private:
    ReportHeader header_;
    QSizeF paper_;
};

} // namespace zelk
