// The printed reports as PDF files, read back with pdftotext and pdftoppm: the values report
// with its headings, units, page numbers and at most the chosen channels; the marked block; the
// statistics report; the graph printout with its divisions and legend, also of a derived
// dataset and of readings past the fifteenth; and graphs that have nothing to divide.
#include "app/publics.h"
#include "output/graph_listener.h"
#include "output/print_report.h"
#include "output/report_pages.h"
#include "output/value_reports.h"
#include "print_fixture.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace zelk::test {
namespace {

// Prints views of made-up datasets to PDF, then checks the text and page pictures read back from
// the files. A test makes its dataset, sets its options, opens a view and draws readings or marks
// a block before it calls table_pdf or graph_pdf, since these take the state of args() and
// publics() at the moment of the call. Both return the path of the file for pdf_text and pdf_page.
// Two tests also look at the prepared graph itself, where ranges and row values can be compared
// exactly, and the test of heading lines needs no dataset at all.
class ReportPdfTest : public PrintTest {
  protected:
    // A values or statistics report of the view to PDF, as "Print" runs it.
    QString table_pdf(ReportKind kind, const std::vector<QByteArray>& chosen, bool block,
                      const QString& name) {
        const PrintWindowArgs a = PrintWindowArgs::from(args());
        // The chosen titles are passed only to this call; report_layout and make_table_report do
        // not take them, so the preparation has to come first.
        prepare_table_report(kind, chosen, a, s().publics());
        // The block flag goes to the layout alone. The statistics test passes false and still gets
        // its marked samples 11 to 60, so for that report the flag does not decide which rows are
        // read.
        const ReportLayout layout = report_layout(kind, block, s().publics(), true, true);
        const auto report = make_table_report(kind, layout, a, s().publics());
        // EXPECT and an early return stand in for ASSERT here, because a gtest ASSERT cannot be
        // used in a function that returns a value. The return keeps the null report from being
        // dereferenced below.
        EXPECT_NE(report, nullptr) << s().publics().errormessage.data();
        if (!report) return {};
        QString why;
        const QString path = out(name);
        EXPECT_TRUE(write_report_pdf(*report, path, &why)) << why.toStdString();
        return path;
    }
    // Prepares the graph from the current view and writes it through one of two listener types:
    // myListener_width3 by default, myListener_width1 when printer is false. An empty path comes
    // back if there is no graph to print.
    QString graph_pdf(const QString& name, bool printer = true) {
        const auto g = prepare_view_graph(PrintWindowArgs::from(args()), s().publics());
        EXPECT_TRUE(g.has_value()) << s().publics().errormessage.data();
        if (!g) return {};
        const QString path = out(name);
        QString why;
        if (printer) {
            myListener_width3 listener(*g);
            EXPECT_TRUE(write_report_pdf(listener, path, &why)) << why.toStdString();
        } else {
            myListener_width1 listener(*g);
            EXPECT_TRUE(write_report_pdf(listener, path, &why)) << why.toStdString();
        }
        return path;
    }
};

TEST_F(ReportPdfTest, AValuesReportHasItsHeadingsUnitsPagesAndOnlyTheChosenChannels) {
    make_print_dataset(300);
    open_view(1);
    // "Temp" chosen by its exact title: "Temp 2" is not printed with it.
    const QString path = table_pdf(ReportKind::Values, {"Temp:PNT", "Level:PNT"}, false, "v.pdf");
    const QString text = pdf_text(path);
    // The degree sign is written as its two UTF-8 bytes, and the literal is split after them
    // because a hex escape takes in every hex digit that follows: unsplit, the C would become part
    // of the escape.
    for (const char* words :
         {"North Catchment Monitoring", "Quarterly field report", "Station 14", "Values Report",
          "Print Logger", "Samples", "Date Time", "Temp:PNT", "Level:PNT",
          "(\xC2\xB0"
          "C)",
          "(mm)", "Page 1 of"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words;
    for (const char* left_out : {"Temp 2", "Humidity", "Flow", "Pressure", "Wind"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(left_out))) << left_out;
    // The page count comes from the finished file, so the last footer is checked against the real
    // number of pages and not against a figure that a change of font or margins would alter.
    const int pages = pdf_pages(path);
    EXPECT_GT(pages, 5); // 300 samples
    EXPECT_TRUE(text.contains("Page " + QString::number(pages) + " of " + QString::number(pages)));
    // Sample 1: "15.2" of Temp with one decimal, "100.01" of Level with two.
    EXPECT_TRUE(text.contains(
        QRegularExpression("\\b1\\s+\\d\\d/\\d\\d/2024 10:01:00( AM)?\\s+15\\.3\\s+301\\.00")))
        << text.left(3000).toStdString();
    pdf_page(path, 1, 70, "print_values_report");
}

TEST(ReportHeadings, EveryLineFitsItsColumnAndALongerHeadingEndsInAnEllipsis) {
    const QFont font = report_font(8, true);
    const QFontMetricsF m(font);
    // Widths are measured with the report font itself, so the cases hold whatever font the machine
    // supplies. In the first, "Temperature°:" just fits, with 2 to spare, so the heading has to
    // break at the space before it and again after the colon. The third has no space to break at
    // within its first word. Where no lines are given, only the limits on count and width are
    // checked.
    const struct {
        QString heading;
        double width;
        QStringList lines;
    } cases[] = {
        {"Air Temperature\u00B0:PNT",
         m.horizontalAdvance("Temperature\u00B0:") + 2,
         {"Air", "Temperature\u00B0:", "PNT"}},
        {"Temp:PNT", 2000, {"Temp:PNT"}},
        {"AirTemperatureXY:PNT", m.horizontalAdvance("AirTemp") + 1, {}},
        {"One Two Three Four Five Six:PNT", m.horizontalAdvance("Three ") + 1, {}},
    };
    for (const auto& c : cases) {
        const QStringList lines = heading_lines(c.heading, font, c.width, 3);
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(lines, c.lines) << c.heading.toStdString();
        }
        EXPECT_LE(lines.size(), 3) << c.heading.toStdString();
        // Measured with the same metrics as the column, so a line that gained an ellipsis has to
        // fit together with it.
        for (const QString& l : lines)
            EXPECT_LE(m.horizontalAdvance(l), c.width) << l.toStdString();
    }
    // Six words cannot go into three lines that are each about as wide as "Three ", so text is
    // left out and the last line has to show it with U+2026.
    EXPECT_TRUE(
        heading_lines("One Two Three Four Five Six:PNT", font, m.horizontalAdvance("Three ") + 1, 3)
            .last()
            .endsWith(QChar(0x2026)));
}

TEST_F(ReportPdfTest, AHeadingTooLongForItsColumnIsBrokenWithinIt) {
    std::vector<FixtureChannel> channels = kPrintChannels;
    // The channel title holds the degree sign as the single byte B0, while the text of the PDF is
    // compared in UTF-8, where it is C2 B0.
    channels[1].long_name = "Air Temperature\xB0";
    make_dataset("Print Logger", channels, fixture_rows(1, 20, 7, print_value, 600), 600);
    open_view(1);
    // Five columns: the title does not fit on one line of its column, nor its second word.
    const QString path = table_pdf(ReportKind::Values, {}, false, "heading.pdf");
    const QString text = pdf_text(path);
    pdf_page(path, 1, 70, "print_values_long_heading");
    // The second word directly followed by ":PNT" must not occur, which shows that a break fell
    // between them; the next check shows that the word itself was kept whole.
    EXPECT_FALSE(text.contains(QString::fromUtf8("Temperature\xC2\xB0:PNT")))
        << text.left(1600).toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Temperature\xC2\xB0"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Humidity:PNT")); // fits as it is
}

