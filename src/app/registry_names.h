// Names in the dataset registry: duplicate removal and the short name of a dataset file.
#pragma once

#include "platform/dbf/table.h"

#include <QByteArray>

namespace zelk {

// Keeps, for each filename of the registry (letter case aside), only the record that comes last
// in record order, deleting the others together with their submaster partners (same record
// number), then packs both tables. False, with errormessage, when a table could not be packed.
bool removedups(dbf::Table& master, dbf::Table& submaster);

// The part of `path` after its last "\" or "/", in proper case ("connected logger" gives
// "Connected Logger", "EMPTY" gives "Empty").
QByteArray shorttablename(const QByteArray& path);

} // namespace zelk
