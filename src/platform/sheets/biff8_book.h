// An Excel 97-2003 workbook (BIFF8 in the stream "Workbook" of a compound file) with one
// worksheet, written cell by cell: number and text cells, each with a look (font, number
// format, horizontal alignment), column widths and looks, row looks, and the two formulas the
// second viewer's report needs (the average and the sum of a column's range).
//
// Contracts:
// - Looks, columns and row looks may be set at any time before finish(); cells are kept on disk
//   as they come (a temporary file), so a long sheet does not stay in memory. Each cell is
//   written once.
// - Texts go into the workbook's shared string table; a text is cut at 255 characters, and an
//   empty one leaves the cell blank (with its look).
// - At most kRows rows and kColumns columns: a cell outside is refused (the call returns false)
//   and nothing else changes.
// - The file is written beside its final name and renamed at the end (finish()); a cancelled or
//   failed write leaves nothing under the final name and an older file there untouched.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace zelk::sheets {

struct CellLook {
    enum class Align : quint8 { General = 0, Left = 1, Right = 3 };
    QString font = "Arial";
    int points = 10;
    bool bold = false;
    bool italic = false;
    QString number_format{}; // empty: General
    Align align = Align::General;
    bool operator==(const CellLook&) const = default;
};

class Biff8Book {
  public:
    static constexpr int kRows = 65536;
    static constexpr int kColumns = 256;

    Biff8Book(const QString& path, const QString& sheet_name);
    ~Biff8Book();
    Biff8Book(const Biff8Book&) = delete;
    Biff8Book& operator=(const Biff8Book&) = delete;

    // The index of a look; the same look gives the same index. Index 0 is the plain look
    // (Arial 10, General).
    int look(const CellLook& look);
    // Columns first..last (from 0): width in characters and the look of their empty cells (-1:
    // none of their own).
    void columns(int first, int last, double width, int look);
    // The look of the empty cells of a row (from 0).
    void row_look(int row, int look);

    bool number(int row, int col, double value, int look);
    bool text(int row, int col, const QString& text, int look);
    // "=AVERAGE(range)" or "=SUM(range)" over rows first_row..last_row of column `of_col` (all
    // from 0), with the value `cached` shown until the spreadsheet computes it again.
    enum class Function { Average, Sum };
    bool function(int row, int col, Function f, int of_col, int first_row, int last_row,
                  double cached, int look);

    // Writes the workbook and renames it into place; false with error() when it failed.
    bool finish();
    void cancel();
    QString error() const { return error_; }

  private:
    bool place(int row, int col);
    void put(const QByteArray& record);
    QByteArray globals() const;
    QByteArray sheet_head() const;

    QString path_, sheet_name_, error_;
    std::vector<CellLook> looks_;
    struct Columns {
        int first, last;
        double width;
        int look;
    };
    std::vector<Columns> columns_;
    std::map<int, int> row_looks_;
    QHash<QString, quint32> string_index_;
    std::vector<QString> strings_;
    quint32 string_uses_ = 0;
    std::unique_ptr<QTemporaryFile> cells_;
    QByteArray buffer_;
    qint64 cell_bytes_ = 0;
    int max_row_ = -1, max_col_ = -1;
    bool failed_ = false, done_ = false;
};

} // namespace zelk::sheets
