// Loading a raw image (".log", or ".dat" of the older PC program) as a new dataset, or
// registering a derived table (".dds") where it lies: File "Open. Log file... (old system)".
#pragma once

#include <QString>

namespace zelk {

// loaddata: the file dialog in the log folder ("log", "dds", "dat"), then load_data_file.
void loaddata();

// Loads one file. A raw image is checked whole before anything changes: a file of neither
// version, one cut short or with lengths that do not agree, one whose samples lie in pages it
// does not hold, or whose configuration cannot be decoded is refused with a message naming it,
// and the registry, the dataset tables and the download buffers stay as they were. A dataset
// whose table already exists is loaded only when the user agrees (".dat" files too, so that no
// table is replaced unasked). The stored first sample number is the first sample decoded.
// Leaves the loaded dataset active; the system folder is current afterwards.
bool load_data_file(const QString& path);

} // namespace zelk
