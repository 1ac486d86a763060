/*
 * Lays out the period rows as a printable table with a title, two or three value columns and, for
 * period totals, a closing total line. FlowReport::make constructs the object and then starts the
 * layout, for which the overrides supply the row count, the label column and the cell texts.
 * Running sums are computed once in the constructor and serve both the accumulated column and the
 * closing total.
 */
#include "flow/flow_report_layout.h"

#include <QFontMetricsF>

#include <numeric>

namespace zelk {

namespace {

constexpr int kTotalDecimals = 3;
constexpr double kCellPad = 60;

const char* period_title(FlowPeriod p) {
    switch (p) {
    case FlowPeriod::Hourly:
        return "Hourly";
    case FlowPeriod::Daily:
        return "Daily";
    case FlowPeriod::Weekly:
        return "Weekly";
    case FlowPeriod::Monthly:
        break;
    }
    return "Monthly";
}

// The order here must match the cells that row_texts returns after the period label.
std::vector<ReportColumn> columns_of(const FlowLayout& layout, const FlowReportText& t) {
    const bool volume = layout.probe == 85;
    std::vector<ReportColumn> c;
    c.push_back({volume ? "Volume" : "Average Flow", {}, t.flow_units, t.decimals});
    c.push_back({volume ? "Total" : "Total Volume", {}, t.vol_units, kTotalDecimals});
    if (layout.accumulated) c.push_back({"Accumulated Total", {}, t.vol_units, kTotalDecimals});
    return c;
}

// Moves only the header out of the text; the units and decimals stay intact for columns_of and the
// constructor.
ReportHeader with_title(const FlowLayout& layout, FlowReportText& t) {
    ReportHeader h = std::move(t.header);
    h.title = flow_report_title(layout);
    return h;
}

} // namespace

// Probe 86 with monthly period totals gives vtmonth1.
QByteArray FlowLayout::name() const {
    return QByteArray(probe == 85 ? "vol" : "vt") + flow_period_word(period) +
           (accumulated ? "2" : "1");
}

QString flow_report_title(const FlowLayout& layout) {
    return QString("%1 Flow Report - %2")
        .arg(period_title(layout.period),
             layout.accumulated ? "Accumulated Totals" : "Period Totals");
}

FlowReport::FlowReport(const FlowLayout& layout, FlowReportText text, std::vector<FlowRow> rows,
                       bool a4)
    : TableReport(a4 ? ReportLayout::valuesreport1 : ReportLayout::valuesreport1_letter,
                  with_title(layout, text), columns_of(layout, text)),
      layout_(layout), rows_(std::move(rows)), decimals_(text.decimals) {
    // Totals of 2, 3 and 5 give running sums of 2, 5 and 10.
    double sum = 0;
    for (const FlowRow& r : rows_)
        running_.push_back(sum += r.total);
}

std::unique_ptr<FlowReport> FlowReport::make(const FlowLayout& layout, FlowReportText text,
                                             std::vector<FlowRow> rows, bool a4) {
    // The constructor is private, so make_unique cannot be used. lay_out waits until the object is
    // complete, because overrides of this class are not reached from a base constructor.
    std::unique_ptr<FlowReport> r(new FlowReport(layout, std::move(text), std::move(rows), a4));
    r->lay_out();
    return r;
}

qint64 FlowReport::row_count() const {
    // The period totals end with the span's total.
    const qint64 n = qint64(rows_.size());
    // 24 rows give 25 lines with period totals and 24 with accumulated ones. An empty report gets
    // no lone total line.
    return n > 0 && !layout_.accumulated ? n + 1 : n;
}

std::vector<TableReport::Fixed> FlowReport::fixed_columns() const {
    // A long weekly label sets the width, with padding on both sides.
    const QFontMetricsF m(report_font(8.5));
    return {
        {"Period", m.horizontalAdvance("Week 53 2024..starting 00/00/0000") + 2 * kCellPad, false}};
}

std::vector<QString> FlowReport::row_texts(qint64 row) {
    if (row >= qint64(rows_.size())) {
        const bool volume = layout_.probe == 85;
        const double flow = std::accumulate(rows_.begin(), rows_.end(), 0.0,
                                            [](double s, const FlowRow& r) { return s + r.flow; });
        // Volumes add up, but a sum of average flows means nothing, so that cell stays blank.
        // Three cells suffice, since this line occurs only without the accumulated column.
        return {"Total", volume ? report_value_text(flow, decimals_) : QString(),
                report_value_text(running_.empty() ? 0 : running_.back(), kTotalDecimals)};
    }
    const FlowRow& r = rows_[size_t(row)];
    std::vector<QString> t = {QString::fromLatin1(r.label), report_value_text(r.flow, decimals_),
                              report_value_text(r.total, kTotalDecimals)};
    if (layout_.accumulated) t.push_back(report_value_text(running_[size_t(row)], kTotalDecimals));
    return t;
}

} // namespace zelk
