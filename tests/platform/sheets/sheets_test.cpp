// The export types' own rules: the delimited texts byte for byte, texts that never become
// formulas, row limits that are said, cancelled or failed writes that leave the final name
// alone, and an Excel 5.0 workbook large enough to need the compound file's extra FAT chain,
// read back by xlrd.
#include "platform/sheets/compound_file.h"
#include "platform/sheets/sheet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::sheets {
namespace {

// Rows made by a function of (row, column).
class FunctionRows : public RowSource {
  public:
    // The width sets the size of the row handed to the fill function, which may assign cells in
    // place or replace the whole vector.
    FunctionRows(qint64 count, std::function<void(qint64, std::vector<Cell>&)> fill, size_t width)
        : count_(count), fill_(std::move(fill)), width_(width) {}
    qint64 row_count() const override { return count_; }
    // One vector serves the whole pass, so a cell the fill function leaves alone keeps the
    // previous row's value. Each call starts again at row 0, which lets a test write the same
    // source to several formats.
    bool rows(const std::function<bool(const std::vector<Cell>&)>& row) override {
        std::vector<Cell> cells(width_);
        for (qint64 r = 0; r < count_; ++r) {
            fill_(r, cells);
            // A consumer that returns false ends the pass early, but the source still reports
            // success, since nothing failed on its side.
            if (!row(cells)) break;
        }
        return true;
    }

