// The graph printout's page (the layout zelk2graphA4): an A4 landscape page with one box, into
// which the listener draws the whole graph: frame, channel lines, time and value divisions with
// their labels, heading, dataset line and legend. The screen listener (myListener_width1)
// draws thin pens for the preview, the printer listener (myListener_width3) wide ones.
//
// The channel lines go through the graph view's own trace reduction (views/graph/graph_trace.h):
// of the rows that fall into one 1/960-inch column only the first, lowest, highest and last
// are kept, so two million samples cost no more than the box is wide.
#pragma once

#include "output/graph_printout.h"
#include "output/report_pages.h"
#include "views/graph/graph_picture.h"

#include <QRectF>

#include <optional>

namespace zelk {

// A colour red + 256 x green + 65536 x blue as a 32-bit ARGB value (alpha in bits 24-31).
quint32 CreateColor(qint64 tnrgb, int tnalpha = 255);

// Where the box stands on the page, leaving room for the heading and dataset line above it,
// the value labels to its left, the time labels below it and `legend_rows` rows of legend.
QRect graph_box(QSizeF page, int legend_rows);

class GraphListener : public ReportListener {
  public:
    GraphListener(GraphPrintout printout, bool printer);

    int page_count() override { return 1; }
    QSizeF page_size() const override;
    void output_page(QPainter& painter, int page) override;
    bool for_printer() const override { return printer_; }

    const GraphPrintout& printout() const { return printout_; }
    QRect box() const { return box_; }
    // Legend entries of the drawn channels, as placed: their text and top-left corner.
    struct LegendEntry {
        QString text;
        QPointF at;
        QColor colour;
    };
    const std::vector<LegendEntry>& legend() const { return legend_; }
    // The traces in the box (worked out once; the preview repaints them at every zoom).
    const GraphPicture& picture();

    // The label font and its size in points: 10, 14 for the heading.
    QString clegendfontname = QStringLiteral("Arial");
    double nlegendfontsize = 10;
    // Draws the text in black with its top-left corner at (xpos, ypos).
    void prntxt(QPainter& painter, const QString& text, double xpos, double ypos) const;

  private:
    void lay_out_legend();
    void draw_divisions(QPainter& painter);
    QPen pen(const QColor& colour, double screen_pixels, double paper_units) const;

    GraphPrintout printout_;
    bool printer_;
    QRect box_;
    std::vector<LegendEntry> legend_;
    std::optional<GraphPicture> picture_;
};

// The preview's listener: thin pens, percent marks on the value labels of scale type 2.
class myListener_width1 final : public GraphListener {
  public:
    explicit myListener_width1(GraphPrintout printout)
        : GraphListener(std::move(printout), false) {}
};

// The printer's listener: wide pens.
class myListener_width3 final : public GraphListener {
  public:
    explicit myListener_width3(GraphPrintout printout) : GraphListener(std::move(printout), true) {}
};

} // namespace zelk
