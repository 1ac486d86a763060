// The task's exports of the active dataset: the work table `export` (output/export_table.h)
// written as a spreadsheet ("xls"), comma-separated text ("csv"), fixed-width zero-filled text
// ("txt", through "export.txt"), or comma-separated text of the samples of the current
// ("month") or previous ("lastmonth") calendar month; and the full workbook of the dataset.
// They do nothing unless revo_module_status is "Ready". An export that cannot be written fails
// the step ("Fail", "Export Failed - " and the reason), so the run log does not call it a pass.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace zelk {

// The output name for `kind` from the task's `dataset` text D and the record's `filename` F
// (both trimmed) on `today`: F or D with ".xls", ".csv" or ".txt" unless D has a "."; for the
// monthly kinds the month text "_Mar_2024" goes before the first "." of D (or before ".csv").
// Empty for an unknown kind.
QString task_export_name(const QByteArray& kind, const QByteArray& dataset,
                         const QByteArray& filename, const QDate& today);
// "_Mar_2024": the month of `day`.
QByteArray month_text(const QDate& day);

// Builds `export` and writes one file; `master` is the current table afterwards. A name
// without a folder lands in the task files folder (tasks/task_files.h). The path written (empty
// when nothing was).
QString subtask_make_export(const QByteArray& kind);
// The full workbook (output/excel_workbook.h) under the task's `dataset` name (the workbook's
// default name when it is empty).
void subtask_make_Full_Xls();

} // namespace zelk
