// The Excel workbook of the whole active dataset, written straight to its file (nothing is left
// open in another program): a header block describing the logger or the derived dataset,
// column headings with reading kinds and units, number formats by decimal places, "No Data"
// for missing readings. MakeFullXls writes an Excel 97-2003 workbook (.xls) and stops at sheet
// row 65535, MakeFullXls10 an Excel 2007 one (.xlsx) and stops at 1048576; samples past the cap
// are counted in the outcome, never dropped unsaid.
//
// Saved in the export folder as "Zizizez Export to Excel <type> <serial> Trip <trips>" (a
// derived dataset: "Zizizez Export to Excel for Derived Dataset <descript>"), or for a logger
// dataset under `filename` when one is given, with the kind's extension; written beside and
// renamed.
#pragma once

#include "output/export_outcome.h"
#include "output/workbook_writer.h"

#include <QString>

#include <optional>

namespace zelk {

class ExportProgress;

inline constexpr qint64 kExcel2003Rows = 65535;
inline constexpr qint64 kExcel2007Rows = 1048576;

ExportOutcome MakeFullXls(const std::optional<QString>& filename = std::nullopt,
                          ExportProgress* progress = nullptr);
ExportOutcome MakeFullXls10(const std::optional<QString>& filename = std::nullopt,
                            ExportProgress* progress = nullptr);
// Either of them: the kind of workbook and the last sheet row.
ExportOutcome make_full_workbook(WorkbookFormat format, qint64 row_cap,
                                 const std::optional<QString>& filename, ExportProgress* progress);

// "A" .. "Z", "AA" ...: the column letters of column n (from 1).
QByteArray column_letters(int n);

} // namespace zelk
