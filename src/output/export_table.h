// The export work table `export`: the active dataset's samples with one numeric value column
// per reading (a logger dataset's converted values, no-data readings as -999999999) or per
// derived channel (no-data readings left empty), named by the column-name rule. It is a free
// DBF table "export.dbf" in the dbf folder, rebuilt by every export and left there.
#pragma once

#include "datasets/registry.h"
#include "logger_model/channel_maps.h"
#include "platform/sheets/sheet.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

class ExportProgress;

namespace dbf {
class Table;
}

inline constexpr char kExportAlias[] = "export";

// The dataset every export writes: the registry positioned on the record flagged active, and
// its data table open as `active`.
struct ActiveDataset {
    Registry registry;
    dbf::Table& table;
    qint64 recno = 0;
    bool derived = false;
    RegistryRecord record() const { return registry.record(); }
};
// Nothing, with errormessage, when there is none.
std::optional<ActiveDataset> active_dataset();
// A derived dataset's channels, from the header memo of its table's first row.
std::vector<DdsChannel> derived_channels(dbf::Table& table);

struct ExportTable {
    QString path;
    // "Sample, Datetime," and the value columns' names joined by commas.
    QByteArray fieldlist;
    // Sample, DateTime, then the value columns as the table holds them.
    std::vector<sheets::SheetColumn> columns;
    qint64 rows = 0;
};

// makeexport: builds the table from the active dataset (the registry record flagged active and
// the table open as `active`), showing "Organising Export n%", and leaves it open under the
// alias `export`. Nothing, with errormessage, when there is no active dataset, its table does
// not match its channels, the export is cancelled or the table cannot be written.
std::optional<ExportTable> makeexport(ExportProgress* progress = nullptr);

// Closes the alias `export` (the table stays on disk).
void close_export_table();

// The rows of an open table as sheet cells: numbers by the field's decimals, date-times, texts;
// blank fields empty.
class TableRows : public sheets::RowSource {
  public:
    explicit TableRows(dbf::Table& table);
    qint64 row_count() const override;
    bool rows(const std::function<bool(const std::vector<sheets::Cell>&)>& row) override;
    QString error() const override;
    // The table's fields as sheet columns (names as the table holds them).
    std::vector<sheets::SheetColumn> columns() const;

  private:
    dbf::Table& table_;
};

// The program's date-time form as the sheet writers take it.
sheets::DateTimeStyle program_datetime_style();
// A date-time's wall-clock reading as milliseconds since 1970-01-01 (the zone dropped).
qint64 wall_msecs(const QDateTime& when);

} // namespace zelk
