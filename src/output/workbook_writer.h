// One worksheet written cell by cell into an Excel workbook of either kind, behind one
// interface: Excel 97-2003 (.xls, BIFF8, platform/sheets' Biff8Book) or Excel 2007 (.xlsx,
// libxlsxwriter). Cells, column and row looks take a style index from style().
//
// Contracts:
// - Rows are written in order (a row is final once a later row has a cell): the .xlsx is
//   written in constant memory when asked; the .xls keeps its cells on disk either way.
// - The workbook is written beside its final name and renamed by finish(); a workbook dropped,
//   or one that failed, leaves nothing under the final name.
// - A cell past the kind's last row or column is refused (false) and changes nothing else.
// - A text ends at its first NUL character, which the 2007 format cannot hold: both kinds show
//   the same cells.
#pragma once

#include "platform/sheets/biff8_book.h"

#include <QString>

#include <memory>

namespace zelk {

enum class WorkbookFormat { Xls, Xlsx };

// Rows and columns a sheet of the kind holds.
qint64 workbook_rows(WorkbookFormat format);
int workbook_columns(WorkbookFormat format);
// ".xls" or ".xlsx".
QString workbook_extension(WorkbookFormat format);

using CellStyle = sheets::CellLook;

class WorkbookWriter {
  public:
    virtual ~WorkbookWriter() = default;
    // False when the file could not be started; why() says why.
    virtual bool ok() const = 0;
    virtual int style(const CellStyle& style) = 0;
    // Columns first..last (from 0): width in characters and the style of their empty cells.
    virtual void columns(int first, int last, double width, int style) = 0;
    // The style of a row's empty cells; before the row's first cell.
    virtual void row_style(int row, int style) = 0;
    virtual bool text(int row, int col, const QString& text, int style) = 0;
    virtual bool number(int row, int col, double value, int style) = 0;
    // "=AVERAGE(...)" or "=SUM(...)" of column `of_col`, rows first_row..last_row, showing
    // `cached` until the spreadsheet computes it.
    virtual bool function(int row, int col, sheets::Biff8Book::Function f, int of_col,
                          int first_row, int last_row, double cached, int style) = 0;
    // Marks the sheet as the one shown when the workbook opens.
    virtual void activate() {}
    // Closes the workbook and renames it into place; false with why() when that failed.
    virtual bool finish() = 0;
    // Leaves nothing behind.
    virtual void drop() = 0;
    virtual QString why() const = 0;
};

// A workbook at `path` (its extension as given) with one sheet named `sheet`.
std::unique_ptr<WorkbookWriter> open_workbook(WorkbookFormat format, const QString& path,
                                              const QString& sheet, bool constant_memory = true);

} // namespace zelk
