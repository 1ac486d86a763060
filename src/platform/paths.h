// Where the program's folders lie on this computer, and how outside text becomes a file name.
//
// Paths use "/" throughout. Folder paths that the program keeps (folder_system and the like)
// end in "/"; the data root itself does not.
#pragma once

#include <QString>

namespace zelk {

// The folder under which the program's data tree "ZELK7" lies: $ZELK7_ROOT when set and not
// empty (tests set it), else the user's generic data folder. No trailing "/"; cleaned.
QString default_data_root();

// The program folder (catalogues, icons, help pages, marker files): $ZELK7_PROGRAM_DIR when set
// and not empty, else the folder of the running executable, else the current folder. Ends in "/".
QString default_program_dir();

// `path` with "/" separators and exactly one "/" at its end (an empty path stays empty).
QString with_trailing_slash(const QString& path);

// Reduces a dataset name, a logger text or a file name from outside to one safe file-name part
// (no folder, no extension handling). Every "/", "\", control character and character that
// Windows forbids in names (: * ? " < > |) becomes "%" and its code in two hex digits ("Pump/1"
// is "Pump%2F1", "Pump:1" "Pump%3A1"), as do a "." that follows a "." and a leading "." or "-";
// blanks at the ends are trimmed and the result is cut to 200 characters. An empty result is
// "_". Names that differ in those characters get different file names; a name without them
// (and every result) passes unchanged, so the names earlier files were given still lead to them.
QString safe_file_name(const QString& text);

} // namespace zelk
