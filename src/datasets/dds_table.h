// Derived datasets in the registry: where their tables lie and how a written table becomes the
// active dataset. The table and its header: dds_format.h.
#pragma once

#include "datasets/dds_format.h"

#include <QByteArray>
#include <QString>

namespace zelk {

// The table of a derived dataset's `filename`: the dbf folder, the name, ".dds", each part of
// the path found without regard to letter case. Empty when it does not exist.
QString dds_table_path(const QByteArray& filename);

// register_derived_dataset: enters the derived table at `path` into the registry (a new pair
// with one new sync key; is_dds set, totsamples, lastprog and period from its rows, descript
// the path relative to the dbf folder in lower case with its extension, filename the same
// without it), makes it the only active dataset, opens it as `active` and refreshes the
// toolbar's list. The table is checked first: a table without the derived layout, without a
// header or with a header that does not match its columns is refused with errormessage naming
// the file, and the registry is left unchanged. A table with one record has period 0.
bool register_derived_dataset(const QString& path);

} // namespace zelk
