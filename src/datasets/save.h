// Saving the dataset shown (normally the connected logger's download): one save writes, in
// order, the raw image ".log" in the log folder, a registry copy of the record pair with its
// own copy of `active` in the dbf folder, and a Zelk7DS file. Every file is written beside its
// target and renamed into place, and all of them are in place before the registry names them;
// a note (app/save_journal.h) lets the next start complete or undo a save that was stopped, so
// the registry's pairs stay whole and no file is left without its registry entry.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace zelk {

// The default dataset name of the current master record from the options' name parts
// (nametxt, nametype, namesn, nametrip, namedate, nameid), each followed by "_", the last "_"
// dropped; the serial number, "_" and the trip count when no part is chosen (or the parts give
// nothing).
QByteArray default_dataset_name();

// saveas: saves without asking under the default name (made a safe file name, proper case);
// when that name is taken (a ".log" or data table of the name, letter case ignored, or a
// reserved name) the ".log" and the data table get "_Ver_" and the first number from 2 that
// frees both, so no save replaces an earlier one. The Zelk7DS file is the logger trip's one file
// (default_zelk7ds_path), replaced by each save. `name` is not used. False when the ".log" (or the
// data table copy) could not be written; errormessage tells the outcome ("Save Successful").
bool saveas(const QByteArray& name);

// new_zelk7_save: asks for the Zelk7DS file (data folder, the default name) and derives the
// other two names from it. A name already used by a dataset whose files the dialog did not
// offer to replace is asked about first. "Save Canceled" when the user declines.
bool new_zelk7_save();

// Writes the raw image of the dataset shown to `path` from the download buffers (configstring,
// raw_data or kwznrawdata) and `active`. False, with errormessage, when it cannot be written.
bool write_log_image(const QString& path);

// Tests: called between the steps of a save (a test that stops the program there).
void set_save_checkpoint(std::function<void()> hook);

} // namespace zelk
