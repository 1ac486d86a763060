// What a graph printout draws, gathered before it runs: the rows' times, the drawn channels'
// values with their legend entries and colours, the value axis, the heading and the dataset
// line. Two callers fill it: the Print window from a dataset view (every reading of the view,
// channels 16-30 and derived columns included, named from the view itself) and the graph print
// dialog from the graph arrays another window left (graph_arrays(), min_dt .. max_dt,
// min_chx .. max_chx).
#pragma once

#include "app/environment.h"
#include "output/graph_divisions.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

struct Publics;

// 1 absolute, 2 percent of full scale, 3 manual.
enum class GraphScaleType { Absolute = 1, Percent = 2, Manual = 3 };

struct PrintedChannel {
    int row = 0;  // 1-based: the view channel, the channel-map row
    QString name; // the legend's name ("Air Temp:PNT") and units
    QString units;
    QColor colour;
    std::vector<double> values; // one per printout row; no-data or blank breaks the line
    double low = 0, high = 1;   // the values at the bottom and the top of the box
};

struct GraphPrintout {
    // The x of each row: wall-clock milliseconds, or any other ascending-by-time measure from
    // first_key (left edge) to last_key (right edge).
    std::vector<qint64> keys;
    qint64 first_key = 0, last_key = 0;
    qint64 min_msecs = 0, max_msecs = 0; // min_dt, max_dt: the time axis
    bool has_times = false;              // false: no row, no time axis
    double min_chx = 0, max_chx = 0;     // the value axis
    GraphScaleType scale_type = GraphScaleType::Absolute;
    std::vector<PrintedChannel> channels; // the drawn ones, in row order
    QString heading;
    QString logger_line;  // "Logger: ..." (empty: none)
    QString dataset_line; // the dataset and its samples, right of the logger line
    bool show_dataset_info = true;
    std::vector<YSpanEntry> yspan;
    DateTimeFormat format;

    qint64 rows() const { return qint64(keys.size()); }
};

// graphcol1 .. graphcol15 of the options for rows 1 to 15, graphcol16 for every row from 16.
QByteArray print_colour_field(int row);
// The options' colour of a row (black when options are not open).
QColor print_colour(int row);

// The value-axis step table as the program ships it (system folder), sorted.
std::vector<YSpanEntry> shipped_yspan();

// The logger line of the printout: "Logger: " + the type's long words + " " + serial number +
// " Trip " + trips, trimmed; for a derived dataset "Derived dataset " + its name.
QString logger_line(qint64 logtype, const QByteArray& serialnum, const QByteArray& trips,
                    bool is_dds, const QByteArray& dataset);

// What the Print window hands over of the view on top (its eight arguments and the report
// publics the toolbar filled).
struct ViewGraphSource {
    QByteArray filename;       // alias of the view's copy in the shared tables
    QByteArray legendfilename; // alias of its legend table
    double graphmax = 0, graphmin = 0;
    bool graphpcrange = false;
    bool is_dds = false;
};

// The printout of a view: the copy's rows whose Sample lies from reportheadings 13 to 15 (the
// marked block, else every sample), the readings whose legend row is drawn, the view's scale
// (in percent-of-range mode each reading over its own range, as the view draws it), heading
// line 1 of the options. Nothing, with errormessage, when the copy or its legend is not open.
std::optional<GraphPrintout> view_graph_printout(const ViewGraphSource& source,
                                                 const Publics& publics);

// The printout of the graph arrays another window left: a row per array point, channel n from
// graph n for each set flag of graph_channel, named from `names` (and `units`) where given,
// else from out_ch_map, else "Channel n". The heading is `heading` when not blank, else heading
// line 1.
GraphPrintout arrays_graph_printout(const std::vector<bool>& graph_channel,
                                    const std::vector<QString>& names,
                                    const std::vector<QString>& units, const QString& heading);

} // namespace zelk
