// Small shared routines: the next clock boundary of a logging interval (the USER-mode start) and
// three helpers of the second viewer, which keeps its own split dataset header (master1,
// master2, master3, one record each per dataset with the same `sync`) and its own sample table
// `dataset` (sam_dt, typename; marker rows "Start of Block" and "End of Block"). The helpers
// work on the tables they are given.
#pragma once

#include "app/environment.h"

#include <QByteArray>
#include <QDateTime>

namespace zelk {

namespace dbf {
class Table;
}

// Seconds to wait from `nowtime` (local clock time; fractions of a second ignored) so that the
// next second lands on the next boundary of interval `periodindex` strictly after it, less one:
// 1 10 minutes, 2 15 minutes, 3 30 minutes, 4 1 hour, 5 2 hours, 6 3 hours, 7 4 hours, 8 6 hours,
// each boundary at second 0 of a minute (and hour) the interval divides. 10:09:59 with index 1
// gives 0, 10:10:00 gives 599. 0 for an index outside 1 to 8.
int nextboundary(const QDateTime& nowtime, int periodindex);

// synchronise_master_record: seeks the master2 and master3 records whose sync is that of the
// current master1 record. 0 when both are found (master2 and master3 stand on them); 1 when
// master1's sync is blank, 2 when master2 has no match, 3 when master3 has none, each after the
// message box "Synchronisation problem with Master File " + the number (stop icon, "Problem").
int synchronise_master_record(dbf::Table& master1, dbf::Table& master2, dbf::Table& master3);

// The text of a logger status code (logstatus of master1).
QByteArray logstatus_to_text(qint64 logstatus);
QByteArray logstatus_to_text(const dbf::Table& master1);

// make_list_of_data_blocks: the list of the data blocks of `dataset`, one line per item, each
// ended by a carriage return, times in `format`; `blocks` is blocks_in_loc_file, which the
// block selector takes as the upper limit of its spinners. An empty table has no block.
struct DataBlockList {
    QByteArray text;
    int blocks = 0;
};
DataBlockList make_list_of_data_blocks(dbf::Table& dataset, const DateTimeFormat& format);

} // namespace zelk
