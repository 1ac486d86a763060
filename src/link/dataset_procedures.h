// Small procedures around dataset files that other subsystems call: the short model name and
// trip count of the current record (default file names), the save after a range download, the
// data-table and ".log" names that go with a Zelk7DS file, and the plotting arrays of the
// graph printout.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <map>
#include <vector>

namespace zelk {

// The trimmed logtypestr of the current master record's type in the catalogue `logtype`, or
// "UNKNOWN?". Leaves `logtype` on the entry found, or at its end.
QByteArray logtype_to_shortname();
// The current master record's trip count in its shortest decimal form.
QByteArray trips_to_text();

// The save after a download of a chosen sample range (the store's save_dataset through
// LinkHooks). False, with errormessage, when it failed or no store is there to save.
bool make_Zelk7DS();

// full_dbf_file_name = folder_dbf + name + ".dbf" and full_log_file_name = folder_log + name +
// ".log", name being the file's own name (after its last "/" or "\") without ".Zelk7DS" (in any
// letter case), reduced to a safe file name. full_data_file_name is left as it was.
void create_log_and_dbf_full_file_name(const QString& full_data_file_name);

// A point of the graph printout: horizontal and vertical position in percent of the plotting
// area (0, 0 is the earliest sample at the top of the scale; values outside the scale fall
// below 0 or above 100).
using PlotPoint = std::array<double, 2>;
// graph1, graph2, ...: the arrays by channel number, replaced by each calculation.
struct GraphArrays {
    std::map<int, std::vector<PlotPoint>> graph;
};
GraphArrays& graph_arrays(); // the current App's

// gtype 1 (the print scale): for each channel n whose flag graph_channel[n - 1] is set, the
// array of the sample rows (sam_type 1) of table `dataset` in table order, against the scale
// min_chx .. max_chx and the time span min_dt .. max_dt (both set here). -999999999 goes on the
// bottom line. A zero time span places every point at 0, a zero value span at 50. False, with
// nothing changed, for another gtype or when `dataset` is not open.
bool calc_graph_arrays_for_printing(int gtype, const std::vector<bool>& graph_channel);

} // namespace zelk
