// The tables of the production stations (bulkwater, bulkhumidity, factorytest ...): shipped in
// the program folder and opened by name, each by the station that works it, there or, when the
// program folder takes no new files, in the data tree's folder of such tables, where each is
// copied from the shipped one on first use.
#pragma once

#include "platform/dbf/table.h"

#include <QString>

#include <memory>

namespace zelk {

// The folder the station tables lie in (get_zelk_writable_tables_folder_path).
QString station_folder();

// Opens `name`.dbf of `folder` (the station folder when empty); nothing, with errormessage,
// when it cannot be opened.
std::unique_ptr<dbf::Table> open_station_table(const QString& name, const QString& folder = {});

// Appends every record of `from` to the table `archive` of the same folder, then empties
// `from`. False, with errormessage, when the archive cannot be opened or written: `from` is
// emptied only once its records are in the archive.
bool archive_and_clear(dbf::Table& from, const QString& archive, const QString& folder = {});

// Rewrites `name` in the order of the text field `field` (ascending) through a scratch copy.
bool sort_station_table(const QString& name, const QByteArray& field, const QString& folder = {});

} // namespace zelk
