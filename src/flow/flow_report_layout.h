// The sixteen flow report layouts, volhour1 .. vtmonth2, as one report listener: a table of
// the periods of `flowreport` with their flow and total, under the page furniture of the
// printed reports (report_furniture.h). The layouts ending in 2 ("Accumulated  Totals") add
// the running total, those ending in 1 ("Period Totals") end with the span's total.
#pragma once

#include "flow/flow_totals.h"
#include "output/value_reports.h"

#include <QString>

#include <memory>
#include <vector>

namespace zelk {

struct FlowLayout {
    qint64 probe = 85; // 85 the volume layouts "vol...", 86 the flow-rate layouts "vt..."
    FlowPeriod period = FlowPeriod::Hourly;
    bool accumulated = true;
    // "volhour2", "vtmonth1", ...
    QByteArray name() const;
};

// What the heading and the columns of a flow report say.
struct FlowReportText {
    ReportHeader header;
    QString channel;    // the chosen channel's label
    QString flow_units; // the channel's units text
    QString vol_units;  // the unit of the totals
    int decimals = 1;   // the channel's decimal places
};

class FlowReport final : public TableReport {
  public:
    static std::unique_ptr<FlowReport> make(const FlowLayout& layout, FlowReportText text,
                                            std::vector<FlowRow> rows, bool a4);
    qint64 row_count() const override;
    const FlowLayout& flow_layout() const { return layout_; }

  private:
    FlowReport(const FlowLayout& layout, FlowReportText text, std::vector<FlowRow> rows, bool a4);
    std::vector<Fixed> fixed_columns() const override;
    std::vector<QString> row_texts(qint64 row) override;

    FlowLayout layout_;
    std::vector<FlowRow> rows_;
    std::vector<double> running_; // the accumulated total after each row
    int decimals_ = 1;
};

// The heading's title of a layout: "Hourly Flow Report - Accumulated Totals" ...
QString flow_report_title(const FlowLayout& layout);

} // namespace zelk
