// The join list: the shared work table `join` (system folder), one record per chosen column in
// the order the columns will stand in the joined dataset. The Join window edits it through
// these; the join reads it.
#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace zelk {

struct JoinRow {
    qint64 recno = 0;
    QByteArray filename;   // registry name of the dataset the column comes from
    QByteArray columnhead; // the column's title there ("Original Channel Name")
    QByteArray newcolhead; // its name in the joined dataset ("New Channel Name")
    QByteArray fieldname;  // a copy of the chosen title
    qint64 fieldnum = 0;   // 1-based column of its dataset's table
    bool dds = false;      // the dataset was derived when the row was added
};

// Every registry filename in registry order (the window's dataset lists).
std::vector<QByteArray> registry_dataset_names();

// The line shown for a chosen time-base dataset: "Period " hh:mm:ss " h:m:s", "   Start " and
// its lastprog, "   For " and its totsamples " Samples". Empty when it is not in the registry.
QByteArray timebase_dataset_text(const QByteArray& dataset);

// The rows in record order; empty when the table is not open.
std::vector<JoinRow> join_rows();

// Empties the list (the window's opening).
bool clear_join_list();

// The titles the channel list offers for a dataset: its column titles without "Samples" and
// "Date Time". Nothing, after the message "Not Found", when no registry record has that name.
std::optional<std::vector<QByteArray>> join_channel_titles(const QByteArray& dataset);

// ">": appends a row for channel j (1-based, in the channel list's order) of the dataset:
// fieldnum j + 2 for a derived dataset, j + 2 + R for a logger dataset of R readings, so its
// converted column. False when the dataset or the channel is not found.
bool add_join_row(const QByteArray& dataset, int j);

// "Del": deletes the row, packs the table and goes to its first row.
bool delete_join_row(qint64 recno);

// "^" (-1) and "v" (+1): swaps the row with its neighbour; nothing at either end.
bool move_join_row(qint64 recno, int direction);

// "New Channel Name" edited.
bool rename_join_row(qint64 recno, const QByteArray& newcolhead);

} // namespace zelk
