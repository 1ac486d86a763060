/*
 * Turns the Print window's arguments and choices into reports that an output can draw. A values or
 * statistics run goes in two steps: prepare_table_report fills valreport in the shared Publics,
 * then make_table_report reads those cells back, so the first must have run for the same kind and
 * channels before the second. The graph run needs one call, prepare_view_graph, which also writes
 * the limits of both axes into Publics. A table report that cannot be made comes back null with
 * errormessage set. ChannelChooser keeps the chosen titles and touches nothing shared.
 */
#include "output/print_report.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/tables.h"
#include "output/value_reports.h"
#include "platform/dbf/table.h"
#include "views/view_report.h"

#include <QFileInfo>

#include <algorithm>

namespace zelk {

namespace {

// An index out of range, -1 included, gives a zero or empty value, so the lists in Publics may be
// shorter than the list of titles.
template <class T> T at(const std::vector<T>& v, qint64 i) {
    return i >= 0 && i < qint64(v.size()) ? v[size_t(i)] : T{};
}

// Out of range gives a single blank, the same value fill_valreport puts into an unused cell.
QByteArray at(const QList<QByteArray>& v, qint64 i) {
    return i >= 0 && i < v.size() ? v[i] : QByteArray(" ");
}

// Empty when there are no shared tables or the alias is not open in them; make_table_report turns
// that into its error.
QString copy_path(const QByteArray& alias) {
    Tables* t = shared_tables();
    dbf::Table* copy = t ? t->table(alias) : nullptr;
    return copy ? copy->path() : QString();
}

// An empty path and a failed open both give an empty list, which leaves the field names in
// valreport blank.
QList<QByteArray> field_names(const QString& path) {
    QList<QByteArray> names;
    dbf::Table t;
    if (path.isEmpty() || !t.open(path, dbf::OpenMode::ReadOnly)) return names;
    for (const dbf::FieldDef& f : t.fields())
        names << f.name;
    return names;
}

} // namespace

// Missing arguments are invalid QVariants and convert to empty, 0 or false. A short list therefore
// gives viewtype 0, not the member's default of 1, and 0 takes the default branch of the switches
// below.
PrintWindowArgs PrintWindowArgs::from(const QVariantList& a) {
    PrintWindowArgs p;
    const auto arg = [&a](int i) { return i < a.size() ? a[i] : QVariant(); };
    p.filename = arg(0).toByteArray().trimmed();
    p.masterfilename = arg(1).toByteArray();
    p.viewtype = arg(2).toInt();
    p.legendfilename = arg(3).toByteArray().trimmed();
    p.graphmax = arg(4).toDouble();
    p.graphmin = arg(5).toDouble();
    p.graphpcrange = arg(6).toBool();
    p.is_dds = arg(7).toBool();
    return p;
}

// The chosen kind must be one of those offered, or the window would open on a disabled option.
// Type 6, for example, offers values and graph and opens on the graph.
OfferedReports offered_reports(int viewtype) {
    using K = ReportKind;
    switch (viewtype) {
    case 1:
        return {true, false, false, K::Values};
    case 2:
        return {false, true, false, K::Statistics};
    case 3:
        return {false, false, true, K::Graph};
    case 4:
        return {true, true, false, K::Values};
    case 5:
        return {false, true, true, K::Graph};
    case 6:
        return {true, false, true, K::Graph};
    default:
        return {true, true, true, K::Values};
    }
}

// Goes by the view and not by the chosen kind, so it can enable more than kind_controls: type 5
// opens on the graph with the channels enabled, and a click on the graph option then disables
// them.
KindControls opening_controls(int viewtype) {
    switch (viewtype) {
    case 1:
    case 4:
        return {true, true, false};
    case 2:
        return {false, true, false};
    case 3:
        return {false, false, true};
    case 5:
        return {false, true, true};
    default:
        return {true, true, true};
    }
}

KindControls kind_controls(ReportKind kind) {
    switch (kind) {
    case ReportKind::Values:
        return {true, true, false};
    case ReportKind::Statistics:
        return {false, false, false};
    case ReportKind::Graph:
        return {false, false, true};
    }
    // Reached only by a value outside the three enumerators; it disables all the controls.
    return {};
}

void ChannelChooser::fill(const std::vector<QByteArray>& titles) {
    all_ = titles;
    available_ = titles;
    chosen_.clear();
}

bool ChannelChooser::choose(const QByteArray& title) {
    const auto it = std::find(available_.begin(), available_.end(), title);
    if (it == available_.end()) return false;
    if (int(chosen_.size()) >= kMostChosenChannels) return false;
    available_.erase(it);
    // Appending makes the order of choosing the order of the report's columns.
    chosen_.push_back(title);
    return true;
}

// Rebuilds the available list from all_ instead of inserting: with A, B, C, D and C, A chosen,
// taking back C leaves A chosen and B, C, D available.
bool ChannelChooser::unchoose(const QByteArray& title) {
    const auto it = std::find(chosen_.begin(), chosen_.end(), title);
    if (it == chosen_.end()) return false;
    chosen_.erase(it);
    // Back into its place in channel order.
    available_.clear();
    for (const QByteArray& t : all_)
        if (std::find(chosen_.begin(), chosen_.end(), t) == chosen_.end()) available_.push_back(t);
    return true;
}

void ChannelChooser::clear() {
    fill(all_);
}

// Rows 0 to 3 of valreport hold title, field name, unit and decimal places. Only columns 2 to 6
// are rewritten; columns 0 and 1 stay as they are.
void fill_valreport(ReportKind kind, const std::vector<QByteArray>& chosen, bool is_dds,
                    const QList<QByteArray>& copy_fields, const QList<QByteArray>& stat_fields,
                    Publics& p) {
    auto& v = p.valreport;
    for (int r = 0; r < 4; ++r)
        for (int c = 2; c < 7; ++c)
            v[r][c] = " ";
    const bool stats = kind == ReportKind::Statistics;
    const auto put = [&](int column, qint64 a, const QByteArray& field) {
        v[0][column] = at(p.reportlong, a);
        v[1][column] = field;
        v[2][column] = at(p.reportunits, a);
        v[3][column] = QByteArray::number(at(p.reportdecimalplace, a));
    };
    if (!chosen.empty()) {
        int column = 2;
        for (const QByteArray& title : chosen) {
            if (column > 6) break;
            // The channel of exactly this title: "Temp" never stands for "Temp 2".
            const auto it = std::find(p.reportlong.begin(), p.reportlong.end(), title);
            // An unknown title is passed over without using up a column, so the filled columns
            // stay adjacent.
            if (it == p.reportlong.end()) continue;
            const qint64 a = it - p.reportlong.begin();
            // Field numbers count from 1 and the name lists from 0, hence the minus 1. A missing
            // number reads as 0, becomes -1 and gives a blank name.
            const QByteArray field = stats ? at(stat_fields, at(p.reportfieldnumberstat, a) - 1)
                                           : at(copy_fields, at(p.reportfieldnumber, a) - 1);
            put(column++, a, field);
        }
        return;
    }
    // Without is_dds 12 copy columns give (12 - 2) / 2 = 5 channels; with it they give 12 - 3 = 9,
    // cut to 5 below. An empty field list makes the count negative, and the loop does not run.
    const qint64 count = stats    ? stat_fields.size() - 1
                         : is_dds ? copy_fields.size() - 3
                                  : (copy_fields.size() - 2) / 2;
    const qint64 n = std::min<qint64>({count, kMostReportColumns, qint64(p.reportlong.size())});
    for (qint64 a = 0; a < n; ++a)
        put(int(a + 2), a,
            stats ? at(stat_fields, a) : at(copy_fields, at(p.reportfieldnumber, a) - 1));
}

void prepare_table_report(ReportKind kind, const std::vector<QByteArray>& chosen,
                          const PrintWindowArgs& args, Publics& p) {
    set_line3();
    const QString copy = copy_path(args.filename);
    const QList<QByteArray> stat_fields =
        kind == ReportKind::Statistics ? field_names(statistics_table_path(copy, args.filename))
                                       : QList<QByteArray>{};
    fill_valreport(kind, chosen, args.is_dds, field_names(copy), stat_fields, p);
}

ReportLayout report_layout(ReportKind kind, bool marked_block, const Publics& p, bool print,
                           bool a4) {
    ReportLayout layout = ReportLayout::valuesreport1;
    // Statistics wins over a marked block. Headings 12 and 14 are compared as numbers: 40 and 40
    // keep valuesreport1, 40 and 41 give the block layout.
    if (kind == ReportKind::Statistics)
        layout = ReportLayout::statsreport;
    else if (marked_block && p.reportheadings[14].toLongLong() > p.reportheadings[12].toLongLong())
        layout = ReportLayout::valuesreport;
    return on_paper(layout, print || a4);
}

QString statistics_table_path(const QString& copy, const QByteArray& filename) {
    // A copy at /data/run7.dbf with filename run7 gives /data/run7stat.dbf.
    return QFileInfo(copy).absolutePath() + "/" + QString::fromLatin1(filename) + "stat.dbf";
}

std::unique_ptr<ReportListener> make_table_report(ReportKind kind, ReportLayout layout,
                                                  const PrintWindowArgs& args, const Publics& p) {
    const QString copy = copy_path(args.filename);
    if (copy.isEmpty()) {
        app().publics.errormessage = "The view's table " + args.filename + " is not open";
        return nullptr;
    }
    QString why;
    std::unique_ptr<ReportListener> report;
    if (kind == ReportKind::Statistics) {
        report = StatsReport::make(layout, report_header(p, layout), report_columns(p.valreport),
                                   statistics_table_path(copy, args.filename), &why);
    } else {
        std::optional<SampleSpan> span;
        // The span follows the layout, not the window's option, so that a block layout and its
        // limits go together.
        if (block_layout(layout))
            span = SampleSpan{p.reportheadings[12].toLongLong(), p.reportheadings[14].toLongLong()};
        report = ValuesReport::make(layout, report_header(p, layout), report_columns(p.valreport),
                                    copy, span, &why);
    }
    if (!report) app().publics.errormessage = why.toLocal8Bit();
    return report;
}

std::optional<GraphPrintout> prepare_view_graph(const PrintWindowArgs& args, Publics& p) {
    set_line3();
    ViewGraphSource source;
    source.filename = args.filename;
    source.legendfilename = args.legendfilename;
    source.graphmax = args.graphmax;
    source.graphmin = args.graphmin;
    source.graphpcrange = args.graphpcrange;
    source.is_dds = args.is_dds;
    std::optional<GraphPrintout> g = view_graph_printout(source, p);
    if (!g) return g;
    // Reached only on success; a failed graph leaves the earlier limits in place.
    p.min_chx = args.graphmin;
    p.max_chx = args.graphmax;
    if (g->has_times) {
        // Reading the milliseconds as UTC keeps the local time zone from shifting the clock time.
        p.min_dt = QDateTime::fromMSecsSinceEpoch(g->min_msecs, Qt::UTC);
        p.max_dt = QDateTime::fromMSecsSinceEpoch(g->max_msecs, Qt::UTC);
    }
    return g;
}

} // namespace zelk
