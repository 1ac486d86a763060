// The Palm database file ".pdb" that the Palm transporter application ZelkDT writes: type
// "DATA", creator "ZELK" (letter case ignored), big-endian numbers. Of the header only the
// type (offset 60), the creator (64), the record count R (76) and the record list (8 bytes a
// record from 78, a 4-byte data offset first) are read. Record k holds logger page k - 1: a
// 4-byte big-endian page number, then 1,024 bytes, one 4-byte word per page byte with the byte
// in the word's last position.
//
// Import from Palm ZelkDT .pdb: File menu and the diagnostic window's "Open PDB".
#pragma once

#include "datasets/palm/palm_import.h"

#include <QByteArray>
#include <QString>

namespace zelk {

inline constexpr int kPdbRecordBytes = 4 + 4 * kPalmPageSize;

enum class PdbError {
    None,
    NotPalm, // the type is not "DATA" (or the file is too short to have one)
    NotZelk, // the creator is not "ZELK"
    BadPage, // record `record` does not hold page record - 1 as it should
};

struct PdbParse {
    PdbError error = PdbError::None;
    qint64 record = 0;  // BadPage: the record (1-based)
    QByteArray problem; // BadPage: the box's second line
    LoggerPages pages;  // None: pages 0 to R - 1
};

// Reads a whole file. Every record is checked before any page is taken: its list entry and its
// 1,028 bytes must lie inside the file and its page number must be its position. A file with
// no records, with fewer than the configuration and calibration pages (0 to L, L by the type
// of page 0) or with more pages than raw_data holds is refused at the first page it lacks or
// cannot keep.
PdbParse parse_pdb(const QByteArray& bytes);

// The warning box of a refused file (title "Import from Palm File").
QByteArray pdb_refusal_text(const PdbParse& parse);
inline constexpr char kPdbTitle[] = "Import from Palm File";

// openpdb: the file dialog ("pdb", "Import From:"), then import_pdb_file. No file: "No File".
void openpdb();

// Imports one file as a new active dataset, its image "<name>_pdb.log" in the log folder (no
// bad-sample correction). Refusals show their box and change nothing.
bool import_pdb_file(const QString& path);

// The base name of an imported file: its name after the last "/" or "\" in proper case, less
// its last `cut` characters (the extension and its point).
QByteArray imported_base_name(const QString& path, int cut);

} // namespace zelk
