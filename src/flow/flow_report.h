// The Flow Report Wizard's logic (`zelk_flow_report_wizard`, flow_report_window.h is thin over
// it): on opening, a copy of the active dataset and its flow channels (probe 85 volumes, probe
// 86 flow rates); then, for every Print or Preview, the table `flowreport` of one row per hour,
// day, week or month of the chosen span, and the report over it in one of the sixteen layouts.
//
// The totals use the copy made on opening and the logging period of that dataset, so neither
// a download nor another window moving the registry meanwhile changes them.
#pragma once

#include "flow/flow_report_layout.h"
#include "flow/flow_totals.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>

#include <memory>
#include <vector>

namespace zelk {

class DatasetView;
class ReportListener;

// The values the report layouts read besides the shared report publics (reportheadings,
// reportlong, reportunits, reportdecimalplace, reportfieldnumber, reportfieldnumberstat).
struct FlowReportPublics {
    std::vector<qint64> reportprobes;
    std::vector<QByteArray> reportlongswitch; // one empty element per channel
    std::vector<QByteArray> reportlongflow;   // the label at each flow channel's position
    QByteArray reportfieldname;               // the chosen channel's label
    QByteArray reportvolunits;                // "lt", "UKgal", "USgal" or "m³" (cp1252)
    QByteArray reportflowunits;               // the chosen channel's units text
    qint64 reportprobetypenumber = 0;
    bool noflow = false;
};
FlowReportPublics& flow_report_publics(); // the current App's

inline constexpr char kFlowReportTitle[] = "Flow Report Wizard";

class FlowReportWizard {
  public:
    // The opening checks and the copy. On a refusal the box has been shown and noflow() is
    // set; the window then closes.
    FlowReportWizard();
    // Discards the copy and makes master the selected table.
    ~FlowReportWizard();
    FlowReportWizard(const FlowReportWizard&) = delete;
    FlowReportWizard& operator=(const FlowReportWizard&) = delete;

    bool noflow() const { return noflow_; }
    QByteArray caption() const { return caption_; }
    // Combo1's entries: the labels of the flow channels in channel order.
    const QByteArrayList& channellist() const { return channellist_; }
    QDateTime first_sample_time() const;
    QDateTime last_sample_time() const;
    double period() const;

    // The controls: the span (both ends included), Combo1's entry, Optiongroup1 (the period
    // kind), Optiongroup2 (1 Litre .. 4 Cubic Meter) and Optiongroup3 (accumulated totals, or
    // period totals).
    QDateTime from, to;
    int channel = 0; // 0-based entry of channellist
    FlowPeriod period_kind = FlowPeriod::Hourly;
    int volume_units = 1;
    bool accumulated = true;

    // Builds flowreport in the dbf folder from the template flowstructure: one row per period
    // of the span. False, with errormessage, when the table cannot be made or the channel's
    // units name no volume unit the program knows.
    bool createflowtable();
    // The rows the last createflowtable wrote.
    const std::vector<FlowRow>& rows() const { return rows_; }
    QString flowreport_path() const;
    FlowLayout layout() const;

    // What Print and Preview run first: createflowtable, then the check of the chosen layout.
    // False when the report is refused (an hourly report of a dataset logged less often than
    // hourly: the box "Flow Report") or the table could not be made (a box with the reason).
    bool prepare_report();
    // prepare_report, then the report of the chosen layout, its paper A4 or Letter by `a4`;
    // nothing when refused. The report's fonts need the GUI application.
    std::unique_ptr<ReportListener> make_report(bool a4);

  private:
    void refuse(const QByteArray& text);
    void fill_publics();

    std::unique_ptr<DatasetView> view_;
    bool noflow_ = true;
    QByteArray caption_ = kFlowReportTitle;
    QByteArrayList channellist_;
    std::vector<int> flow_readings_; // per entry of channellist, the reading of the copy
    int chosen_reading_ = 0;         // of the last createflowtable
    std::vector<FlowRow> rows_;
};

} // namespace zelk
