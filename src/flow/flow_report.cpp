/*
 * Turns the flow or volume readings of the active dataset into a dbf table of period totals and a
 * printable report over it. Constructing the wizard checks the dataset, opens a copy and collects
 * the usable channels. A report request then runs from prepare_report through createflowtable,
 * which fills both the table file and the rows kept in memory for the report. The controls are
 * plain public fields, so a caller sets them before asking for a report. Chosen labels and units
 * go through the shared publics, and layout() reads the probe type back from there.
 */
#include "flow/flow_report.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/path_lookup.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/tables.h"
#include "datasets/registry.h"
#include "flow/flow_channel.h"
#include "output/report_furniture.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/files/file_replace.h"
#include "views/view_data.h"

#include <QDir>
#include <QFile>

namespace zelk {

namespace {

// In seconds. The check is strictly greater, so a dataset logged exactly once an hour still gets
// an hourly report.
constexpr double kLongestHourlyPeriod = 3600;
constexpr int kHeadings = 20;

// Option 1 to 4 becomes index 0 to 3, so 3 gives USgal. Values outside the range are clamped: 0
// gives lt. The last text holds the cp1252 byte B3, so it needs from_cp1252 before display.
QByteArray volume_text(int option) {
    static const std::array<QByteArray, kVolumeUnits> kUnits = {"lt", "UKgal", "USgal", "m\xB3"};
    return kUnits[size_t(std::clamp(option, 1, kVolumeUnits) - 1)];
}

// The field names differ per period: the hourly table has hourname, hourflow and hourtotal.
QByteArray field_of(FlowPeriod p, const char* what) {
    return QByteArray(flow_period_word(p)) + what;
}

// Stores the reason and yields false, so a step can end with a single return. prepare_report shows
// the stored text.
bool fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return false;
}

void select_master() {
    if (Tables* t = shared_tables()) t->select("master");
}

} // namespace

FlowReportPublics& flow_report_publics() {
    return app().service<FlowReportPublics>();
}

// Each early return leaves noflow true, in the member and in the publics. Both are cleared only
// once a flow channel has been found.
FlowReportWizard::FlowReportWizard() {
    FlowReportPublics& fp = flow_report_publics();
    fp.noflow = true;
    Tables* tables = shared_tables();
    dbf::Table* master = tables ? tables->table("master") : nullptr;
    if (!master || active_recno(*master) == 0) {
        refuse("Active dataset NOT Found in Master Record");
        return;
    }
    if (!tables->table("active")) {
        refuse("Active dataset NOT Found");
        return;
    }
    view_ = DatasetView::open(0, 1);
    if (!view_) {
        // The copy could not be made: the dataset is as good as missing.
        refuse("Active dataset NOT Found");
        return;
    }
    const ViewProperties& p = view_->props();
    // Checked before the first and last sample times are taken as the default span.
    if (p.totalsamples == 0) {
        refuse("There are no samples in the Current Dataset");
        return;
    }
    caption_ = QByteArray(kFlowReportTitle) + ": " + p.masterfilename.trimmed();
    for (int k = 0; k < p.numberofchannels(); ++k) {
        const ViewReading& r = p.readings[size_t(k)];
        // The two lists grow together, so an entry of channellist_ and the same entry of
        // flow_readings_ describe one channel. With probes 1, 85 and 86, flow_readings_ becomes
        // {1, 2} and entry 0 stands for reading 1.
        if (r.probe != kVolumeProbe && r.probe != kFlowRateProbe) continue;
        channellist_ << r.long_name.trimmed() + ":" + (p.is_dds ? QByteArray() : r.readingtype);
        flow_readings_.push_back(k);
    }
    if (channellist_.isEmpty()) {
        refuse("There are no Flow Channels in this Dataset");
        return;
    }
    noflow_ = false;
    fp.noflow = false;
    from = p.firstsampledatetime;
    to = p.lastsampledatetime;
    fill_publics();
    set_folder_exe();
}

// After a refusal view_ is already null, so the copy is not discarded twice.
FlowReportWizard::~FlowReportWizard() {
    if (view_) view_->discard();
    select_master();
}

void FlowReportWizard::refuse(const QByteArray& text) {
    app().display().message_box(text, kFlowReportTitle, MessageIcon::Warning);
    if (view_) view_->discard();
    // The reset makes the accessors below fall back to empty values and keeps the destructor from
    // discarding again.
    view_.reset();
    set_folder_exe();
}

QDateTime FlowReportWizard::first_sample_time() const {
    return view_ ? view_->props().firstsampledatetime : QDateTime();
}

QDateTime FlowReportWizard::last_sample_time() const {
    return view_ ? view_->props().lastsampledatetime : QDateTime();
}

