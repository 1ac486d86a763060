// Replacing a file by a new one written beside it, for every writer that replaces a file: one
// rename(2), so the name holds the old file or the new one whatever fails or stops the program
// meanwhile. Removing the old file first and then renaming loses both when the rename fails or
// the program is killed between the two (scripts/check_replace refuses that form).
#pragma once

#include <QString>

namespace zelk {

// Puts `from` in place of `to`, replacing `to` when it exists. False, with the reason in *why
// when given, when it could not; both files are then as they were.
bool replace_file(const QString& from, const QString& to, QString* why = nullptr);

} // namespace zelk
