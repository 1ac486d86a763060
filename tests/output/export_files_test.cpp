// The files' own rules: fixed-width fields and headings, the HTML page's texts, the Excel
// workbook's header block, formats and row cap; and the ways an export ends without a file.
#include "app/publics.h"
#include "export_fixture.h"
#include "output/dataset_html.h"
#include "output/excel_workbook.h"
#include "output/fixed_width_text.h"

#include <QDir>

namespace zelk::test {
namespace {

// Pins the text layout of fixed-width numbers, then runs whole exports and inspects what they
// leave on disk. Most cases build a dataset, call press() with the save dialog's answer queued,
// and compare the returned outcome with the files. The HTML and workbook cases call dbf_to_html()
// and make_full_workbook() directly and read the result back through Python. Cases that swap the
// status display must put the fixture's own back before they end, because the replacement is a
// local object.
TEST(FixedWidthValue, FieldsAreTwentyOneCharactersZeroFilledAfterTheSign) {
    // A field is ten places, a point and ten decimals: 10 + 1 + 10 = 21. A minus sign uses the
    // first of the ten places, so -5.5 has one zero fewer than 5.5 would. -0.00000000001 rounds to
    // zero and drops its sign, 2.00000000005 rounds up in the last decimal, and 1e12 needs
    // thirteen places, so asterisks fill the field.
    const struct {
        double value;
        const char* field;
    } cases[] = {
        {12.5, "0000000012.5000000000"},           {0, "0000000000.0000000000"},
        {-999999999, "-999999999.0000000000"},     {-5.5, "-000000005.5000000000"},
        {-0.00000000001, "0000000000.0000000000"}, {1e12, "*********************"},
        {2.00000000005, "0000000002.0000000001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixed_width_value(c.value), c.field) << c.value;
    // Blanks inside the text become zeros as well as the leading ones: the blank between "42" and
    // "a" gives the third zero.
    EXPECT_EQ(add_leading_zeros("  42 a"), "00420a");
}

class ExportFilesTest : public ExportTest {};

TEST_F(ExportFilesTest, FixedWidthHeadingsAndBothClocks) {
    make_export_dataset(2);
    for (const ClockHours hours : {ClockHours::TwentyFour, ClockHours::Twelve}) {
        // The clock setting must change before the export runs, since both the date-time text and
        // the width of its column follow it.
        s().app().environment.date_time.hours = hours;
        const ExportOutcome o = press(ExportKind::FixedWidth, out("f.txt"));
        ASSERT_TRUE(o.written()) << o.message.data();
        const QByteArrayList lines = read_bytes(out("f.txt")).split('\r');
        // A date and 24-hour time take 19 characters; a blank and AM or PM add three. The heading
        // uses 5 blanks and the 9 letters of "Date Time", which leaves dt - 14 blanks to fill, 5
        // or 8.
        const int dt = hours == ClockHours::Twelve ? 22 : 19;
        // "Air_Te__1" (9 characters) has 6 blanks either side; "RHpc_Pnt_3" (10) 5 and 6.
        EXPECT_EQ(lines[0], "Sample," + QByteArray(5, ' ') + "Date Time" +
                                QByteArray(dt - 14, ' ') +
                                ",      Air_Te__1      ,      Air_Te__2"
                                "      ,     RHpc_Pnt_3      ,      Door_Pn_4      ");
        // The sample number is six digits and a comma, hence the 7 in front of the date-time.
        EXPECT_EQ(lines[1].left(7 + dt), "000001," + program_text(kFirstSampleTime));
        // Each reading adds a comma and 21 characters, so with four readings a line has 7 + 19 +
        // 88 = 114 characters, or 117 with the 12-hour clock. The heading line must be just as
        // long, or the columns would not line up.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(lines[k].size(), 7 + dt + 22 * kExportReadings);
    }
}

TEST_F(ExportFilesTest, FixedWidthOfATableWithoutValueColumns) {
    make_dataset("No Channels", {}, fixture_rows(1, 2, 0, export_value));
    s().app().environment.date_time.hours = ClockHours::TwentyFour;
    ASSERT_TRUE(press(ExportKind::FixedWidth, out("f.txt")).written());
    const QByteArrayList lines = read_bytes(out("f.txt")).split('\r');
    EXPECT_EQ(lines[0], "Sample,     Date Time     ");
    // 7 + 19 characters: with no readings, no comma follows the date-time.
    EXPECT_EQ(lines[1].size(), 26);
}

// The fault mended: a fixed-width build that fails leaves the "export.txt" of an earlier export
// in place, and that file must not be copied as this export.
TEST_F(ExportFilesTest, AFailedFixedWidthBuildCopiesNoStaleFile) {
    make_export_dataset(5000);
    write_bytes(s().publics().folder_export + "export.txt", "an older export");
    // The display calls request_export_cancel() from inside set_status_text(), so the cancel
    // arrives while the export is still running, at its first text containing "Exporting".
    CancellingDisplay cancel("Exporting");
    s().app().set_display(&cancel);
    const ExportOutcome o = press(ExportKind::FixedWidth, out("f.txt"));
    // The application holds a plain pointer to `cancel`, which dies with this test, so the
    // fixture's display goes back before the checks.
    s().app().set_display(&s().display);
    EXPECT_EQ(o.state, ExportOutcome::State::Cancelled);
    EXPECT_FALSE(QFile::exists(out("f.txt")));
    EXPECT_TRUE(s().requests.empty()); // the save dialog was never shown
    EXPECT_EQ(read_bytes(s().publics().folder_export + "export.txt"), "an older export");
}

TEST_F(ExportFilesTest, CancelledExportsLeaveNothingUnderTheFinalName) {
    make_export_dataset(5000);
    // A file already stands under the chosen name. Its bytes must survive the cancel, so an
    // unfinished export may not truncate or replace it.
    write_bytes(out("c.csv"), "kept");
    CancellingDisplay cancel("Exporting");
    s().app().set_display(&cancel);
    const ExportOutcome csv = press(ExportKind::Csv, out("c.csv"));
    const ExportOutcome book = press(ExportKind::Excel2007);
    s().app().set_display(&s().display);
    EXPECT_EQ(csv.state, ExportOutcome::State::Cancelled);
    EXPECT_EQ(read_bytes(out("c.csv")), "kept");
    EXPECT_EQ(book.state, ExportOutcome::State::Cancelled);
    // Listing the folder, instead of testing for one name, also catches a partial workbook left
    // under some other name.
    EXPECT_EQ(files_in(s().publics().folder_export), QStringList());
    // The progress showed on the status bar before the cancel (the delimited types write from
    // the dataset's rows in one pass, without organising an export table first).
    EXPECT_TRUE(std::any_of(cancel.texts.begin(), cancel.texts.end(), [](const QByteArray& t) {
        return t.contains("Exporting ") && t.trimmed().endsWith('%');
    }));
}

TEST_F(ExportFilesTest, CancellingTheSaveDialogWritesNothingAndPutsTheFoldersBack) {
    make_export_dataset();
    // Without a path, press() queues an empty answer, which stands for Cancel in the save dialog.
    // That outcome is NoFileChosen, distinct from the Cancelled of an export stopped under way.
    const ExportOutcome o = press(ExportKind::Dif);
    EXPECT_EQ(o.state, ExportOutcome::State::NoFileChosen);
    ASSERT_EQ(s().requests.size(), 1u);
    EXPECT_EQ(s().requests[0].extensions, QStringList{"dif"});
    EXPECT_EQ(s().requests[0].folder, s().publics().folder_export);
    EXPECT_EQ(files_in(root_.path()), QStringList());
    EXPECT_TRUE(QFile::exists(s().dbf("export.dbf"))); // what was made before the dialog stays
    // The table's file stays on disk but its alias must be closed.
    EXPECT_EQ(s().tables().table(kExportAlias), nullptr);
    // absolutePath() drops a trailing slash, so one is added to both sides and the comparison does
    // not depend on how folder_exe is written.
    EXPECT_EQ(QDir::currentPath() + "/", QDir(s().publics().folder_exe).absolutePath() + "/");
}

TEST_F(ExportFilesTest, HtmlPageTextsAreEscapedAndOnOffIsRead) {
    make_dataset("Page", {{1, 1, "T<1>", "&C", 0, 1}, {2, 1, "Door", "", 0, 62}},
                 fixture_rows(1, 3, 2, [](qint64 s, int k) {
                     // The on/off channel reads 1, 0.5 and no data in samples 1 to 3, while the
                     // first channel stays at 21.6.
                     return k ? (s == 1 ? 1 : s == 2 ? 0.5 : kNoDataValue) : 21.6;
                 }));
    s().master().replace("user", dbf::Value(QByteArray("<script>x</script>")));
    const QString page = dbf_to_html();
    ASSERT_FALSE(page.isEmpty()) << s().publics().errormessage.data();
    EXPECT_EQ(page, s().dbf(kHtmlFile));
    const QByteArray html = read_bytes(page);
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_TRUE(html.contains("&lt;script&gt;x&lt;/script&gt;"));
    const QJsonObject read = read_exports({"html=" + page});
    const QJsonArray rows = read.value("html=" + page).toObject().value("rows").toArray();
    // One heading row and three samples. The reader returns decoded text, so the labels below
    // appear with their plain < and & again.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].toArray()[2].toString(), "T<1>:PNT");
    EXPECT_EQ(rows[1].toArray()[2].toString(), "22&C"); // 0 decimals, rounded
    EXPECT_EQ(rows[1].toArray()[3].toString(), "ON");
    // Sample 2 holds 0.5, which must read OFF: being nonzero is not enough for ON.
    EXPECT_EQ(rows[2].toArray()[3].toString(), "OFF");
    EXPECT_EQ(rows[3].toArray()[3].toString(), "No Data");
}

TEST_F(ExportFilesTest, HtmlPageOfAnEmptyDataset) {
    make_dataset("No Samples", kExportChannels, {});
    const QString page = dbf_to_html();
    const QJsonObject read = read_exports({"html=" + page});
    const QJsonObject html = read.value("html=" + page).toObject();
    // Only the heading row remains when there are no samples.
    EXPECT_EQ(html.value("rows").toArray().size(), 1);
    EXPECT_TRUE(html.value("heading").toString().contains("0 Samples"));
}

TEST_F(ExportFilesTest, WorkbookHeaderFormatsAndRowCap) {
    std::vector<FixtureChannel> channels = kExportChannels;
    // Seven decimals are asked for, but the sheet's format for this channel (column E) stops at
    // five, 0.00000. The change is made on a copy because the channel list is shared by other
    // tests.
    channels[1].dp = 7;
    make_dataset("Book", channels, fixture_rows(1, 6, kExportReadings, export_value));
    s().master().replace("user", dbf::Value(QByteArray("=HYPERLINK(\"x\")")));
    // A cap of 15 sheet rows leaves room for three samples below the twelve header rows.
    const ExportOutcome o = make_full_workbook(WorkbookFormat::Xlsx, 15, std::nullopt, nullptr);
    ASSERT_TRUE(o.written()) << o.message.data();
    EXPECT_EQ(o.rows_written, 3);
    EXPECT_EQ(o.rows_left_out, 3);
    EXPECT_EQ(left_out_text(o),
              "Only the first 3 of 6 samples fit into this file type; 3 were left out.");
    QProcess py;
    // The workbook's path goes in as an argument, not as part of the script, so blanks or quotes
    // in its name need no escaping.
    py.start("/usr/bin/python3",
             {"-c",
              "import sys, openpyxl\n"
              "s = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
              "print(s.max_row, s['A2'].value, s['A1'].font.i, s['A2'].font.b,\n"
              "      s['A1'].font.name, s['C10'].value, s['D11'].value, s['E11'].value,\n"
              "      s['C12'].value, s['C13'].number_format, s['E13'].number_format,\n"
              "      s['F13'].number_format, s['B13'].number_format, s['D14'].value,\n"
              "      s['A8'].data_type, s['A8'].value, sep='|')\n",
              o.path});
    ASSERT_TRUE(py.waitForFinished(60000));
    // A Python exception would show here with its own text, before the comparison below fails on
    // missing output.
    EXPECT_EQ(py.readAllStandardError(), "");
    // The expected date and time formats follow the options table, so the test holds for either
    // setting.
    const QString date_code = s().app().tables().field("options", "dateformat").toInt() == 1
                                  ? "dd/mm/yyyy"
                                  : "mm/dd/yyyy";
    // The last row is 12 header rows + 3 samples = 15. Samples start at row 13, so D14 is the
    // minimum of sample 2, the reading that export_value() leaves missing.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed().section('|', 0, 13),
              "15|Logger Type   " + from_cp1252(logtypetext(60).trimmed()) +
                  "|True|True|Arial|Air Temp|Minimum|Point|\u00B0C|0.00|0.00000|0|" + date_code +
                  (s().app().tables().field("options", "timeformat").toInt() == 1
                       ? " hh:mm:ss AM/PM"
                       : " hh:mm:ss") +
                  "|No Data");
    // Letters count from 1 with no zero digit: 26 is still one letter, 27 starts the pairs, and 54
    // = 2 * 26 + 2 gives BB.
    EXPECT_EQ(column_letters(26), "Z");
    EXPECT_EQ(column_letters(27), "AA");
    EXPECT_EQ(column_letters(54), "BB");
}

} // namespace
} // namespace zelk::test
