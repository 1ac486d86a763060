/*
 * Builds the work table of the active dataset and writes it to one file in the form asked for. The
 * output name comes from the task row and the dataset record; after that the export branches to
 * the fixed-width, monthly or whole-table writer. Failures go through one helper that sets the
 * status publics, which the next step tests before it does anything. A scope object closes the
 * work table on each way out once building has begun, so the readers of that table must not
 * outlive the export function.
 */
#include "tasks/task_exports.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/folders.h"
#include "app/shared_tables.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "output/excel_workbook.h"
#include "output/export_actions.h"
#include "output/export_table.h"
#include "output/fixed_width_text.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/sheets/sheet.h"
#include "tasks/task_engine.h"
#include "tasks/task_files.h"
#include "tasks/task_tables.h"

#include <QDir>

namespace zelk {

namespace {

// Leaves a failing status behind, so later steps gated by step_ready() do nothing and the reason
// ends up in the run's log row.
void fail(const QByteArray& why) {
    Publics& p = app().publics;
    p.revo_module_status = TaskStatus::Fail;
    p.revo_message = "Export Failed - " + why.trimmed();
    message_display(p.revo_message);
}

// The rows of a table whose date-time (column `column`) lies in [from, to).
class MonthRows final : public sheets::RowSource {
  public:
    // Walks the table once just to count, so that row_count() can answer before rows() is called.
    // Both passes use inside(), which keeps the count equal to the rows handed out.
    MonthRows(dbf::Table& table, int column, qint64 from, qint64 to)
        : rows_(table), column_(column), from_(from), to_(to) {
        rows_.rows([this](const std::vector<sheets::Cell>& cells) {
            if (inside(cells)) ++count_;
            return true;
        });
    }
    qint64 row_count() const override { return count_; }
    bool rows(const std::function<bool(const std::vector<sheets::Cell>&)>& row) override {
        // A row outside the range answers true, so the walk goes on past it; for a row inside, the
        // receiver's own answer decides.
        return rows_.rows(
            [&](const std::vector<sheets::Cell>& cells) { return !inside(cells) || row(cells); });
    }
    QString error() const override { return rows_.error(); }

  private:
    bool inside(const std::vector<sheets::Cell>& cells) const {
        const sheets::Cell& c = cells[size_t(column_)];
        return c.kind == sheets::CellKind::DateTime && c.msecs >= from_ && c.msecs < to_;
    }
    TableRows rows_;
    int column_;
    qint64 from_, to_;
    qint64 count_ = 0;
};

// Declared before the row readers in subtask_make_export, so it is destroyed after them and the
// table is still open while they read.
struct EndOfExport {
    ~EndOfExport() {
        close_export_table();
        if (Tables* t = shared_tables()) t->select("master");
    }
};

QByteArray task_text(const char* field) {
    return app().tables().field("task", field).toByteArray().trimmed();
}

QDate today() {
    return wall_now().date();
}

} // namespace

QByteArray month_text(const QDate& day) {
    // A fixed English table keeps file names the same under any locale. The date must be valid,
    // since an invalid QDate has month 0.
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return "_" + QByteArray(kMonths[day.month() - 1]) + "_" + QByteArray::number(day.year());
}

QString task_export_name(const QByteArray& kind, const QByteArray& dataset,
                         const QByteArray& filename, const QDate& day) {
    const QByteArray d = dataset.trimmed();
    const QByteArray f = filename.trimmed();
    QByteArray name;
    if (kind == "xls" || kind == "csv" || kind == "txt") {
        // For "xls", dataset "wind" gives "wind.xls" and "wind.dat" stays as it is; an empty
        // dataset with filename "site1" gives "site1.xls".
        name = d.isEmpty() ? f + "." + kind : d.contains('.') ? d : d + "." + kind;
    } else if (kind == "month" || kind == "lastmonth") {
        // addMonths clamps the day: 31 March 2024 goes back to 29 February, so the text is still
        // "_Feb_2024". In January it gives December of the year before.
        const QDate month = kind == "month" ? day : day.addMonths(-1);
        const QByteArray m = month_text(month);
        if (d.isEmpty())
            name = f + m + ".csv";
        else if (!d.contains('.'))
            name = d + m + ".csv";
        else
            name = d.left(d.indexOf('.')) + m + d.mid(d.indexOf('.'));
    } else {
        return {};
    }
    return from_cp1252(name);
}

QString subtask_make_export(const QByteArray& kind) {
    if (!step_ready()) return {};
    Publics& p = app().publics;
    const EndOfExport end;
    // The guard lives only as long as the lambda, so the output path further down is resolved
    // outside its scope.
    const auto table = [] {
        const CurrentFolderGuard kept; // the bare names below resolve in the task's folder
        return makeexport();
    }();
    if (!table) {
        fail(p.errormessage);
        return {};
    }
    const auto dataset = active_dataset();
    const QByteArray filename = dataset ? dataset->record().text("filename") : QByteArray();
    const QDate day = today();
    const QString name = task_export_name(kind, task_text("dataset"), filename, day);
    if (name.isEmpty()) {
        fail("no export of the kind " + kind);
        return {};
    }
    const QString path = task_file_path(name);
    dbf::Table* t = shared_tables()->table(kExportAlias);
    if (!t) {
        fail("the export table is not open");
        return {};
    }

    if (kind == "txt") {
        const QString folder = task_files_folder();
        if (!make_zpackedtxt(table->fieldlist, nullptr, folder)) {
            fail(p.errormessage);
            return {};
        }
        if (!copy_beside(folder + kFixedWidthFile, path)) {
            fail(p.errormessage);
            return {};
        }
        return path;
    }

    sheets::SheetOptions options;
    options.date_time = program_datetime_style();
    sheets::SheetResult r;
    if (kind == "month" || kind == "lastmonth") {
        // Counts from the first of the month, with the end excluded: "lastmonth" on 15 January
        // 2024 covers 1 December 2023 00:00 up to, but not including, 1 January 2024 00:00.
        const QDate first = QDate(day.year(), day.month(), 1).addMonths(kind == "month" ? 0 : -1);
        const qint64 from = wall_msecs(QDateTime(first, QTime(0, 0), Qt::UTC));
        const qint64 to = wall_msecs(QDateTime(first.addMonths(1), QTime(0, 0), Qt::UTC));
        MonthRows rows(*t, 1, from, to);
        r = sheets::write_sheet(sheets::SheetType::Csv, table->columns, rows, path, options);
    } else {
        TableRows rows(*t);
        // Only "xls" and "csv" get here: the other known kinds are handled above, and an unknown
        // one was refused for its empty name.
        r = sheets::write_sheet(kind == "xls" ? sheets::SheetType::Xls5 : sheets::SheetType::Csv,
                                table->columns, rows, path, options);
    }
    if (!r.ok) {
        fail(to_cp1252(r.error));
        return {};
    }
    return path;
}

void subtask_make_Full_Xls() {
    if (!step_ready()) return;
    const QByteArray d = task_text("dataset");
    const CurrentFolderGuard folder_kept;
    const ExportOutcome o =
        MakeFullXls(d.isEmpty() ? std::nullopt : std::optional<QString>(from_cp1252(d)));
    if (!o.written()) fail(o.message);
}

} // namespace zelk