// Seconds between samples, or 0 when no copy is held.
double FlowReportWizard::period() const {
    return view_ ? view_->props().period : 0;
}

// Needs an open view_ and a finished channel list. The per-channel arrays are indexed by reading,
// not by the entry of the channel list, and cover channels without flow too.
void FlowReportWizard::fill_publics() {
    const ViewProperties& v = view_->props();
    Publics& p = app().publics;
    FlowReportPublics& fp = flow_report_publics();
    const size_t n = size_t(v.numberofchannels());
    p.reportlong.assign(n, {});
    p.reportunits.assign(n, {});
    p.reportdecimalplace.assign(n, 0);
    p.reportfieldnumber.assign(n, 0);
    p.reportfieldnumberstat.assign(n, 0);
    fp.reportprobes.assign(n, 0);
    fp.reportlongswitch.assign(n, {});
    fp.reportlongflow.assign(n, {});
    for (size_t k = 0; k < n; ++k) {
        const ViewReading& r = v.readings[k];
        const QByteArray type = v.is_dds ? QByteArray() : r.readingtype;
        p.reportlong[k] = r.long_name.trimmed() + ":" + type;
        p.reportunits[k] = r.units.trimmed();
        p.reportdecimalplace[k] = r.decimalplace;
        p.reportfieldnumber[k] = r.fieldnumber;
        // With 3 channels, field number 6 gives 6 - (2 + 3) = 1. The cast keeps the channel count
        // signed in the subtraction.
        p.reportfieldnumberstat[k] = r.fieldnumber - (2 + qint64(n));
        fp.reportprobes[k] = r.probe;
    }
    // Spreads the compact list back to reading positions; channels that are not flow channels keep
    // the empty text.
    for (size_t e = 0; e < flow_readings_.size(); ++e)
        fp.reportlongflow[size_t(flow_readings_[e])] = channellist_[qsizetype(e)];

    auto& h = p.reportheadings;
    // Clears what an earlier report left. Slots 13 and 15 stay blank until createflowtable puts
    // the chosen span there.
    h.fill(QVariant());
    h[0] = v.filename;
    h[1] = v.masterfilename;
    h[2] = v.logtype;
    h[3] = v.serialnum;
    h[4] = v.trips;
    h[5] = v.period;
    h[6] = v.firstsamplenum;
    h[7] = v.firstsampledatetime;
    h[8] = v.lastsamplenum;
    h[9] = v.lastsampledatetime;
    h[10] = v.totalsamples;
    h[11] = v.totaltime;
    h[kHeadings - 1] = qint64(n);
}

// The file name is appended without a separator, so the folder text has to end in one.
QString FlowReportWizard::flowreport_path() const {
    const QString& folder = app().publics.folder_dbf;
    return (folder.isEmpty() ? get_zelk_dbf_folder_path() : folder) + "flowreport.dbf";
}

// Reads the probe type that createflowtable stored, so it describes the chosen channel only after
// that call. Any value but the flow-rate probe, including the initial 0, gives a volume layout.
FlowLayout FlowReportWizard::layout() const {
    const FlowReportPublics& fp = flow_report_publics();
    return {fp.reportprobetypenumber == kFlowRateProbe ? kFlowRateProbe : kVolumeProbe, period_kind,
            accumulated};
}

