// Helpers of the second viewer, which keeps its own split dataset header (master1, master2,
// master3, one record each per dataset with the same `sync`) and its own sample table `dataset`
// (sam_dt, typename; marker rows "Start of Block" and "End of Block"). The helpers work on the
// tables they are given.
#pragma once

#include "app/environment.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
}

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
// block selector takes as the upper limit of its spinners, and `alocationblock` names each
// block ("Block" + number + " " + the date of its first row). An empty table has no block.
struct DataBlockList {
    QByteArray text;
    int blocks = 0;
    std::vector<QByteArray> alocationblock;
};
DataBlockList make_list_of_data_blocks(dbf::Table& dataset, const DateTimeFormat& format);

// The same over rows given one by one in the order to list them (a table seen through an
// order or a filter of its reader's own): `next` fills the row's time and trimmed typename and
// returns false after the last row.
struct DataBlockRow {
    QDateTime sam_dt;
    QByteArray type_name;
};
DataBlockList make_list_of_data_blocks(const std::function<bool(DataBlockRow&)>& next,
                                       const DateTimeFormat& format);

} // namespace zelk
