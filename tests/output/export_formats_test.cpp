// Every button of the Export window writes a file that its own outside reader opens with the
// values of the dataset: Python's csv module, xlrd (BIFF5), wks2csv (Lotus), LibreOffice (DIF,
// SYLK, Multiplan), openpyxl (xlsx) and html5lib (the page). One run of the readers covers
// all twelve files.
#include "app/publics.h"
#include "export_fixture.h"

#include <QFile>
#include <QJsonArray>

#include <cmath>

namespace zelk::test {
namespace {

enum class Reader { Csv, Blank, Fixed, Xls, Lotus, Office, Html, Xlsx };

struct FormatCase {
    ExportKind kind;
    const char* file; // the name chosen in the save dialog (none for the workbooks)
    Reader reader;
    int names_rows;    // rows before the first sample
    bool iso_dates;    // the reader gives date-times as values
    bool no_data_text; // no-data readings read "No Data" (else the marker value)
};

const FormatCase kCases[] = {
    {ExportKind::Xls5, "a.xls", Reader::Xls, 1, true, false},
    {ExportKind::Wks, "a.wks", Reader::Lotus, 1, false, false},
    {ExportKind::Wrk, "a.wrk", Reader::Lotus, 1, false, false},
    {ExportKind::Dif, "a.dif", Reader::Office, 1, false, false},
    {ExportKind::Csv, "a.csv", Reader::Csv, 1, false, false},
    {ExportKind::Blank, "blank.txt", Reader::Blank, 0, false, false},
    {ExportKind::Multiplan, "a.mod", Reader::Office, 1, false, false},
    {ExportKind::Sylk, "a.sylk", Reader::Office, 1, false, false},
    {ExportKind::Html, "a.html", Reader::Html, 1, false, true},
    {ExportKind::FixedWidth, "fixed.txt", Reader::Fixed, 1, false, false},
    {ExportKind::Excel2003, nullptr, Reader::Xls, 12, true, true},
    {ExportKind::Excel2007, nullptr, Reader::Xlsx, 12, true, true},
};

const char* reader_name(Reader r) {
    static const char* const names[] = {"csv",   "blank",  "fixed", "xls",
                                        "lotus", "office", "html",  "xlsx"};
    return names[int(r)];
}

// wks2csv prints numbers with six significant digits (-999999999 reads -1e+09): `relative`
// allows for that.
bool number_matches(const QJsonValue& cell, double want, int dp, bool relative = false) {
    double got = 0;
    if (cell.isDouble()) {
        got = cell.toDouble();
    } else {
        bool ok = false;
        got = cell.toString().trimmed().toDouble(&ok);
        if (!ok) return false;
    }
    const double slack = 0.5 * std::pow(10.0, -dp) + 1e-6;
    return std::fabs(got - want) <= (relative ? std::max(slack, std::fabs(want) * 1e-6) : slack);
}

class ExportFormats : public ExportTest {};

TEST_F(ExportFormats, EveryButtonWritesAFileItsReaderOpensWithTheDatasetsValues) {
    make_export_dataset();
    QStringList args;
    std::vector<QString> paths;
    for (const FormatCase& c : kCases) {
        const ExportOutcome o = press(c.kind, c.file ? out(c.file) : QString());
        ASSERT_TRUE(o.written()) << c.file << ": " << o.message.data();
        EXPECT_EQ(o.rows_written, kExportSamples) << o.path.toStdString();
        EXPECT_EQ(o.rows_left_out, 0);
        paths.push_back(o.path);
        args << QString(reader_name(c.reader)) + "=" + o.path;
    }
    const std::vector<FormatCase> cases(std::begin(kCases), std::end(kCases));
    // The two workbooks are saved in the export folder under the logger's name.
    EXPECT_EQ(paths[11], s().publics().folder_export + "Zizizez Export to Excel " +
                             from_cp1252(logtypetext(60).trimmed()) + " 0001234 Trip 3.xlsx");
    EXPECT_EQ(paths[10] + "x", paths[11]); // the Excel 2003 workbook is an .xls

    const QJsonObject read = read_exports(args);
    const QStringList names = {"Sample",    "DateTime",   "Air_Te__1",
                               "Air_Te__2", "RHpc_Pnt_3", "Door_Pn_4"};
    const int dps[] = {2, 2, 1, 0};
    const QString units[] = {QString::fromUtf8("\u00B0C"), QString::fromUtf8("\u00B0C"), "%", ""};
    for (size_t n = 0; n < cases.size(); ++n) {
        const FormatCase& c = cases[n];
        SCOPED_TRACE(args[int(n)].toStdString());
        const QJsonValue file = read.value(args[int(n)]);
        const QJsonArray rows =
            file.isObject() ? file.toObject().value("rows").toArray() : file.toArray();
        ASSERT_EQ(rows.size(), c.names_rows + kExportSamples);
        // A first row of column names (the workbooks have a header block instead).
        if (c.reader != Reader::Html && c.reader != Reader::Fixed && c.names_rows == 1) {
            QStringList got;
            for (const QJsonValue& v : rows[0].toArray())
                got << v.toString();
            EXPECT_EQ(got, names);
        }
        for (qint64 s = 1; s <= kExportSamples; ++s) {
            const QJsonArray row = rows[int(c.names_rows + s - 1)].toArray();
            ASSERT_EQ(row.size(), 2 + kExportReadings);
            EXPECT_TRUE(number_matches(row[0], double(s), 0)) << s;
            const QDateTime when = kFirstSampleTime.addSecs((s - 1) * 600);
            const QString want_when = c.iso_dates ? when.toString("yyyy-MM-ddTHH:mm:ss")
                                                  : QString::fromLatin1(program_text(when));
            EXPECT_EQ(row[1].toString(), want_when) << s;
            for (int k = 0; k < kExportReadings; ++k) {
                const QJsonValue cell = row[2 + k];
                const double want = export_value(s, k);
                if (c.reader == Reader::Html) {
                    QString text;
                    if (want == kNoDataValue)
                        text = "No Data";
                    else if (k == 3)
                        text = want == 1 ? "ON" : "OFF";
                    else
                        text = QString::number(want, 'f', dps[k]) + units[k];
                    EXPECT_EQ(cell.toString(), text) << s << " " << k;
                } else if (want == kNoDataValue && c.no_data_text) {
                    EXPECT_EQ(cell.toString(), "No Data") << s << " " << k;
                } else {
                    EXPECT_TRUE(number_matches(cell, want, dps[k], c.reader == Reader::Lotus))
                        << s << " " << k << " " << cell.toVariant().toString().toStdString();
                }
            }
        }
    }

    // Lines of the fixed-width text: 7 + 19 (or 22) + 22 n characters and a carriage return.
    const QByteArray fixed = read_bytes(paths[9]);
    const QByteArrayList lines = fixed.split('\r');
    ASSERT_EQ(lines.size(), 1 + kExportSamples + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_FALSE(fixed.contains('\n'));
    const int datetime = program_datetime_style().twelve_hour ? 22 : 19;
    for (int k = 0; k <= kExportSamples; ++k)
        EXPECT_EQ(lines[k].size(), 7 + datetime + 22 * kExportReadings) << k;

    // The page declares its character set and names the logger.
    const QJsonObject html = read.value(args[8]).toObject();
    EXPECT_EQ(html.value("charset").toArray(), QJsonArray{"utf-8"});
    EXPECT_TRUE(html.value("heading").toString().contains("Serial No 0001234"));
    EXPECT_TRUE(html.value("heading").toString().contains("6 Samples"));
    EXPECT_EQ(html.value("rows").toArray()[0].toArray()[2].toString(), "Air Temp:PNT");

    // The Excel 5.0 workbook is BIFF5, the Excel 2003 one BIFF8; the xlsx sheet carries its name.
    EXPECT_EQ(read.value(args[0]).toObject().value("biff").toInt(), 50);
    EXPECT_EQ(read.value(args[10]).toObject().value("biff").toInt(), 80);
    EXPECT_EQ(read.value(args[11]).toObject().value("sheet").toString(), "Zizizez Export to Excel");
}

} // namespace
} // namespace zelk::test