  private:
    qint64 count_;
    std::function<void(qint64, std::vector<Cell>&)> fill_;
    size_t width_;
};

Cell number(double v) {
    return Cell{CellKind::Number, v, 0, {}};
}
Cell text(const QByteArray& t) {
    return Cell{CellKind::Text, 0, 0, t};
}
// Takes milliseconds since 1970 read as wall clock time, with no time zone applied.
Cell when(qint64 msecs) {
    return Cell{CellKind::DateTime, 0, msecs, {}};
}

// 2024-03-01 13:05:09 on the wall clock.
const qint64 kMarch1 = 1709298309000;

// A missing file reads as empty, so a comparison with expected text fails for it too.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own temporary folder, removed with the fixture, so tests can reuse names such
// as a.csv.
class SheetsTest : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST(DateTimeText, ProgramFormsAndSerialDates) {
    // The first flag puts the day before the month, the second selects the twelve-hour clock.
    EXPECT_EQ(datetime_text(kMarch1, {true, false}), "01/03/2024 13:05:09");
    EXPECT_EQ(datetime_text(kMarch1, {false, true}), "03/01/2024 01:05:09 PM");
    // Thirteen hours earlier is 00:05:09, which the twelve-hour clock has to show as 12, not 0.
    EXPECT_EQ(datetime_text(kMarch1 - 13 * 3600000, {false, true}), "03/01/2024 12:05:09 AM");
    // One second before 1970 must fall on the previous day. Division that cuts toward zero would
    // put it on day 0 with a negative time.
    EXPECT_EQ(datetime_text(-1000, {true, false}), "31/12/1969 23:59:59");
    // Serial dates count days, and 1970-01-01 is day 25569 in the 1900 date system.
    EXPECT_DOUBLE_EQ(serial_datetime(0), 25569.0);
    QByteArray out;
    // A negative value that rounds to zero must lose its minus sign.
    append_fixed(out, -0.0001, 2);
    out += ' ';
    append_fixed(out, 2.5, 0);
    out += ' ';
    append_fixed(out, -12.345, 1);
    EXPECT_EQ(out, "0.00 3 -12.3"); // a half-way value goes away from zero
}

TEST_F(SheetsTest, CommaSeparatedAndBlankDelimitedText) {
    // The last field is the number of decimals: Temp_Pn_1 prints 0.00 and -11.00, Sample prints
    // whole numbers.
    const std::vector<SheetColumn> columns = {{"Sample", CellKind::Number, 0},
                                              {"DateTime", CellKind::DateTime, 0},
                                              {"Temp_Pn_1", CellKind::Number, 2},
                                              {"Note", CellKind::Text, 0}};
    FunctionRows rows(
        3,
        [](qint64 r, std::vector<Cell>& c) {
            // Row 0 yields -5.5*0, a negative zero that must print as 0.00. Row 1 has an empty
            // cell, which must keep its place between the separators.
            c = {number(double(r + 1)), when(kMarch1 + r * 60000),
                 r == 1 ? Cell{} : number(-5.5 * double(r)),
                 text(r == 0   ? "=cmd|' /C calc'!A0"
                      : r == 1 ? "a, \"b\""
                               : "-2+3")};
        },
        4);
    SheetOptions options;
    options.date_time = {true, false};
    ASSERT_TRUE(write_sheet(SheetType::Csv, columns, rows, path("a.csv"), options).ok);
    // Texts that begin with = or - get an apostrophe in front, while the negative number -11.00
    // does not. Only the field holding a comma and quotes is enclosed, with its inner quotes
    // doubled.
    EXPECT_EQ(read_all(path("a.csv")), "Sample,DateTime,Temp_Pn_1,Note\r\n"
                                       "1,01/03/2024 13:05:09,0.00,'=cmd|' /C calc'!A0\r\n"
                                       "2,01/03/2024 13:06:09,,\"a, \"\"b\"\"\"\r\n"
                                       "3,01/03/2024 13:07:09,-11.00,'-2+3\r\n");
    ASSERT_TRUE(write_sheet(SheetType::Blank, columns, rows, path("a.txt"), options).ok);
    // Here the blank is the separator, so dates and texts containing one are enclosed, and '-2+3
    // is not. The empty cell shows as two blanks in a row.
    EXPECT_EQ(read_all(path("a.txt")), "1 \"01/03/2024 13:05:09\" 0.00 \"'=cmd|' /C calc'!A0\"\r\n"
                                       "2 \"01/03/2024 13:06:09\"  \"a, \"\"b\"\"\"\r\n"
                                       "3 \"01/03/2024 13:07:09\" -11.00 '-2+3\r\n");
}

TEST_F(SheetsTest, RowLimitsAreSaidAndColumnLimitsRefused) {
    const std::vector<SheetColumn> columns = {{"N", CellKind::Number, 0}};
    FunctionRows many(
        5000, [](qint64 r, std::vector<Cell>& c) { c = {number(double(r))}; }, 1);
    const SheetResult mod = write_sheet(SheetType::Multiplan, columns, many, path("a.mod"));
    ASSERT_TRUE(mod.ok) << mod.error.toStdString();
    EXPECT_EQ(mod.rows_written, 4094);
    // Cutting rows is not a failure: the write stays ok and the result counts the 906 rows that
    // did not fit.
    EXPECT_EQ(mod.rows_left_out, 5000 - 4094);
    const SheetResult csv = write_sheet(SheetType::Csv, columns, many, path("a.csv"));
    EXPECT_EQ(csv.rows_written, 5000);
    EXPECT_EQ(csv.rows_left_out, 0);

    // One column more than the limit. The rows below are 257 wide as well, so the refusal comes
    // from the limit and not from a mismatch between rows and columns.
    const std::vector<SheetColumn> wide(257, SheetColumn{"C", CellKind::Number, 0});
    FunctionRows one(
        1, [](qint64, std::vector<Cell>& c) { c.assign(257, number(1)); }, 257);
    const SheetResult xls = write_sheet(SheetType::Xls5, wide, one, path("wide.xls"));
    EXPECT_FALSE(xls.ok);
    EXPECT_TRUE(xls.error.contains("256 columns")) << xls.error.toStdString();
    EXPECT_FALSE(QFile::exists(path("wide.xls")));
}

TEST_F(SheetsTest, CancelledOrFailedWritesLeaveTheFinalNameAlone) {
    QFile old(path("a.wks"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older export");
    old.close();
    const std::vector<SheetColumn> columns = {{"N", CellKind::Number, 1}};
    FunctionRows rows(
        1000, [](qint64 r, std::vector<Cell>& c) { c = {number(double(r))}; }, 1);
    SheetOptions options;
    // Returning false asks the writer to stop, so the first report of 512 rows or more cancels the
    // write before the 1000 rows are done.
    options.progress = [](qint64 done, qint64) { return done < 512; };
    const SheetResult r = write_sheet(SheetType::Wks, columns, rows, path("a.wks"), options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(read_all(path("a.wks")), "older export");
    // The old file must be the only one in the folder: a cancelled write may not leave its partial
    // output behind under another name.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"a.wks"});

    // Rows that do not match the columns fail the write the same way.
    FunctionRows short_rows(
        3, [](qint64, std::vector<Cell>& c) { c.clear(); }, 0);
    const SheetResult bad = write_sheet(SheetType::Dif, columns, short_rows, path("a.wks"));
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(read_all(path("a.wks")), "older export");
    // A folder that does not exist.
    EXPECT_FALSE(write_sheet(SheetType::Csv, columns, rows, path("no/such/a.csv")).ok);
}

TEST(CompoundFile, SmallStreamsArePaddedOutOfTheMiniStream) {
    // The format keeps streams shorter than 4096 bytes in a separate mini stream. Padding these
    // four bytes to eight sectors of 512 reaches that size, so the stream lies in ordinary
    // sectors.
    const QByteArray file = detail::compound_file("Book", "tiny");
    ASSERT_EQ(file.size(), 512 + 8 * 512 + 512 + 512); // header, stream, directory, FAT
    EXPECT_EQ(file.left(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

// 16383 rows of 40 numbers make a stream of about 12 MB, past the 109 FAT sectors the header
// holds: the DIFAT chain must be right for xlrd to read the last row.
TEST_F(SheetsTest, LargeExcel5WorkbookReadsBackWhole) {
    std::vector<SheetColumn> columns = {{"When", CellKind::DateTime, 0}};
    for (int k = 1; k < 40; ++k)
        columns.push_back({"V" + QByteArray::number(k), CellKind::Number, 3});
    FunctionRows rows(
        20000,
        [](qint64 r, std::vector<Cell>& c) {
            // The cells are assigned in place, so the row keeps the width of 40 given to the
            // source.
            c[0] = when(kMarch1 + r * 1000);
            for (size_t k = 1; k < c.size(); ++k)
                c[k] = number(double(r) + double(k) / 1000);
        },
        40);
    SheetOptions options;
    options.date_time = {true, false};
    const SheetResult r = write_sheet(SheetType::Xls5, columns, rows, path("big.xls"), options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The sheet holds 16384 rows and the heading takes one of them, which leaves 16383 for data.
    EXPECT_EQ(r.rows_written, 16383);
    EXPECT_EQ(r.rows_left_out, 20000 - 16383);
    // A FAT sector has 128 entries, each standing for one 512-byte sector, so the 109 listed in
    // the header cover 7,143,424 bytes. A file above 110 such spans cannot do without the extra
    // chain.
    ASSERT_GT(QFileInfo(path("big.xls")).size(), 110 * 128 * 512);
    QProcess py;
    py.start("/usr/bin/python3",
             {"-c",
              "import sys, xlrd\n"
              "b = xlrd.open_workbook(sys.argv[1])\n"
              "s = b.sheet_by_index(0)\n"
              "d = xlrd.xldate_as_tuple(s.cell_value(s.nrows - 1, 0), b.datemode)\n"
              "print(b.biff_version, s.nrows, s.ncols, s.cell_value(0, 39),\n"
              "      s.cell_type(1, 0) == xlrd.XL_CELL_DATE, d, s.cell_value(16383, 39))\n",
              path("big.xls")});
    ASSERT_TRUE(py.waitForFinished(60000));
    // Checked before the output so that a Python traceback appears in the failure message.
    EXPECT_EQ(py.readAllStandardError(), "");
    // The last data row is r = 16382. Its time is 13:05:09 plus 16382 seconds, or 4:33:02, which
    // gives 17:38:11, and its last column is 16382 + 39/1000. Reading it correctly means the
    // sectors at the far end were found in order.
    EXPECT_EQ(py.readAllStandardOutput().trimmed(),
              "50 16384 40 V39 True (2024, 3, 1, 17, 38, 11) 16382.039");
}

} // namespace
} // namespace zelk::sheets
