// How the second viewer's user chooses what to look at: the two sets of master1 (logger and
// location datasets), loading a chosen dataset into the work table, removing one from the
// selector, the location editor's archive, re-activate and delete, and the block selector's
// range of blocks. Messages go through the App's display and dialogs; the windows only show
// the texts these return.
//
// Names are matched whole: a location dataset is found by its whole descript (letter case and
// outer blanks aside), never by the beginning of a longer one.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>
#include <vector>

namespace zelk {

// The selector buttons. Each ends with the host's change_connection_status.
// "Logger Datasets": dataset_mode 1 and master1 showing every logtype but 255.
void show_logger_datasets(bool make_last_current);
// "Location Datasets": dataset_mode 2 and master1 showing logtype 255 only.
void show_location_datasets(bool make_last_current);

// The information labels of a selector after a dataset was loaded.
struct SelectorLabels {
    QByteArray logger_type, from, samples, to, period, serial, trip, location, comment;
    QByteArray channels; // the list of logged channels
    QByteArray blocks;   // the list of data blocks (location datasets)
};

enum class LoadOutcome {
    Loaded,
    SampleTableMissing, // "Dataset File for " name " NOT Found"; the work table stays empty
    SampleTableDamaged, // the sample table could not be read; the work table stays empty
    NotFound,           // no location dataset of that name; nothing changed
};

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::NotFound;
    SelectorLabels labels; // set when Loaded
};

// The logger dataset of master1 record `recno` into the work table.
LoadResult load_logger_dataset(qint64 recno);
// The location dataset whose name is `name` into the work table.
LoadResult load_location_dataset(const QByteArray& name);

// "Remove from Dataset Selector": after Yes the active master1 record goes (the table packed),
// the host redraws and its status line names the dataset. True when it was removed.
bool remove_logger_dataset();

// --- The location editor -----------------------------------------------------------------------
struct LocationState {
    bool archive_shown = false, active_shown = false;
    QByteArray label;
};
// Opening: master1 shows logtypes 254 and 255; the current record's state.
LocationState open_location_editor();
// The shown records with their location texts, for the editor's list.
struct LocationEntry {
    qint64 recno = 0;
    QByteArray location;
};
std::vector<LocationEntry> location_entries();
// Choosing an entry makes its record current.
LocationState choose_location(qint64 recno);
// "Mark as Archive" (254) and "Mark as Active" (255); the label keeps its text.
LocationState mark_location(bool archive, const LocationState& before);
// "Delete": the question of the removal; true when the record went.
bool delete_location();
// "Exit": master1 shows logtype 255 again.
void leave_location_editor();

// --- The block selector ------------------------------------------------------------------------
// Opening: the block list of the work table as its filter shows it; sets blocks_in_loc_file and
// alocationblock.
QByteArray open_block_select();
// The spinners: a from-block above the to-block takes the to-block along; a to-block below the
// from-block goes back to it.
int to_block_after_from_change(int from, int to);
int to_block_after_to_change(int from, int to);
// "Select Data": the range from the start of block `from` to the end of block `to` becomes
// block_from_dt .. block_to_dt and the filter of the work table. The "Data Range" message's text,
// or none when the work table holds no row.
std::optional<QByteArray> select_blocks(int from, int to);

// The name of the chosen master1 record (descript without outer blanks).
QByteArray chosen_name();

} // namespace zelk
