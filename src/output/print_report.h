// The Print window's logic: its eight opening arguments, which report kinds a view offers and
// which controls each kind enables, the channel chooser with its limit of four, the report
// columns it puts into `valreport`, the layout a run uses, and the reports themselves, made
// ready for the preview, the printer or a PDF.
#pragma once

#include "output/graph_printout.h"
#include "output/report_furniture.h"

#include <QByteArray>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace zelk {

struct Publics;
class ReportListener;

struct PrintWindowArgs {
    QByteArray filename;       // the view's copy, also its alias
    QByteArray masterfilename; // the registry name
    int viewtype = 1;
    QByteArray legendfilename;
    double graphmax = 0, graphmin = 0;
    bool graphpcrange = false;
    bool is_dds = false;

    // From the toolbar's list: filename, masterfilename, viewtype, legendfilename, graphmax,
    // graphmin, graphpcrange, is_dds.
    static PrintWindowArgs from(const QVariantList& args);
};

enum class ReportKind { Values = 1, Statistics = 2, Graph = 3 };

// What the window offers for a view kind, and chooses at opening.
struct OfferedReports {
    bool values = false, statistics = false, graph = false;
    ReportKind chosen = ReportKind::Values;
};
OfferedReports offered_reports(int viewtype);

// The controls a report kind enables.
struct KindControls {
    bool range = false, channels = false, colour = false;
};
// At opening, by the view kind.
KindControls opening_controls(int viewtype);
// After the user chose a kind.
KindControls kind_controls(ReportKind kind);

inline constexpr int kMostChosenChannels = 4;
inline constexpr int kMostReportColumns = 5;

// The two lists of the chooser: titles of reportlong, in channel order.
class ChannelChooser {
  public:
    void fill(const std::vector<QByteArray>& titles);
    const std::vector<QByteArray>& available() const { return available_; }
    const std::vector<QByteArray>& chosen() const { return chosen_; }
    // Moves a title across; false when a fifth would be chosen ("Report is only four columns
    // wide") or the title is not there.
    bool choose(const QByteArray& title);
    bool unchoose(const QByteArray& title);
    void clear();

  private:
    std::vector<QByteArray> all_, available_, chosen_;
};

inline constexpr char kTooManyChannels[] = "Report is only four columns wide";

// Columns 3 to 7 of valreport for a values or statistics report: every column blank first; the
// chosen titles (each the channel whose title is exactly that title), else the first channels
// up to five. `copy_fields` are the names of the copy's columns, `stat_fields` those of the
// statistics table (its last column names the statistics).
void fill_valreport(ReportKind kind, const std::vector<QByteArray>& chosen, bool is_dds,
                    const QList<QByteArray>& copy_fields, const QList<QByteArray>& stat_fields,
                    Publics& publics);

// Steps 1 to 5 of a values or statistics run: heading line 3 (set_line3), then valreport from
// the chooser's titles and the columns of the view's copy and statistics table.
void prepare_table_report(ReportKind kind, const std::vector<QByteArray>& chosen,
                          const PrintWindowArgs& args, Publics& publics);

// The layout of a values or statistics run. `print`: A4 whatever the options say; a preview
// takes A4 or Letter by options.a4. "Marked Block" with a block of more than one sample runs
// the block layout.
ReportLayout report_layout(ReportKind kind, bool marked_block, const Publics& publics, bool print,
                           bool a4);

// The statistics table beside the view's copy: filename + "stat" in its folder.
QString statistics_table_path(const QString& copy_path, const QByteArray& filename);

// The report of a run, ready for any output; nothing, with errormessage, when its table cannot
// be read. Values and statistics read valreport, the graph the view's copy and legend.
std::unique_ptr<ReportListener> make_table_report(ReportKind kind, ReportLayout layout,
                                                  const PrintWindowArgs& args,
                                                  const Publics& publics);

// The graph path's data of the view (step 1 to 9 of its run: heading line 3, the rows of the
// block, the drawn flags, the view's scale), with min_dt, max_dt, min_chx and max_chx set.
std::optional<GraphPrintout> prepare_view_graph(const PrintWindowArgs& args, Publics& publics);

} // namespace zelk
