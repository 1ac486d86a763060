// The HTML page "dataset.html": a heading block naming the logger, then a table with one row per
// sample and one column per value, written from the active dataset's own table (its record
// pointer is not moved, so no scratch copy is made). The page is UTF-8, says so, and every text
// from the logger or a file is escaped.
#pragma once

#include <QString>

namespace zelk {

class ExportProgress;

inline constexpr char kHtmlFile[] = "dataset.html";

// dbf_to_html: writes the page into `folder` (ending in "/"; by default the dbf folder), written
// beside and renamed. Its path, or empty with errormessage.
QString dbf_to_html(const QString& folder = {}, ExportProgress* progress = nullptr);

} // namespace zelk
