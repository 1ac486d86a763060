// The ".last" copies of `options`, `master`, `submaster`, `task` and `phonebook` in the system
// folder: written at every exit, restored on the first start after an update, and offered when
// a live table is damaged.
//
// A copy "name.last" is a DBF table of the visible records; a memo file, should the table get
// memo fields, is "name.last.fpt". It is written as "name.last.tmp" (the engine itself writes
// beside and renames) and then renamed over "name.last", so a crash or a kill during the
// backup leaves the previous copy whole.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace zelk {

namespace dbf {
class Table;
}

inline constexpr std::array<const char*, 5> kLastCopyTables = {"options", "master", "submaster",
                                                               "task", "phonebook"};

// folder_system + name + ".dbf" / ".last".
QString system_table_path(const QByteArray& name);
QString last_copy_path(const QByteArray& name);

// Copies the system table `name` to its ".last" copy. False, with the reason, when the table
// cannot be read or the copy cannot be written; the previous copy is then as it was.
bool write_last_copy(const QByteArray& name, QString* why);

// Empties `target` and appends every record of the ".last" copy of `name`, fields matched by
// name (missing ones stay blank, extra ones are dropped). The copy is checked first: a copy
// that cannot be read leaves `target` untouched and is false with the reason.
bool restore_last_copy(dbf::Table& target, const QByteArray& name, QString* why);

// Renames `path` (and its memo file) to path + suffix, numbered when that name is taken, so a
// damaged file is kept rather than replaced. The new name, or empty on failure.
QString set_aside(const QString& path, const QString& suffix);

// Replaces the system table `name` with a fresh table of the shipped structure (the template
// in the program folder, else the copy's own) holding the records of its ".last" copy, or no
// records when `from_copy` is false. The old files are kept, renamed with `aside_suffix`.
bool rebuild_system_table(const QByteArray& name, bool from_copy, const QString& aside_suffix,
                          QString* why);

} // namespace zelk