// Settles channel, units and factors first, then totals the samples, then writes the file. A
// failure in the early steps therefore leaves an existing flowreport untouched, and the rows of
// the previous run are already cleared.
bool FlowReportWizard::createflowtable() {
    rows_.clear();
    if (!view_ || channellist_.isEmpty()) return fail("The Flow Report Wizard has no flow channel");
    Publics& p = app().publics;
    FlowReportPublics& fp = flow_report_publics();
    // An entry out of range falls back to the nearest one: with two channels, 5 becomes 1 and -1
    // becomes 0.
    const int entry = std::clamp(channel, 0, int(channellist_.size()) - 1);
    const QByteArray label = channellist_[entry];
    fp.reportfieldname = label;
    p.reportheadings[13] = from;
    p.reportheadings[15] = to;

    // The channel at the chosen entry: two channels of one label are two entries.
    const int reading = flow_readings_[size_t(entry)];
    chosen_reading_ = reading;
    const ViewReading& r = view_->props().readings[size_t(reading)];
    fp.reportflowunits = r.units.trimmed();
    fp.reportprobetypenumber = r.probe;
    fp.reportvolunits = volume_text(volume_units);

    const std::optional<FlowUnits> units = flow_units(r.probe, fp.reportflowunits);
    if (!units)
        return fail("The units \"" + fp.reportflowunits + "\" of " + label +
                    " name no volume unit the Flow Report Wizard knows");
    const std::optional<FlowFactors> factors = load_flow_factors();
    if (!factors) return false;

    // The span's samples, in table order.
    ViewRows& rows = view_->rows();
    // Compared in milliseconds, and a sample exactly on either end is kept.
    const qint64 start = dbf::Value(from).msecs(), finish = dbf::Value(to).msecs();
    std::vector<FlowSample> samples;
    // Rows are numbered from 1, so the loop includes count() itself.
    for (qint64 row = 1; row <= rows.count(); ++row) {
        const qint64 at = rows.msecs(row);
        if (at < start || at > finish) continue;
        samples.push_back({rows.datetime(row), rows.value(row, reading)});
    }
    FlowTotalsSpec spec;
    spec.period = period_kind;
    spec.probe = r.probe;
    // Picks the row of the channel's own volume unit, then the column of the wanted one.
    // volume_units must be 1 to 4 here; 4 reads column 3.
    spec.factor = factors->volumes[size_t(units->volume)].to[size_t(volume_units - 1)];
    spec.per_hour = units->per_hour;
    spec.logging_period = period();
    rows_ = flow_rows(samples, spec, app().environment.date_time);

    // flowreport from its template, written beside and renamed.
    const QString templ = find_file_nocase(get_zelk_program_folder_path(), "flowstructure.dbf");
    dbf::Table structure;
    if (templ.isEmpty() || !structure.open(templ, dbf::OpenMode::ReadOnly))
        return fail("The template flowstructure cannot be read");
    const QString path = flowreport_path();
    // The table grows under another name, so flowreport is replaced only by a finished one.
    const QString beside = path + ".new";
    dbf::Table out;
    if (!out.create(beside, structure.fields(), structure.form()))
        return fail("flowreport cannot be written: " + out.error().toLocal8Bit());
    // The order name, flow, total must match the order in which the values are added below.
    const QList<int> fields = {out.field_index(field_of(period_kind, "name")),
                               out.field_index(field_of(period_kind, "flow")),
                               out.field_index(field_of(period_kind, "total"))};
    // One flat list with three values per row: 24 hourly rows make 72 values.
    std::vector<dbf::Value> values;
    for (const FlowRow& row : rows_) {
        values.emplace_back(row.label);
        values.emplace_back(row.flow);
        values.emplace_back(row.total);
    }
    // Without rows the append is skipped and the table is left empty. The file is closed before it
    // is renamed.
    const bool written = (values.empty() || out.append_rows(fields, values)) && out.close();
    if (!written || !replace_file(beside, path)) {
        const QByteArray why = out.error().toLocal8Bit();
        QFile::remove(beside);
        return fail("flowreport cannot be written: " + why);
    }
    set_folder_exe();
    return true;
}

// The table is built before the period check, so a refused hourly report has already rewritten
// flowreport. Daily, weekly and monthly reports skip that check.
bool FlowReportWizard::prepare_report() {
    StatusDisplay& display = app().display();
    if (!createflowtable()) {
        display.message_box(app().publics.errormessage, kFlowReportTitle, MessageIcon::Warning);
        return false;
    }
    if (period_kind == FlowPeriod::Hourly && period() > kLongestHourlyPeriod) {
        display.message_box("Logging period is greater than 1 hour\r\rOne Hour Report will be "
                            "invalid",
                            "Flow Report", MessageIcon::Warning);
        return false;
    }
    return true;
}

std::unique_ptr<ReportListener> FlowReportWizard::make_report(bool a4) {
    if (!prepare_report()) return nullptr;
    const FlowReportPublics& fp = flow_report_publics();
    const ViewProperties& v = view_->props();
    FlowReportText text;
    text.header = report_header(app().publics, ReportLayout::valuesreport1);
    // The standard fact Reported makes way for the channel and the span added below.
    std::erase_if(text.header.facts, [](const auto& f) { return f.first == "Reported"; });
    const DateTimeFormat& format = app().environment.date_time;
    text.header.facts.push_back({"Channel", from_cp1252(fp.reportfieldname)});
    text.header.facts.push_back({"Report from", format.datetime_text(from)});
    text.header.facts.push_back({"Report to", format.datetime_text(to)});
    text.channel = from_cp1252(fp.reportfieldname);
    text.flow_units = from_cp1252(fp.reportflowunits);
    text.vol_units = from_cp1252(fp.reportvolunits);
    // Indexes the readings of the copy, not the channel list, hence the position remembered by
    // createflowtable.
    text.decimals = v.readings[size_t(chosen_reading_)].decimalplace;
    // The rows are copied into the report, so a later createflowtable does not change a report
    // already made.
    return FlowReport::make(layout(), std::move(text), rows_, a4);
}

} // namespace zelk
