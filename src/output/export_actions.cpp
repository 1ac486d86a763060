/*
 * Carries out an export button from start to finish. run_export sends a kind one of three ways:
 * the HTML page and the fixed-width text are built under a standard name and then copied to the
 * file the user picks; an Excel workbook names its own file; the other kinds go straight to the
 * picked file, the two delimited ones from the active rows and the rest from an export table.
 * Steps report trouble through errormessage, which is turned into an outcome here, and a guard
 * object does the closing work on each return.
 */
#include "output/export_actions.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/dataset_hooks.h"
#include "output/dataset_html.h"
#include "output/excel_workbook.h"
#include "output/export_progress.h"
#include "output/export_table.h"
#include "output/fixed_width_text.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace zelk {

namespace {

using State = ExportOutcome::State;

// run_export indexes this table by the numeric value of ExportKind, so the rows must keep the
// order of that enum. The Excel 2003 and 2007 rows have an empty extension because their path
// never asks for a file.
const std::array<ExportButtonInfo, 12> kButtons = {{
    {ExportKind::Xls5,
     "Export to Microsoft Excel (.xls), Excel not installed on this computer (limit 16383 rows)",
     "xls"},
    {ExportKind::Wks, "Export to Lotus 123 (.wks)", "wks"},
    {ExportKind::Wrk, "Export to Lotus Symphony .(wrk)", "wrk"},
    {ExportKind::Dif, "Export in DIF Format (.dif)", "dif"},
    {ExportKind::Csv, "Export in Comma delimited Text Format (.csv)", "csv"},
    {ExportKind::Blank, "Export in Space delimited Text Format (.txt)", "txt"},
    {ExportKind::Multiplan, "Export to Microsoft Multiplan (.mod)", "mod"},
    {ExportKind::Sylk, "Export in Symbolic Link Format (.sylk)", "sylk"},
    {ExportKind::Html, "Export  as HTML", "html"},
    {ExportKind::FixedWidth,
     "Export in Fixed Length Field, Leading Zero, Comma delimited Text Format (.txt)", "txt"},
    {ExportKind::Excel2003,
     "Export to Microsoft Excel 2003 (.xls) with Excel installed on this computer (65535 rows)",
     ""},
    {ExportKind::Excel2007,
     "Export to Microsoft Excel 2007 (.xlsx) with Excel installed on this computer (1048576 "
     "rows)",
     ""},
}};

ExportOutcome outcome(State state, const QByteArray& message = {}) {
    ExportOutcome o;
    o.state = state;
    o.message = message;
    return o;
}

// After errormessage was set by a step: a cancel or a failure.
ExportOutcome stopped(const ExportProgress& progress) {
    // The progress object decides, not the text: a cancelled step may have left a message too, and
    // it is then not used.
    const QByteArray why = app().publics.errormessage;
    return progress.cancelled() ? outcome(State::Cancelled, "Export cancelled")
                                : outcome(State::Failed, why);
}

QString ask_for_file(const char* extension) {
    // Must come first, since folder_export is read for the request just below.
    set_folder_export();
    FileRequest r;
    r.save = true;
    r.folder = app().publics.folder_export;
    r.extensions = {QString::fromLatin1(extension)};
    r.title = "Export File";
    r.prompt = "Export File";
    r.button = "Save";
    return choose_file(r);
}

// The end of every button: the export table closed, master selected, the program folder
// current.
struct EndOfExport {
    ~EndOfExport() {
        close_export_table();
        if (Tables* t = shared_tables()) t->select("master");
        set_folder_exe();
    }
};

ExportOutcome written(const QString& path, qint64 rows, qint64 left_out = 0) {
    ExportOutcome o = outcome(State::Written, to_cp1252("Exported to " + path));
    o.path = path;
    o.rows_written = rows;
    o.rows_left_out = left_out;
    return o;
}

// A sheet written from rows: the program's date-times, the progress told as "Exporting".
sheets::SheetOptions sheet_options(ExportProgress& progress) {
    sheets::SheetOptions options;
    options.date_time = program_datetime_style();
    progress.set_label("Exporting");
    options.progress = progress.callback();
    return options;
}

ExportOutcome sheet_outcome(const sheets::SheetResult& r, const QString& path) {
    // Tested before ok, so that a cancelled write is not reported as a failure.
    if (r.cancelled) return outcome(State::Cancelled, "Export cancelled");
    if (!r.ok) return outcome(State::Failed, to_cp1252(r.error));
    return written(path, r.rows_written, r.rows_left_out);
}

// The delimited types straight from the rows of `active`: the same file as from the export
// table, which they do not need.
ExportOutcome delimited_export(const ExportButtonInfo& button, ExportProgress& progress) {
    const auto dataset = active_dataset();
    if (!dataset) return stopped(progress);
    // The plan is settled before the user is asked for a file, so a dataset that yields none ends
    // without a dialog.
    const auto plan = export_plan(*dataset);
    if (!plan) return stopped(progress);
    const QString path = ask_for_file(button.extension);
    if (path.isEmpty()) return outcome(State::NoFileChosen);
    ActiveExportRows rows(*dataset, *plan);
    return sheet_outcome(sheets::write_delimited(*sheet_type(button.kind), plan->columns, rows,
                                                 path, sheet_options(progress)),
                         path);
}

ExportOutcome table_export(const ExportButtonInfo& button, ExportProgress& progress) {
    // These two kinds leave before makeexport, which saves building a table they would not read.
    if (button.kind == ExportKind::Csv || button.kind == ExportKind::Blank)
        return delimited_export(button, progress);
    const auto table = makeexport(&progress);
    if (!table) return stopped(progress);
    const QString path = ask_for_file(button.extension);
    if (path.isEmpty()) return outcome(State::NoFileChosen);
    // Fetched by alias, which requires that makeexport has succeeded. The table has to stay open
    // until write_sheet returns; EndOfExport closes it afterwards.
    dbf::Table* t = shared_tables()->table(kExportAlias);
    TableRows rows(*t);
    return sheet_outcome(sheets::write_sheet(*sheet_type(button.kind), table->columns, rows, path,
                                             sheet_options(progress)),
                         path);
}

// The file is asked for only after the export has been built. The built file stays in its own
// folder, even when the user picks nothing.
ExportOutcome copied(const QString& made, const char* extension, qint64 rows) {
    const QString path = ask_for_file(extension);
    if (path.isEmpty()) return outcome(State::NoFileChosen);
    if (!copy_beside(made, path)) return outcome(State::Failed, app().publics.errormessage);
    return written(path, rows);
}

} // namespace