TEST_F(ReportPdfTest, WithNoChoiceTheFirstFiveChannelsArePrinted) {
    make_print_dataset(20);
    open_view(1);
    // An empty choice does not mean an empty report: the first five channels in the order of the
    // dataset are taken, so Pressure and Wind, which come later, stay out.
    const QString text = pdf_text(table_pdf(ReportKind::Values, {}, false, "five.pdf"));
    for (const char* title : {"Temp:PNT", "Temp 2:PNT", "Humidity:PNT", "Level:PNT", "Flow:PNT"})
        EXPECT_TRUE(text.contains(title)) << title;
    EXPECT_FALSE(text.contains("Pressure"));
    EXPECT_FALSE(text.contains("Wind"));
    // The missing humidity reading of sample 7.
    EXPECT_TRUE(text.contains("No Data"));
}

TEST_F(ReportPdfTest, AMarkedBlockReportsItsFirstAndLastSampleAndThoseBetween) {
    make_print_dataset(300);
    open_view(1);
    mark_block(100, 200);
    const QString text = pdf_text(table_pdf(ReportKind::Values, {"Wind:PNT"}, true, "b.pdf"));
    // A data row is a number at the start of a line, then a date and a space. Without the
    // multiline option the caret would match only at the start of the whole text, and at most one
    // row would be found.
    const QRegularExpression row("^\\s*(\\d+)\\s+\\d\\d/\\d\\d/\\d{4} ",
                                 QRegularExpression::MultilineOption);
    std::vector<int> samples;
    for (auto it = row.globalMatch(text); it.hasNext();)
        samples.push_back(it.next().captured(1).toInt());
    // Both ends of the block count: 200 - 100 + 1 = 101. It is an ASSERT because front() and
    // back() must not be called on an empty vector.
    ASSERT_EQ(samples.size(), 101u);
    EXPECT_EQ(samples.front(), 100);
    EXPECT_EQ(samples.back(), 200);
    EXPECT_TRUE(text.contains("Samples 100 to 200"));
}

