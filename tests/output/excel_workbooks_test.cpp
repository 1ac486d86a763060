// The Excel 2003 button's workbook is a real Excel 97-2003 file: xlrd reads it as BIFF8, and it
// reads back, in xlrd and through LibreOffice, with every value and every look (number format,
// bold, italic, font, alignment) of the Excel 2007 button's workbook of the same dataset. The
// cap: 65535 sheet rows, past which samples are counted as left out.
#include "export_fixture.h"
#include "output/excel_workbook.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class ExcelWorkbooksTest : public ExportTest {
  protected:
    // The cells and looks of the workbooks as the outside readers see them.
    static QJsonObject read_workbooks(const QStringList& kind_paths) {
        return read_with("read_workbook.py", kind_paths);
    }
    // The cells that differ between two reads, one line each.
    static QStringList differences(const QJsonObject& a, const QJsonObject& b, bool looks = true) {
        QStringList out;
        const QJsonObject ca = a.value("cells").toObject(), cb = b.value("cells").toObject();
        QStringList keys = ca.keys() + cb.keys();
        keys.removeDuplicates();
        for (const QString& k : keys) {
            QJsonObject x = ca.value(k).toObject(), y = cb.value(k).toObject();
            if (!looks) {
                x = {{"value", x.value("value")}};
                y = {{"value", y.value("value")}};
            }
            if (x != y)
                out << k + ": " + QJsonDocument(x).toJson(QJsonDocument::Compact) + " / " +
                           QJsonDocument(y).toJson(QJsonDocument::Compact);
        }
        return out;
    }
};

TEST_F(ExcelWorkbooksTest, The2003WorkbookReadsBackInXlrdAndLibreOfficeAsThe2007One) {
    std::vector<FixtureChannel> channels = kExportChannels;
    channels[1].dp = 7; // the widest format, "0.00000"
    make_dataset("Book", channels, fixture_rows(1, 6, kExportReadings, export_value));
    const ExportOutcome old = MakeFullXls();
    const ExportOutcome book = MakeFullXls10();
    ASSERT_TRUE(old.written()) << old.message.data();
    ASSERT_TRUE(book.written()) << book.message.data();
    EXPECT_EQ(old.path, s().publics().folder_export + "Zizizez Export to Excel " +
                            from_cp1252(logtypetext(60).trimmed()) + " 0001234 Trip 3.xls");
    EXPECT_EQ(book.path, old.path + "x");
    EXPECT_EQ(old.rows_written, 6);

    const QString xls = "xls=" + old.path, xlsx = "xlsx=" + book.path;
    const QString office_xls = "office-xls=" + old.path, office_xlsx = "office-xlsx=" + book.path;
    const QJsonObject read = read_workbooks({xls, xlsx, office_xls, office_xlsx});
    const QJsonObject a = read.value(xls).toObject(), b = read.value(xlsx).toObject();
    EXPECT_EQ(a.value("biff").toInt(), 80);
    EXPECT_EQ(a.value("sheet").toString(), "Zizizez Export to Excel");
    EXPECT_EQ(a.value("sheet"), b.value("sheet"));
    // The header block, the headings and the samples, the missing reading among them.
    const QJsonObject cells = b.value("cells").toObject();
    EXPECT_GT(cells.size(), 8 + 14 + 6 * 6 - 1);
    EXPECT_EQ(cells.value("D14").toObject().value("value"), "No Data");
    EXPECT_EQ(cells.value("E13").toObject().value("format"), "0.00000");
    EXPECT_TRUE(differences(a, b).isEmpty()) << differences(a, b).join('\n').toStdString();
    // The column widths as set: 8, 20 and 16 (the 2007 format keeps a little padding).
    for (const QString& c : {"A", "B", "C"})
        EXPECT_NEAR(a.value("widths").toObject().value(c).toDouble(),
                    b.value("widths").toObject().value(c).toDouble(), 1)
            << c.toStdString();

    // LibreOffice sees the same: the values of the 2007 workbook, and the looks it reads from it.
    const QJsonObject oa = read.value(office_xls).toObject(),
                      ob = read.value(office_xlsx).toObject();
    EXPECT_TRUE(differences(oa, b, false).isEmpty())
        << differences(oa, b, false).join('\n').toStdString();
    EXPECT_TRUE(differences(oa, ob).isEmpty()) << differences(oa, ob).join('\n').toStdString();
}

// 65535 sheet rows at the most: twelve for the header, then 65523 samples; the rest are counted.
TEST_F(ExcelWorkbooksTest, The2003WorkbookEndsAtSheetRow65535) {
    const qint64 samples = 65600;
    make_dataset("Long", kExportChannels, fixture_rows(1, samples, kExportReadings, export_value));
    const ExportOutcome o = MakeFullXls();
    ASSERT_TRUE(o.written()) << o.message.data();
    EXPECT_EQ(o.rows_written, 65535 - 12);
    EXPECT_EQ(o.rows_left_out, samples - (65535 - 12));
    QProcess py;
    py.start("/usr/bin/python3", {"-c",
                                  "import sys, xlrd\n"
                                  "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                  "print(s.nrows, s.cell_value(s.nrows - 1, 0))\n",
                                  o.path});
    ASSERT_TRUE(py.waitForFinished(120000));
    EXPECT_EQ(py.readAllStandardError(), "");
    EXPECT_EQ(py.readAllStandardOutput().trimmed(), "65535 65523.0");
}

} // namespace
} // namespace zelk::test
