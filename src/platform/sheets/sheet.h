// The export types of the table engine: one sheet of rows (a first row of column names, then one
// row per record) written as comma-separated or blank-delimited text, DIF, SYLK, Multiplan's
// SYLK form, a Lotus 1-2-3 or Symphony worksheet, or an Excel 5.0 workbook.
//
// Contracts:
// - Texts are cp1252 bytes and are written as texts, never as formulas: no writer has a formula
//   path, and the delimited forms put a "'" before a text that a spreadsheet would take for one
//   (a leading "=", "+", "-", "@", tab or carriage return).
// - Date-times are wall-clock milliseconds since 1970-01-01 (no zone). The Excel 5.0 workbook
//   holds them as date-time numbers with a date-time format; the other types, which have no
//   format for a date with a time, as texts in the program's form (datetime_text).
// - The file is written beside its final name and renamed at the end, so a failed or cancelled
//   write leaves nothing (and an older file of that name untouched) under the final name.
// - A type with a row limit writes the rows that fit and says how many it left out.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace zelk::sheets {

enum class SheetType { Xls5, Wks, Wrk, Dif, Csv, Blank, Multiplan, Sylk };

enum class CellKind : unsigned char { Empty, Number, DateTime, Text };

struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0; // Number
    qint64 msecs = 0;  // DateTime
    QByteArray text{}; // Text
};

struct SheetColumn {
    QByteArray name;                  // written in the first row
    CellKind kind = CellKind::Number; // what the column holds
    int decimals = 0; // Number: digits after the point, 0-15; below 0: as the number is held
};

// The rows to write, in order. rows() hands each row (one cell per column) to `row` until it
// returns false or the rows end; false when the rows could not be read (error() says why).
// row_count() is known before the first row.
class RowSource {
  public:
    virtual ~RowSource() = default;
    virtual qint64 row_count() const = 0;
    virtual bool rows(const std::function<bool(const std::vector<Cell>&)>& row) = 0;
    virtual QString error() const { return {}; }
};

// How date-times read as text (the program's form): day or month first, 24 or 12 hours.
struct DateTimeStyle {
    bool day_first = false;
    bool twelve_hour = true;
};

struct SheetOptions {
    DateTimeStyle date_time{};
    // Told every few hundred rows; returning false cancels the write.
    std::function<bool(qint64 done, qint64 total)> progress{};
};

struct SheetResult {
    bool ok = false;
    bool cancelled = false;
    qint64 rows_written = 0; // data rows, the name row not counted
    qint64 rows_left_out = 0;
    QString error{}; // names the file and the reason when !ok and !cancelled
};

// Data rows a type holds below its name row; -1 for no limit.
qint64 row_limit(SheetType type);
// Columns a type holds; -1 for no limit.
int column_limit(SheetType type);

SheetResult write_sheet(SheetType type, const std::vector<SheetColumn>& columns, RowSource& rows,
                        const QString& path, const SheetOptions& options = {});

// A number with exactly `decimals` digits after the point (none and no point for 0), rounded as
// every view and export rounds (dbf::decimal_text), appended; with decimals below 0 the
// shortest text that reads back as the number (what a table holds).
void append_fixed(QByteArray& out, double value, int decimals);
// The same into `out`, which has room for kFixedRoom characters; the end of the text.
inline constexpr int kFixedRoom = 400;
char* fixed_chars(char* out, double value, int decimals);

// Rows handed a block at a time for write_delimited, column after column: values[k * rows + r]
// is column k of the block's row r, a number or a date-time's milliseconds, NaN for an empty
// cell (a column of texts is not written this way). blocks() goes until visit returns false or
// the rows end; false when the rows could not be read (error() says why).
class BlockSource {
  public:
    virtual ~BlockSource() = default;
    virtual qint64 row_count() const = 0;
    virtual bool
    blocks(const std::function<bool(qint64 rows, std::span<const double> values)>& visit) = 0;
    virtual QString error() const { return {}; }
    // The text of a number of column k in data row `row` (from 0) into `out` (room for
    // kFixedRoom characters), its end returned: by default fixed_chars with the column's
    // decimals. Null stops the write with error().
    virtual char* number_text(char* out, qint64 row, int column, double value, int decimals) {
        return fixed_chars(out, value, decimals);
    }
};

// The comma-separated or blank-delimited file (type Csv or Blank) of a block source, the same
// bytes as write_sheet writes from the same cells, with the same progress and cancel.
SheetResult write_delimited(SheetType type, const std::vector<SheetColumn>& columns,
                            BlockSource& rows, const QString& path,
                            const SheetOptions& options = {});

// A date-time as text in the program's form: "dd/MM/yyyy HH:mm:ss" (19 characters) or
// "MM/dd/yyyy hh:mm:ss AM" (22), the order and clock as the style says.
QByteArray datetime_text(qint64 msecs, const DateTimeStyle& style);
// A spreadsheet serial date-time: days since 1899-12-30, the fraction the time of day.
double serial_datetime(qint64 msecs);

} // namespace zelk::sheets