TEST_F(ReportPdfTest, TheStatisticsReportListsTheStatisticsOfTheBlock) {
    make_print_dataset(300);
    open_view(4);
    mark_block(11, 60);
    const QString path = table_pdf(ReportKind::Statistics, {"Humidity:PNT"}, false, "s.pdf");
    const QString text = pdf_text(path);
    for (const char* words :
         {"Statistics Report", "Humidity:PNT", "(%RH)", "Mean", "Std Dev", "Samples Outside",
          "Statistics of", "Samples 11 to 60", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(words)) << words;
    EXPECT_FALSE(text.contains("Temp:PNT"));
    pdf_page(path, 1, 70, "print_statistics_report");
}

TEST_F(ReportPdfTest, TheGraphPrintoutHasItsDivisionsLegendAndColours) {
    // A colour is one number, red + 256 × green + 65536 × blue, so 255 is pure red and 65280 = 255
    // × 256 is pure green. The number in the option's name goes with the reading drawn: 2 and 4
    // here.
    set_option("graphcol2", 255.0);   // red
    set_option("graphcol4", 65280.0); // green
    // The last of 270 samples lies 269 × 10 = 2690 seconds after the first, which is 44 minutes 50
    // seconds, hence 10:45:50.
    make_print_dataset(270, 10);      // 10:01:00 to 10:45:50
    open_view(3);
    draw(2);
    draw(4);
    const QString path = graph_pdf("g.pdf");
    const QString text = pdf_text(path);
    for (const char* words :
         {"North Catchment Monitoring", "Time Div = 5 Minutes", "Start of data", "End of data",
          "10:01:00", "10:45:50", "2024", "Temp 2:PNT", "Level:PNT mm", "Logger:", "0001234 Trip 3",
          "Dataset Print Logger, samples 1 to 270"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words;
    // Nine divisions, 10:05 to 10:45.
    EXPECT_TRUE(text.contains("10:05:00"));
    EXPECT_TRUE(text.contains("10:45:00"));
    // Divisions fall on whole multiples of five minutes within the data: from 10:05 to 10:45 makes
    // 40 / 5 + 1 = 9. The multiple before the first sample, 10:00, must not be labelled.
    EXPECT_FALSE(text.contains("10:00:00"));
    EXPECT_FALSE(text.contains("Humidity"));
    const QImage page = pdf_page(path, 1, 60, "print_graph");
    EXPECT_TRUE(has_colour(page, Qt::red));
    EXPECT_TRUE(has_colour(page, QColor(0, 255, 0)));
}

TEST_F(ReportPdfTest, ReadingsPastTheFifteenthAreDrawnInTheSixteenthColour) {
    // Channels 1-4 with all four readings and 5-6 as points: 18 readings.
    std::vector<FixtureChannel> channels;
    // The 15 has four bits set, one for each reading, and the 1 below has a single one. That gives
    // 4 × 4 + 1 + 1 = 18 readings, so "Last Reading" is the eighteenth, the number passed to draw.
    for (int c = 1; c <= 4; ++c)
        channels.push_back({c, 15, "Ch" + QByteArray::number(c), "V", 2, 30});
    channels.push_back({5, 1, "Ch5", "V", 2, 30});
    channels.push_back({6, 1, "Last Reading", "bar", 2, 30});
    make_dataset("Many", channels, fixture_rows(1, 50, 18, [](qint64 s, int k) {
                     return double(k) + double(s % 5) / 10;
                 }));
    // Blue is 255 × 65536. Only the sixteenth colour is set to it, so blue on the page shows that
    // the eighteenth reading was drawn with that option.
    set_option("graphcol16", 16711680.0); // blue
    open_view(3);
    draw(18);
    const QString path = graph_pdf("many.pdf");
    EXPECT_TRUE(pdf_text(path).contains("Last Reading:PNT bar"));
    EXPECT_TRUE(has_colour(pdf_page(path, 1, 60), Qt::blue, 60));
}

TEST_F(ReportPdfTest, ADerivedDatasetPrintsItsOwnColumns) {
    // The first column holds the sample number and the second a constant 2.5, which has to come
    // out as "2.50" in the values report because its column has two decimals.
    make_derived("joined.dds", {{"Inflow", 1, "L/s", 30}, {"Outflow", 2, "L/s", 30}},
                 fixture_rows(1, 40, 2, [](qint64 s, int k) { return k ? 2.5 : double(s); }));
    open_view(7);
    draw(2);
    const QString graph = pdf_text(graph_pdf("dg.pdf"));
    // Columns of a derived dataset are named as they stand, without the ":PNT" that logger
    // channels get.
    EXPECT_TRUE(graph.contains("Outflow L/s")) << graph.toStdString();
    EXPECT_TRUE(graph.contains("Derived dataset"));
    const QString values = pdf_text(table_pdf(ReportKind::Values, {}, false, "dv.pdf"));
    EXPECT_TRUE(values.contains("Inflow")) << values.toStdString();
    EXPECT_TRUE(values.contains("Outflow"));
    EXPECT_TRUE(values.contains("2.50")); // Outflow with its two decimals
}

TEST_F(ReportPdfTest, AGraphOfOneSampleOrOneValuePrintsWithoutDivisions) {
    make_print_dataset(1);
    open_view(3);
    draw(1);
    // With one sample the start and end times are the same, so the time span is zero; a division
    // by it would show up as "nan" in the labels.
    const QString one = pdf_text(graph_pdf("one.pdf"));
    EXPECT_TRUE(one.contains("Start of data"));
    EXPECT_FALSE(one.contains("nan"));
    // A flat reading: the view's automatic scale still has a range; force none.
    auto g = prepare_view_graph(PrintWindowArgs::from(args()), s().publics());
    ASSERT_TRUE(g);
    // Both the shared scale and the range of each channel are made empty, so a high minus low is
    // zero wherever the painting takes its scale from. This is done before the listener is built
    // from the graph.
    g->min_chx = g->max_chx = 5;
    for (PrintedChannel& c : g->channels)
        c.low = c.high = 5;
    myListener_width1 flat(*g);
    // A surface to paint on; its pixels are not looked at. The point is that painting a page
    // without any range comes to an end, on an image here and in a PDF below.
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    paint_report_page(flat, painter, 1, 0.03);
    painter.end();
    EXPECT_TRUE(write_report_pdf(flat, out("flat.pdf")));
}

TEST_F(ReportPdfTest, APercentOfRangeViewPrintsEachReadingOverItsOwnRange) {
    make_print_dataset(100);
    open_view(3);
    draw(4); // Level 300 .. 312
    // The switch to percent goes through the graph's own menu command and a refresh, so the
    // printout takes the scale type from the view as it would after a user's choice.
    graph_->menureturn(GraphCommand::PercentFullScale);
    refresh();
    const auto g = prepare_view_graph(PrintWindowArgs::from(args()), s().publics());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->scale_type, GraphScaleType::Percent);
    ASSERT_EQ(g->channels.size(), 1u);
    // The channel keeps its range in its own unit while the shared scale runs up to 100. Over 300
    // to 312, a level of 306 would be 50%.
    EXPECT_DOUBLE_EQ(g->channels[0].low, 300);
    EXPECT_DOUBLE_EQ(g->channels[0].high, 312);
    EXPECT_DOUBLE_EQ(g->max_chx, 100);
    const QString text = pdf_text(graph_pdf("pc.pdf", false));
    EXPECT_TRUE(text.contains("Level:PNT %FS"));
    EXPECT_TRUE(text.contains("40%"));
}

// The printout reads only the columns it draws; what it reads is what each record of the view's
// copy holds, over the marked block or every sample, in table order: also where samples are out
// of order, a record is deleted and a date-time is blank.
TEST_F(ReportPdfTest, ThePrintoutReadsTheRowsTheCopyHolds) {
    make_print_dataset(2500);
    open_view(3);
    draw(1);
    draw(3); // with a no-data reading at sample 7
    // The order of the cases matters. The alteration in the fourth stays in the copy for those
    // after it, and a case whose last is 0 marks nothing, so an earlier block stays marked and the
    // headings are zeroed to get every row.
    const struct {
        qint64 first, last;
        bool alter;  // the copy altered before the read
        bool no_end; // the headings name no first and last sample: every row, unfiltered
    } cases[] = {{0, 0, false, false}, {0, 0, false, true},  {5, 1900, false, false},
                 {5, 1900, true, false}, {1, 2500, false, false}, {0, 0, false, true}};
    bool altered = false;
    for (const auto& [first, last, alter, no_end] : cases) {
        if (last) mark_block(first, last);
        if (alter) {
            altered = true;
            dbf::Table& copy = *view_->copy();
            // Each step moves to a record and only then changes it; if the move fails, the
            // assertion stops the test before a wrong record is altered.
            ASSERT_TRUE(copy.go(3) && copy.replace(0, qint64(1950))); // leaves the block
            ASSERT_TRUE(copy.go(1950) && copy.replace(0, qint64(10))); // comes into it
            ASSERT_TRUE(copy.go(100) && copy.delete_record());
            ASSERT_TRUE(copy.go(1030) && copy.delete_record()); // in a later block
            ASSERT_TRUE(copy.go(200) && copy.replace(1, dbf::Value()));
            // The comparison below opens the file again by its path, so the changes have to be
            // written out first.
            ASSERT_TRUE(copy.flush());
        }
        const PrintWindowArgs window = PrintWindowArgs::from(args());
        // Items 12 and 14 hold the first and last sample. They are cleared before the graph is
        // prepared, so that the preparation finds no limits.
        if (no_end) s().publics().reportheadings[12] = s().publics().reportheadings[14] = 0;
        const auto g = prepare_view_graph(window, s().publics());
        ASSERT_TRUE(g);
        ASSERT_EQ(g->channels.size(), 2u);
        // The copy read record by record, as the printout read it before.
        dbf::Table copy;
        ASSERT_TRUE(copy.open(view_->copy()->path(), dbf::OpenMode::ReadOnly));
        const qint64 from = s().publics().reportheadings[12].toLongLong();
        const qint64 to = s().publics().reportheadings[14].toLongLong();
        std::vector<qint64> keys, samples;
        std::vector<std::vector<double>> values(2);
        // A row outside the limits also returns true: samples may be out of order, so the scan has
        // to go on to later records that can still belong to the block.
        copy.scan([&](const dbf::RecordView& r) {
            const qint64 sample = qint64(std::llround(r.number(0)));
            if (!(from == 0 && to == 0) && (sample < from || sample > to)) return true;
            samples.push_back(sample);
            keys.push_back(r.value(1).msecs());
            for (size_t k = 0; k < 2; ++k) {
                // Two numbers counting from 1 are turned into indexes from 0: the channel's row,
                // to look up its field number, and then that field number, to read the record.
                const int field =
                    int(s().publics().reportfieldnumber[size_t(g->channels[k].row - 1)]);
                // A field without a number would give NaN, which is not equal to itself, so the
                // comparison of whole vectors below relies on number values in the drawn columns.
                values[k].push_back(r.number(field - 1, std::nan("")));
            }
            return true;
        });
        EXPECT_EQ(g->keys, keys);
        EXPECT_EQ(g->channels[0].values, values[0]);
        EXPECT_EQ(g->channels[1].values, values[1]);
        // The simple count, such as 1900 - 5 + 1 = 1896, holds only while sample numbers run on
        // without gaps; after the alteration only the scan can tell.
        if (!altered) {
            EXPECT_EQ(g->rows(), last ? last - first + 1 : 2500);
        }
        EXPECT_EQ(g->rows(), qint64(samples.size()));
        ASSERT_FALSE(samples.empty());
        // The keys are the earliest and latest times, but the dataset line names the samples of
        // the first and last rows in table order. In the altered block of 5 to 1900, record 1950
        // now holds sample 10 and comes last, so the line ends in "samples 5 to 10".
        const auto [lo, hi] = std::minmax_element(keys.begin(), keys.end());
        EXPECT_EQ(g->first_key, *lo);
        EXPECT_EQ(g->last_key, *hi);
        EXPECT_TRUE(g->dataset_line.endsWith(
            QString(", samples %1 to %2").arg(samples.front()).arg(samples.back())))
            << g->dataset_line.toStdString();
    }
}

} // namespace
} // namespace zelk::test
