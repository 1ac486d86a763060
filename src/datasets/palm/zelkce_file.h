// Files with the extension "ZelkCE" (the Windows CE transporter's): 260-byte records and
// nothing else; record k holds logger page k - 1 in its last 256 bytes, its first 4 bytes are
// not read, and a shorter remainder at the end is ignored.
//
// "Open ZelkCE" of the diagnostic window.
#pragma once

#include "datasets/palm/palm_import.h"

#include <QByteArray>
#include <QString>

namespace zelk {

inline constexpr int kZelkceRecordBytes = 260;

struct ZelkceParse {
    bool ok = false;
    QByteArray why; // what the file lacks, when not ok
    LoggerPages pages;
};

// Cuts a whole file into its pages. The records carry nothing to check, but a file must hold
// the configuration and calibration pages (0 to L) and no more pages than raw_data holds.
ZelkceParse parse_zelkce(const QByteArray& bytes);

inline constexpr char kZelkceTitle[] = "ZelkCE File";

// zelkce_to_log: the file dialog ("ZelkCE", "Open ZelkCE:"), then import_zelkce_file. No file:
// the stop box "No File Selected".
void zelkce_to_log();

// Imports one file as a new active dataset, its image "<name>_zelkce.log" in the log folder,
// with the bad-sample correction whatever wrote the file. Refusals show their box and change
// nothing.
bool import_zelkce_file(const QString& path);

} // namespace zelk
