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

// What an export writes of the active dataset: its columns (Sample, DateTime, the values, named
// by the column-name rule) and where each value comes from. Nothing, with errormessage, when
// the dataset's table does not match its channels.
struct ExportValue {
    int field = 0;    // in `active`
    int decimals = 0; // 0-15
};
struct ExportPlan {
    bool derived = false;
    QByteArray fieldlist;                     // as ExportTable's
    std::vector<sheets::SheetColumn> columns; // as ExportTable's
    std::vector<ExportValue> values;
};
std::optional<ExportPlan> export_plan(const ActiveDataset& dataset);

// A value as the export table holds it: rounded to the column's decimals as every export rounds
// (dbf::decimal_text).
double export_value(double value, int decimals);
// The text of a value as the export table holds it and the table engine's exporters write it,
// into `out` (room for sheets::kFixedRoom characters): the number stored with the column's
// decimals in a numeric field 20 wide, read back and written with those decimals. The end of the
// text; null when the number does not fit the field.
char* export_number_text(char* out, double value, int decimals);

// The rows of the active dataset as the export table would hold them, for the delimited
// writer: Sample, DateTime and the values (a derived dataset's no-data readings empty). A value
// that does not fit the export table stops the rows with the table engine's reason.
class ActiveExportRows : public sheets::BlockSource {
  public:
    ActiveExportRows(const ActiveDataset& dataset, const ExportPlan& plan);
    qint64 row_count() const override;
    bool blocks(const std::function<bool(qint64, std::span<const double>)>& visit) override;
    QString error() const override { return error_; }
    char* number_text(char* out, qint64 row, int column, double value, int decimals) override;

  private:
    const ActiveDataset& dataset_;
    const ExportPlan& plan_;
    QString error_;
    qint64 row_ = 0; // rows handed on so far
    bool overflow_ = false;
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
