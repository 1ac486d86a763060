// The second viewer's statistics grid (stats_grid of zelkmod_components): the 23 statistics of
// each channel of a view's copy over the marked block, as the main program's grid works them
// out, with its own differences: no progress is reported, the four "Time" rows stay empty, and
// a flow channel's total (probe 50) is left empty on the first build and is the plain sum on
// later ones. The wait message is set around the work; the figures go into the table named
// after the copy followed by "stat".
#pragma once

#include "views/statistics.h"
#include "views/view_data.h"

#include <QString>

#include <array>
#include <vector>

namespace zelk {

// What the host window offers: its copy, its channels and its marked block.
struct StatsGridHost {
    QString filename;                  // path of the view's copy (".dbf")
    std::vector<ViewReading> channels; // fieldnumber, probe, units, decimalplace, long, type
    double period = 0;                 // seconds
    bool is_dds = false;
    qint64 viewblockstartnum = 0, viewblockendnum = 0; // a block only when end > start
};

class Zelk2StatsGrid {
  public:
    // Works the statistics out and (re)fills the statistics table; false, with the reason, when
    // the copy cannot be read or the table written.
    bool update(const StatsGridHost& host, QString* why = nullptr);

    bool firstupdate = true;
    bool block() const { return block_; }
    // Per channel, the 23 cells.
    const std::vector<std::array<QByteArray, kStatisticsRows>>& cells() const { return cells_; }
    // "long:PNT" (a derived dataset: the long name alone), per channel.
    const QByteArrayList& headings() const { return headings_; }
    static QString table_path(const QString& filename); // the copy's name + "stat"

  private:
    std::vector<std::array<QByteArray, kStatisticsRows>> cells_;
    QByteArrayList headings_;
    bool block_ = false;
};

} // namespace zelk
