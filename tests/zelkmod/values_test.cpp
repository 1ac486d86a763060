// The values view's scratch copy, information text and grid, and the values report's choices,
// rows and layout.
#include "views/values_model.h"
#include "zelk2_fixture.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/values_report.h"
#include "zelkmod/values_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zelk::test {
namespace {

// Supplies the dataset whose rows the expected texts are worked out from: reading k of sample i is
// 1.25 * i + 10 * k, so the level of sample 2 is 12.50 and its temperature maximum 32.5. Changing
// the formula, the start time or the place of the event changes expected values throughout the
// tests that call add_two_channel.
class ValuesTest : public Zelk2Test {
  protected:
    // Two channels: a level (points) and a temperature (points and maxima); an event and a
    // no-reading value among the samples.
    qint64 add_two_channel(qint64 logtype = 1) {
        Z2Dataset d;
        // The description follows the type because the location test loads its dataset by the name
        // "Bridge", while the CSV test expects its file to be named after "Logger 1".
        d.logtype = logtype;
        d.descript = logtype == 255 ? "Bridge" : "Logger 1";
        // The reading bits of the mode decide the value columns: 0x10 gives the level one, 0x90
        // gives the temperature two. Two channels therefore make three readings, the number of
        // columns periodic_rows is asked for.
        d.channels = {{1, "Level", "m", 2, 30, 0x10},
                      {2, "Water Temp",
                       "\xB0"
                       "C",
                       1, 1, 0x90}};
        d.rows = periodic_rows(6, at(2, 9, 0), 600, 3, [](qint64 i, int k) {
            return i == 3 && k == 1 ? kNoData : 1.25 * i + 10 * k;
        });
        // The event goes in at index 2, after the 09:10 sample, so record order is also time
        // order. Its stored values are 5 rather than the no-reading value, which lets the report
        // test prove that an event row prints blanks even when numbers are stored.
        d.rows.insert(d.rows.begin() + 2, {99, 7, at(2, 9, 15), "Stop Event", {5, 5, 5}, 0});
        return add_dataset(d);
    }
    QStringList scratch_files() {
        return QDir(zelk2_scratch_folder()).entryList({"*.dbf"}, QDir::Files);
    }
};

// Ownership of the scratch file lies with the view object: opening makes one file per view, and
// destroying the object removes it.
TEST_F(ValuesTest, EachViewHasItsOwnCopyAndTheCopyGoesWithIt) {
    load_logger_dataset(add_two_channel());
    auto first = ValuesViewData::open(nullptr);
    auto second = ValuesViewData::open(nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->filename(), second->filename());
    EXPECT_TRUE(first->filename().startsWith("temp"));
    // Four letters and eight more characters make 12, so filename() comes without its folder and
    // without ".dbf".
    EXPECT_EQ(first->filename().size(), 12);
    EXPECT_EQ(scratch_files().size(), 2);
    // Readings are counted here, not logger channels: one for the level and two for the
    // temperature.
    EXPECT_EQ(first->numberofchannels(), 3);
    first.reset();
    second.reset();
    EXPECT_TRUE(scratch_files().isEmpty());

    // A copy a crash left behind goes at the next start; other files stay.
    QFile stale(zelk2_scratch_folder() + "temp12345678.dbf");
    // An empty file is enough, since the clean-up at the start has only the name to go by. The
    // keep.dbf file made next has the same extension and shows that the name pattern matters too.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    QFile mine(zelk2_scratch_folder() + "keep.dbf");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    QString why;
    ASSERT_TRUE(start_zelk2(&why)) << why.toStdString();
    EXPECT_EQ(scratch_files(), QStringList{"keep.dbf"});
}

// Rows are the six samples plus the event, and columns are the number, the time, the event type
// and then the three readings, so reading k sits in column k + 2.
TEST_F(ValuesTest, TheGridListsEveryRowInTimeOrderWithEventsAndGreyNoReadings) {
    load_logger_dataset(add_two_channel());
    auto data = ValuesViewData::open(nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->info_text(),
              "Zelk2 water level logger   Serial Num 0012345\r"
              "Trip 3            Logging Period 10 minutes \r"
              "Data From: 02/05/2024 09:00:00 to 02/05/2024 09:50:00\r"
              "Logger ID: Weir North\rLocation: River Bend\rProject: Flood Study\r");
    ValuesViewModel model(*data);
    ASSERT_EQ(model.rowCount(), 7);
    ASSERT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.heading(2), "Event Type");
    EXPECT_EQ(model.heading(3), "Level PNT");
    EXPECT_EQ(model.heading(5), "Water Temp MAX");
    // The heading colour tells the kind of reading: pale yellow for points, pale red for maxima.
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
              QColor(255, 255, 200));
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
              QColor(255, 200, 200));
    // The event at 09:15 sits between samples 2 and 3.
    EXPECT_EQ(model.cell_text(2, 0), "99");
    EXPECT_EQ(model.cell_text(2, 2), "Stop Event");
    EXPECT_EQ(model.cell_text(1, 1), "02/05/2024 09:10:00");
    EXPECT_EQ(model.cell_text(0, 3), "11.25 m");
    // The value is 1.25 + 20 = 21.25, exactly half-way at one decimal, and goes up to 21.3. The
    // units are stored as the single byte B0 and must reach the cell as a real degree sign.
    EXPECT_EQ(model.cell_text(0, 4), QString::fromUtf8("21.3 °C"));
    // Sample 3 is in row 3 because the event before it takes row 2. Only its level is missing, so
    // the temperature beside it, 23.75, must stay an ordinary cell.
    EXPECT_TRUE(model.no_data(3, 3));
    EXPECT_EQ(model.data(model.index(3, 3), Qt::BackgroundRole).value<QColor>(),
              QColor(192, 192, 192));
    // Text and background share the same grey, which hides the no-reading number without emptying
    // the cell.
    EXPECT_EQ(model.data(model.index(3, 3), Qt::ForegroundRole).value<QColor>(),
              QColor(192, 192, 192));
    EXPECT_FALSE(model.no_data(3, 4));
}

