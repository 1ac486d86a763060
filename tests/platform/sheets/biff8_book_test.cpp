// The Excel 97-2003 workbook writer read back by xlrd: a string table long enough to need
// CONTINUE records, texts beyond Latin-1, the two functions with their cached values, a row's
// look, the limits of the sheet, and a cancelled write that leaves the final name alone.
#include "platform/sheets/biff8_book.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::sheets {
namespace {

// What xlrd prints for the script, or the failure.
QString xlrd(const QString& script, const QString& path) {
    QProcess py;
    py.start("/usr/bin/python3", {"-c", "import sys, xlrd\n" + script, path});
    if (!py.waitForFinished(60000)) return "timed out";
    const QByteArray err = py.readAllStandardError();
    return err.isEmpty() ? QString::fromUtf8(py.readAllStandardOutput()).trimmed()
                         : QString::fromUtf8(err);
}

TEST(Biff8Book, StringsPastOneRecordWideTextsFunctionsAndRowLooksReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    Biff8Book book(path, "Readings");
    const int bold = book.look({.bold = true});
    const int two = book.look({.number_format = "0.00", .align = CellLook::Align::Right});
    const int ariel = book.look({.font = "Ariel", .points = 12, .italic = true});
    EXPECT_EQ(book.look({.bold = true}), bold);
    book.columns(0, 0, 20, -1);
    book.row_look(2, bold);
    // 3000 distinct texts of 14 characters: about 51 KB of strings, seven records.
    for (int r = 0; r < 3000; ++r)
        ASSERT_TRUE(book.text(r, 0, QStringLiteral("Sample %1 text").arg(r, 4, 10, QChar('0')),
                              r == 0 ? bold : -1));
    ASSERT_TRUE(book.text(0, 1, QString::fromUtf8("5 \u03A9 \u00B5S"), ariel));
    ASSERT_TRUE(book.text(1, 1, QString::fromUtf8("5 \u03A9 \u00B5S"), ariel)); // shared
    for (int r = 0; r < 4; ++r)
        ASSERT_TRUE(book.number(r, 2, 1.5 * r, two));
    ASSERT_TRUE(book.function(5, 2, Biff8Book::Function::Average, 2, 0, 3, 2.25, two));
    ASSERT_TRUE(book.function(6, 2, Biff8Book::Function::Sum, 2, 0, 3, 9, two));
    EXPECT_TRUE(book.text(7, 2, "", two)); // a blank cell
    // Outside the sheet: refused.
    EXPECT_FALSE(book.number(Biff8Book::kRows, 0, 1, -1));
    EXPECT_FALSE(book.number(0, Biff8Book::kColumns, 1, -1));
    ASSERT_TRUE(book.finish()) << book.error().toStdString();

    const QString out = xlrd(
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "s = b.sheet_by_index(0)\n"
        "texts = [s.cell_value(r, 0) for r in range(3000)]\n"
        "ok = all(t == 'Sample %04d text' % r for r, t in enumerate(texts))\n"
        "f = lambda r, c: b.font_list[b.xf_list[s.cell_xf_index(r, c)].font_index]\n"
        "fmt = lambda r, c: b.format_map[b.xf_list[s.cell_xf_index(r, c)].format_key].format_str\n"
        "print(b.biff_version, s.name, s.nrows, s.ncols, ok, f(0, 0).bold, f(1, 0).bold,\n"
        "      s.cell_value(1, 1), f(0, 1).name, f(0, 1).height, f(0, 1).italic,\n"
        "      s.cell_value(3, 2), fmt(3, 2), b.xf_list[s.cell_xf_index(3, "
        "2)].alignment.hor_align,\n"
        "      s.cell_value(5, 2), s.cell_value(6, 2), s.cell_type(7, 2) == xlrd.XL_CELL_BLANK,\n"
        "      b.font_list[b.xf_list[s.rowinfo_map[2].xf_index].font_index].bold,\n"
        "      s.colinfo_map[0].width, sep='|')\n",
        path);
    EXPECT_EQ(out, QString::fromUtf8("80|Readings|3000|3|True|1|0|5 \u03A9 \u00B5S|Ariel|240|1|"
                                     "4.5|0.00|3|2.25|9.0|True|1|5120"));
}

TEST(Biff8Book, ACancelledWriteLeavesTheFileThatWasThere) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.xls");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    Biff8Book book(path, "Sheet1");
    book.number(0, 0, 1, -1);
    book.cancel();
    EXPECT_FALSE(book.finish());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "older");
}

} // namespace
} // namespace zelk::sheets
