// A dataset view's own data: the copy of `active` it works on, the properties through which its
// parts and the rest of the program read it, its current row and the marked block. No widgets:
// the window `view` (view_window.h) is thin over this.
//
// The copy is a table "temp" + eight characters in the temp folder, open in the shared tables
// under its own name for the view's whole life; nothing of the view ever writes to the dataset.
#pragma once

#include "views/view_rows.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
}

// One reading shown by the view, one value column.
struct ViewReading {
    QByteArray long_name;  // `long`, as stored
    QByteArray short_name; // `short`, trimmed
    QByteArray units;      // as stored
    int decimalplace = 0;
    qint64 probe = 0;       // `probes`: the probe code
    QByteArray readingtype; // "PNT", "AVE", "MAX", "MIN", or empty (a derived column)
    int fieldnumber = 0;    // 1-based column of the values in the copy
    QByteArray column;      // that column's name (Si1Pnt, D1)
};

struct ViewProperties {
    int number = 0;      // n: the view's number in dataview
    QByteArray caption;  // "Data View n: name"
    QByteArray filename; // name and alias of the copy
    QByteArray masterfilename;
    bool is_dds = false;
    qint64 logtype = 0;   // 256 for a derived dataset
    QByteArray serialnum; // "N/A" for a derived dataset
    qint64 trips = 0;
    double period = 0; // seconds
    qint64 firstsamplenum = 0, lastsamplenum = 0;
    QDateTime firstsampledatetime, lastsampledatetime;
    qint64 totalsamples = 0;
    QByteArray totaltime;
    std::vector<ViewReading> readings; // numberofchannels of them
    int viewtype = 1;
    qint64 viewblockstartrec = 1, viewblockendrec = 0;
    qint64 viewblockstartnum = 0, viewblockendnum = 0;
    QDateTime viewblockstartdatetime, viewblockenddatetime; // invalid: none (reads as 0)
    qint64 viewblocksamples = 0;
    QByteArray viewblocktime; // empty: none (reads as 0)
    bool graphpcrange = false, graphmanual = false;
    double graphmax = 0, graphmin = 0;
    QByteArray legendfilename;

    int numberofchannels() const { return int(readings.size()); }
    // A block is marked exactly when its end sample number is above its start's.
    bool block_marked() const { return viewblockendnum > viewblockstartnum; }
};

// The properties by the names the print command and other parts read (views/view_report.h):
// block values of no block as the number 0, per-reading arrays as lists.
QVariantMap view_property_map(const ViewProperties& p);

class DatasetView {
  public:
    // Opens view `number` in `layout` on the table open as `active` and the registry record
    // flagged active. Nothing, with errormessage set, when `active` is not open ("No Active Data
    // Set") or the copy cannot be made.
    static std::unique_ptr<DatasetView> open(int number, int layout);
    // Closes the copy; its files stay (see discard()).
    ~DatasetView();
    DatasetView(const DatasetView&) = delete;
    DatasetView& operator=(const DatasetView&) = delete;

    const ViewProperties& props() const { return p_; }
    ViewRows& rows() { return rows_; }
    // The copy in the shared tables; nullptr once its alias has been closed.
    dbf::Table* copy() const;
    QString copy_path() const { return copy_path_; }
    // Beside the copy: filename + "stat".
    QString statistics_table_path() const;

    // The copy's current row, 1 .. totalsamples (0 when it has none).
    qint64 current_row() const;
    void set_current_row(qint64 row);
    qint64 current_sample() { return rows_.sample(current_row()); }
    QDateTime current_datetime() { return rows_.datetime(current_row()); }

    // The values grid colours a row whose sample lies from the block's start number to its end
    // number, both included (also a block of one row).
    bool in_block(qint64 sample) const {
        return sample >= p_.viewblockstartnum && sample <= p_.viewblockendnum &&
               !(p_.viewblockstartnum == 0 && p_.viewblockendnum == 0);
    }

    // The shortcut menus' block commands, on the current row.
    void ViewStartBlock();
    void ViewEndBlock();
    void ViewClearBlock();
    // The graph's zoom, pan and drag set the two row numbers and run this.
    void set_block_rows(qint64 startrec, qint64 endrec);
    // The graph's Zoom to Full: no block marked (the six block values cleared and refreshed),
    // while the two row numbers span every row, as in a freshly opened view.
    void clear_block_show_all();
    void blockchangerefresh();
    // Told at the end of every blockchangerefresh (the window updates its statistics and grid).
    std::function<void()> block_changed;

    void set_viewtype(int layout) { p_.viewtype = layout; }
    void set_graph_scale(double max, double min, bool pcrange, bool manual);
    void set_legend(const QByteArray& name, const QString& path);

    // The go-to windows: the first row whose sample (date-time) reaches the wanted one, else the
    // last row, becomes current. The row is returned.
    qint64 goto_sample(qint64 wanted);
    qint64 goto_datetime(const QDateTime& wanted);

    // The user closed the view: closes and deletes the copy (with its memo), the statistics table
    // with its ".bak" and the legend table, each only where it exists. Nothing is deleted while
    // the program shuts down (shutdownflag).
    void discard();

  private:
    DatasetView() = default;
    bool make_copy(dbf::Table& active);
    void read_logger_readings(dbf::Table& copy);
    void read_derived_readings(dbf::Table& copy);

    ViewProperties p_;
    QString folder_; // temp folder, ends in "/"
    QString copy_path_;
    QString legend_path_;
    ViewRows rows_;
    bool discarded_ = false;
};

// "temp" + eight characters not in use in `folder` nor as an alias.
QByteArray unique_view_name(const QString& folder);

} // namespace zelk
