// The Export window's twelve buttons as logic: each runs its whole export (the export table,
// the save dialog through the dataset store's choose_file, the file) and reports what it came
// to; the window only shows it.
#pragma once

#include "output/export_outcome.h"
#include "platform/sheets/sheet.h"

#include <array>
#include <optional>

namespace zelk {

enum class ExportKind {
    Xls5,
    Wks,
    Wrk,
    Dif,
    Csv,
    Blank,
    Multiplan,
    Sylk,
    Html,
    FixedWidth,
    Excel2003,
    Excel2007
};

struct ExportButtonInfo {
    ExportKind kind;
    const char* caption;
    const char* extension; // of the save dialog; empty: no dialog
};

// In their order on the window.
const std::array<ExportButtonInfo, 12>& export_buttons();

// The sheet type of a table-engine button (the first eight).
std::optional<sheets::SheetType> sheet_type(ExportKind kind);

// Runs one button's export. The current folder is the program folder again afterwards and the
// export table is closed; cancelling the save dialog writes nothing at any chosen place. The
// port is held meanwhile (comm_port_in_use), so no download changes the dataset under it.
ExportOutcome run_export(ExportKind kind);

// Copies `from` to `to`, written beside `to` and renamed. False with errormessage.
bool copy_beside(const QString& from, const QString& to);

} // namespace zelk
