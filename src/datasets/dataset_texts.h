// Logger and dataset texts of the dataset store: the type text of the views and reports, the
// short model names of file names and the status bar, and the error handler of a folder
// creation. The status, period and duration texts are the logger model's (logger_texts.h).
#pragma once

#include <QByteArray>

#include <optional>

namespace zelk {

// logtypetext: the catalogue's logtypestr of the type; for the current master record flagged
// active with memsize 3 or 4 the trimmed text + " 32K" or " 64K". "Derived" for a code the
// catalogue lacks (the views pass 256 for a derived dataset).
QByteArray logtypetext(qint64 code);

// The trimmed logtypestr of a type; nothing when the catalogue lacks it (or is not open).
std::optional<QByteArray> logger_type_name(qint64 code);

// zelk_mkdir_error: the handler of the statement that creates a folder. Error 202 (invalid
// path) clears mkdir_was_ok and tells "The Path Name is invalid" / "The New Folder has NOT been
// Created" (stop icon, title "Folder NOT Created"); any other number tells "Other error " and
// the number, and mkdir_was_ok stays as it is.
void zelk_mkdir_error(qint64 error_number);

} // namespace zelk