TEST_F(ValuesTest, TheInformationTextFollowsTheKindOfDataset) {
    add_two_channel(255);
    load_location_dataset("Bridge");
    auto location = ValuesViewData::open(nullptr);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->info_text(), "Location Dataset for Bridge\r"
                                     "Data From: 02/05/2024 09:00:00 to 02/05/2024 09:50:00\r");
    // Only the type in the current master1 record changes and nothing is loaded again, so the text
    // depends on the registry record at the time the view opens.
    table("master1").replace("logtype", dbf::Value(254));
    auto archived = ValuesViewData::open(nullptr);
    EXPECT_EQ(archived->info_text(), "");
}

TEST_F(ValuesTest, TheValuesReportPrintsEventsByNameAndNoReadingsAsNoData) {
    load_logger_dataset(add_two_channel());
    ValuesReportSetup s = open_values_report();
    EXPECT_EQ(s.choices, (std::vector<QByteArray>{"None", "Ch1 Level PNT", "Ch2 Water Temp PNT",
                                                  "Ch2 Water Temp MAX"}));
    // Each entry is an index into the choices, with 0 meaning "None". Three readings fill the
    // first three of the four report columns and leave the last one unused.
    EXPECT_EQ(s.columns, (std::array<int, 4>{1, 2, 3, 0}));
    ASSERT_TRUE(s.from && s.to);
    EXPECT_EQ(*s.from, at(2, 9, 0));
    EXPECT_EQ(*s.to, at(2, 9, 50));

    // A reversed range is refused with a message, but equal ends pass, as a range of a single
    // moment is valid.
    EXPECT_FALSE(check_report_range(at(2, 9, 10), at(2, 9, 0)));
    EXPECT_EQ(display_.boxes.back().text, "FROM Date-Time Must be less that TO Date-Time");
    EXPECT_EQ(display_.boxes.back().title, "Can't Report");
    EXPECT_TRUE(check_report_range(at(2, 9, 10), at(2, 9, 10)));

    // Column 2 is left at "None" between two used columns, to show that columns keep their places
    // and are not closed up. Both ends of the range are included.
    ASSERT_TRUE(fill_values_report({1, 0, 3, 0}, at(2, 9, 10), at(2, 9, 30)));
    const ReportVariables& v = report_variables();
    EXPECT_EQ(v.col[0].heading, "Level");
    EXPECT_EQ(v.col[0].mode, "Point:");
    EXPECT_EQ(v.col[0].units, "m");
    EXPECT_EQ(v.col[0].decpnt, 2);
    EXPECT_EQ(v.col[1].heading, "");
    EXPECT_EQ(v.col[1].decpnt, 0);
    EXPECT_EQ(v.col[2].mode, "Maximum:");
    EXPECT_EQ(v.rpthead3, "Logger Data Report");
    EXPECT_EQ(v.timeheading, "Type/Date Time");
    dbf::Table& t = table("report_template");
    ASSERT_EQ(t.reccount(), 4); // 09:10, the event at 09:15, 09:20, 09:30
    t.go(1);
    EXPECT_EQ(t.get("dt_name").text(), "02/05/2024 09:10:00");
    // Numbers are right-aligned in ten characters, and "No Data" is padded to the same width so
    // that it lines up with them.
    EXPECT_EQ(t.get("c1").text(), "     12.50");
    EXPECT_EQ(t.get("c2").text(), "");
    EXPECT_EQ(t.get("c3").text(), "      32.5");
    t.go(2);
    EXPECT_EQ(t.get("dt_name").text(), "Stop Event");
    EXPECT_EQ(t.get("c1").text(), "");
    EXPECT_EQ(t.get("c3").text(), "");
    t.go(3);
    EXPECT_EQ(t.get("c1").text(), "   No Data");
}