// With 65523 rows written and 77 left out the text says "Only the first 65523 of 65600". Zero left
// out is not treated apart, so the caller has to test for it.
QByteArray left_out_text(const ExportOutcome& o) {
    return "Only the first " + QByteArray::number(o.rows_written) + " of " +
           QByteArray::number(o.rows_written + o.rows_left_out) +
           " samples fit into this file type; " + QByteArray::number(o.rows_left_out) +
           " were left out.";
}

const std::array<ExportButtonInfo, 12>& export_buttons() {
    return kButtons;
}

// Html, FixedWidth and the two Excel kinds give nullopt. run_export handles those four itself,
// which is why table_export and delimited_export can dereference the result unchecked; a new kind
// that reaches them needs a case here.
std::optional<sheets::SheetType> sheet_type(ExportKind kind) {
    using T = sheets::SheetType;
    switch (kind) {
    case ExportKind::Xls5:
        return T::Xls5;
    case ExportKind::Wks:
        return T::Wks;
    case ExportKind::Wrk:
        return T::Wrk;
    case ExportKind::Dif:
        return T::Dif;
    case ExportKind::Csv:
        return T::Csv;
    case ExportKind::Blank:
        return T::Blank;
    case ExportKind::Multiplan:
        return T::Multiplan;
    case ExportKind::Sylk:
        return T::Sylk;
    default:
        return std::nullopt;
    }
}

bool copy_beside(const QString& from, const QString& to) {
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly)) {
        app().publics.errormessage = to_cp1252("Cannot read " + from + ": " + in.errorString());
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        app().publics.errormessage = to_cp1252("Cannot create " + to + ": " + out.errorString());
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // A read error shows as an empty chunk and, like a short write, ends the loop early.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) break;
    }
    // Input left over means the loop broke off. A short write of the last chunk leaves the input
    // at its end, but commit then fails, because QSaveFile remembers write errors. Either way the
    // target keeps its old content.
    if (!in.atEnd() || !out.commit()) {
        out.cancelWriting();
        app().publics.errormessage = to_cp1252("Cannot write " + to + ": " + out.errorString());
        return false;
    }
    return true;
}

ExportOutcome run_export(ExportKind kind) {
    const ExportButtonInfo& button = kButtons[size_t(kind)];
    // Events run while a long export shows its progress: holding the port keeps the toolbar's
    // dataset list and the continual-update download from changing `active` under it. A port
    // already held (by an exchange or a failed port choice) is left as it is.
    std::optional<PortInUse> hold;
    if (!app().publics.comm_port_in_use) hold.emplace();
    ExportProgress progress("Exporting");
    // Declared after hold and progress, so it is destroyed before them: the export table is closed
    // and master selected while the port is still held.
    EndOfExport end;
    ExportOutcome o;
    switch (kind) {
    case ExportKind::Html: {
        const QString page = dbf_to_html(app().publics.folder_dbf, &progress);
        if (page.isEmpty()) return stopped(progress);
        // On success dbf_to_html leaves master selected, so the rows are counted through the alias
        // "active" and not through the current selection.
        const qint64 rows = shared_tables()->table("active")->count();
        o = copied(page, button.extension, rows);
        break;
    }
    case ExportKind::FixedWidth: {
        const auto table = makeexport(&progress);
        if (!table) return stopped(progress);
        progress.set_label("Exporting");
        // A failed build leaves no new "export.txt": an older one must not pass for this one.
        if (!make_zpackedtxt(table->fieldlist, &progress, app().publics.folder_export))
            return stopped(progress);
        // The text is built in the export folder first and copied from there, with the row count
        // taken from the export table.
        o = copied(app().publics.folder_export + kFixedWidthFile, button.extension, table->rows);
        break;
    }
    case ExportKind::Excel2003:
    case ExportKind::Excel2007:
        o = kind == ExportKind::Excel2003 ? MakeFullXls(std::nullopt, &progress)
                                          : MakeFullXls10(std::nullopt, &progress);
        break;
    default:
        o = table_export(button, progress);
        break;
    }
    // Only a written export is announced here; the other states reach the caller in the outcome
    // alone, and the early returns above skip this line.
    if (o.written()) message_display(o.message);
    return o;
}

} // namespace zelk
