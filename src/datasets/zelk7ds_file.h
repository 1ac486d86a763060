// The Zelk7DS dataset file as the store writes and opens it (format: zelk7ds_format.h).
#pragma once

#include "datasets/zelk7ds_format.h"

#include <QByteArray>
#include <QString>

namespace zelk {

// make_datafile_name: the default stem of the current record: the logger type's short text
// ("UNKNOWN?" for a type the catalogue lacks), "_SN", the trimmed serial number, "_Trip" and the
// trip count. Empty for a record of type 255 (a damaged configuration).
QByteArray make_datafile_name();

// The Zelk7DS file of the current record's logger trip: make_datafile_name (made a safe file
// name; "Dataset" when empty) + ".Zelk7DS" in the data folder, or the file of that name in
// another letter case when one is there.
QString default_zelk7ds_path();

// save_dataset: writes the current registry pair and `active` as a Zelk7DS file at `path`,
// replacing a file of that name (through a file beside it); the saves pass
// default_zelk7ds_path, so that repeated saves of one logger trip keep one Zelk7DS file.
// Without a path (the range download of Logger Control, which writes no other copy) it goes
// to default_zelk7ds_path, or when that file exists to the same name with "_Ver_" and the first
// free number from 2, so that no earlier file is replaced unasked. The path written, or empty
// on a failure (errormessage). The program folder is current afterwards.
QString save_dataset(const QString& path = {});

// open_dataset: checks the file and adds its dataset to the registry as a new active dataset
// named after the file (N, or N_V2, N_V3 ... when the dbf folder already holds a table of that
// name or N is a reserved name), with its own data table. `live` and `is_dds` are set here,
// never taken from the file. A file that is not a Zelk7DS file, is cut short, or whose images
// are not sound tables is refused with a message box naming it, and nothing is registered.
bool open_dataset(const QString& fname);

// get_zelk7ds_and_open: the file dialog in the data folder, then open_dataset. The system
// folder is current afterwards.
void get_zelk7ds_and_open();

} // namespace zelk