TEST_F(ValuesTest, ABlockRangeLimitsTheViewAndTheReport) {
    load_logger_dataset(add_two_channel());
    // The filter must be set before the view and the report setup are opened, as both take their
    // rows and default times from it. It lets through 09:20, 09:30 and 09:40.
    zelk2().dataset.set_filter(at(2, 9, 20), at(2, 9, 40));
    auto data = ValuesViewData::open(nullptr);
    EXPECT_EQ(ValuesViewModel(*data).rowCount(), 3);
    const ValuesReportSetup s = open_values_report();
    EXPECT_EQ(*s.from, at(2, 9, 20));
    EXPECT_EQ(*s.to, at(2, 9, 40));
    // The range asked for is wider than the filter, yet three rows come out: the report narrows
    // the filtered rows and cannot bring back hidden ones.
    ASSERT_TRUE(fill_values_report(s.columns, at(2, 9, 0), at(2, 9, 50)));
    EXPECT_EQ(table("report_template").reccount(), 3);
}

TEST_F(ValuesTest, TheCsvHoldsTheShownRowsAndNeverReplacesAnEarlierFile) {
    load_logger_dataset(add_two_channel());
    zelk2().dataset.set_filter(at(2, 9, 10), at(2, 9, 30));
    const QString path = makecsv();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), "Logger 1.csv");
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_TRUE(display_.boxes[0].text.startsWith("4 rows exported to"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromLatin1(f.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5); // the names, three samples and the event inside the range
    EXPECT_TRUE(lines[0].contains("sam_num")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("ch3")) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].contains("Stop Event")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].contains("No Data")) << lines[3].toStdString();
    EXPECT_TRUE(lines[1].contains("02/05/2024 09:10:00")) << lines[1].toStdString();

    // The first file stays; the next is numbered.
    EXPECT_EQ(QFileInfo(makecsv()).fileName(), "Logger 1 Ver2.csv");
    EXPECT_EQ(QFileInfo(makecsv()).fileName(), "Logger 1 Ver3.csv");
    EXPECT_TRUE(QFileInfo::exists(path));
}

// The grid and the report show what the table holds rounded the one way every view rounds: no
// nudge makes 600000000.0 read 600000000.001, half-way values go away from zero.
TEST(ValuesCells, NumbersAreTheTableValuesRoundedHalfAwayFromZero) {
    EXPECT_EQ(value_cell_text(600000000.0, 3, "m").trimmed(), "600000000.000 m");
    // Called directly, the cell function prints the no-reading value as a plain number; hiding it
    // is left to the view.
    EXPECT_EQ(value_cell_text(kNoData, 3, "").trimmed(), "-999999999.000");
    // As a double, 2.175 lies slightly below the half-way point, so plain printf rounding would
    // give 2.17. The decimal value is what has to be rounded, and the same holds for 1.015.
    EXPECT_EQ(value_cell_text(2.175, 2, "C").trimmed(), "2.18 C");
    EXPECT_EQ(report_cell_text(2.175, 2), "      2.18");
    EXPECT_EQ(report_cell_text(1.015, 2), "      1.02");
    EXPECT_EQ(report_cell_text(240.65, 1), "     240.7");
}

// The CSV writes what the table holds: all the digits of a value, a blank time difference blank.
TEST_F(ValuesTest, TheCsvWritesTheValuesAsTheTableHoldsThem) {
    Z2Dataset d;
    d.descript = "Held";
    // The channel shows two decimals, so 15.1394 would be cut to 15.14 if the export used the
    // display format.
    d.channels = {{1, "Level", "m", 2, 30, 0x10}};
    d.rows = periodic_rows(2, at(2, 9, 0), 600, 1,
                           [](qint64 i, int) { return i == 1 ? 15.1394 : 2.175; });
    load_logger_dataset(add_dataset(d));
    dbf::Table* t = zelk2().dataset.table();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->go(2));
    // An empty value is not the number 0: row 1 ends in ",0" while this row must end in a bare
    // comma.
    ASSERT_TRUE(t->replace("timediff", dbf::Value()));
    ASSERT_TRUE(t->flush());
    QFile f(makecsv());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromLatin1(f.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].endsWith(",15.1394,0")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(",2.175,")) << lines[2].toStdString();
}

} // namespace
} // namespace zelk::test
