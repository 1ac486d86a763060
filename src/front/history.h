// The "History" window without its widgets: it removes datasets from the registry, and so from
// the toolbar's dataset list, without touching their files (no data table, ".log" or dataset
// file is deleted).
#pragma once

#include <QByteArrayList>

namespace zelk {

// The list: the toolbar's `filename` array, and the entry the toolbar shows (1-based, 0 none).
QByteArrayList history_list();
qint64 history_list_position();

// "Remove Selected Dataset from History": the registry pair at that position goes, whatever it
// is (the active and the connected logger's record too). 0 removes nothing. False when the
// tables could not be changed (errormessage).
bool history_remove_selected(qint64 position);
// "Remove all Datasets from History": every pair not flagged live goes.
bool history_remove_all();

} // namespace zelk
