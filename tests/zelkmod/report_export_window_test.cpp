// The Report Writer and the export window over a loaded dataset: their choices and ranges,
// the interval report previewed and printed, the workbooks they write, and the export's stop.
#include "app/publics.h"
#include "output/preview_window.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "workbook_reader.h"
#include "zelk2_window_fixture.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/report_writer_window.h"
#include "zelkmod/zelk2_export_window.h"
#include "zelkmod/zelk2_workbooks.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zelk::test {
namespace {

class ReportExportTest : public Zelk2WindowTest {
  protected:
    ReportExportTest() { app_.environment.date_time.apply_codes(1, 2); }

    // A stop event, then three readings (rain summed, a level, a flow probe) every 10 minutes
    // for `n` samples from 2 May 10:00, with a no-reading level at sample 2 and a time
    // synchronisation row after sample 3.
    void load(qint64 n = 18) {
        Z2Dataset d;
        d.channels = {{1, "Rain", "mm", 1, 19, 0x10},
                      {2, "Level", "m", 2, 30, 0x10},
                      {3, "Flow", "l", 1, 24, 0x10}};
        d.rows = {{900, 7, at(2, 9, 50), "Stop Event", {}, 0}};
        for (auto& r : periodic_rows(n, at(2, 10, 0), 600, 3, [](qint64 i, int k) {
                 return k == 2 && i == 2 ? kNoData : double(i * k);
             }))
            d.rows.push_back(r);
        d.rows.insert(d.rows.begin() + 4, {901, 5, at(2, 10, 25), "Time Sync", {}, 0});
        d.rows.insert(d.rows.begin() + 5, {902, 2, at(2, 10, 26), "", {}, 0});
        const auto loaded = load_logger_dataset(add_dataset(d));
        (void)loaded;
    }
    std::string exported(const QString& pattern) {
        return QDir(zelk2_folder() + "export/")
            .entryList({pattern}, QDir::Files, QDir::Name)
            .join(",")
            .toStdString();
    }
    static zelk2_export* open_export() {
        return qobject_cast<zelk2_export*>(openers().run("export", {}).value<QObject*>());
    }
    QString book(const QString& pattern) {
        return zelk2_folder() + "export/" +
               QDir(zelk2_folder() + "export/").entryList({pattern}, QDir::Files).value(0);
    }
    // The cells of the .xls as xlrd reads them, "" for an empty one.
    static std::string read_sheet(const QString& path, const QString& cells) {
        const SheetRead sheet = read_xls(path);
        QStringList values;
        for (const QString& a1 : cells.split(' '))
            values << sheet.text(a1);
        return values.join('|').toStdString();
    }
};

TEST_F(ReportExportTest, TheReportWriterOffersTheReadingsAndShowsFlowFormsForFlowProbes) {
    load();
    table("options").replace("rpthead1", dbf::Value(QByteArray("River Board")));
    openers().run("report", {});
    report* w = top_level<report>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Report Writer");
    EXPECT_EQ(w->period->checkedId(), kHourly);
    EXPECT_FALSE(w->per_logging_period->isEnabled());
    EXPECT_FALSE(w->landscape->isEnabled());
    EXPECT_EQ(w->heading1->text(), "River Board");
    ASSERT_EQ(w->channels[0]->count(), 4);
    EXPECT_EQ(w->channels[0]->itemText(3), "Ch3 Flow PNT");
    // Three readings: the fourth list starts on "None".
    EXPECT_EQ(w->channels[2]->currentIndex(), 3);
    EXPECT_EQ(w->channels[3]->currentText(), "None");
    // The first and last periodic samples, not the stop event before them.
    EXPECT_EQ(w->from->text(), "02/05/2024 10:00:00");
    EXPECT_EQ(w->to->text(), "02/05/2024 12:50:00");
    EXPECT_TRUE(w->vol_flow_boxes[0]->isHidden());
    EXPECT_FALSE(w->vol_flow_boxes[2]->isHidden());
    w->show();
    save_shot(w->grab(), "zelk2_report_writer");

    // The second list on the flow reading shows its group only; "None" hides it again, and
    // the hidden group passes 0.
    w->channels[1]->setCurrentIndex(3);
    EXPECT_FALSE(w->vol_flow_boxes[1]->isHidden());
    EXPECT_TRUE(w->vol_flow_boxes[0]->isHidden());
    w->vol_flow_ops[1]->button(kAccumulated)->setChecked(true);
    w->channels[1]->setCurrentIndex(0);
    EXPECT_TRUE(w->vol_flow_boxes[1]->isHidden());
    w->vol_flow_ops[2]->button(kPerMinute_)->setChecked(true);
    w->ops[0]->button(kMinimum)->setChecked(true);
    IntervalReportRequest r;
    ASSERT_TRUE(w->request(&r));
    EXPECT_EQ(r.columns, (std::array<int, 6>{1, 0, 3, 0, 0, 0}));
    EXPECT_EQ(r.flow, (std::array<int, 4>{0, 0, kPerMinute_, 0}));
    EXPECT_EQ(r.stats, (std::array<int, 4>{kMinimum, 1, 1, 1}));

    // Equal times pass; a to time one second earlier is refused.
    w->to->setText(w->from->text());
    EXPECT_TRUE(w->request(&r));
    w->to->setText("02/05/2024 09:59:59");
    const size_t boxes = display_.boxes.size();
    w->to_printer->click();
    ASSERT_EQ(display_.boxes.size(), boxes + 1);
    EXPECT_EQ(display_.boxes.back().text, "FROM Date-Time Must be less that TO Date-Time");
    EXPECT_EQ(display_.boxes.back().title, "Can't Report");

    // A heading typed in is there the next time the window opens.
    QTest::keyClicks(w->heading2, "Weir");
    openers().run("report", {});
    EXPECT_EQ(top_level<report>()->heading2->text(), "Weir");
}

TEST_F(ReportExportTest, TheReportIsPrintedFromThePreviewAndWrittenToAWorkbook) {
    load();
    table("options").replace("rpthead1", dbf::Value(QByteArray("River Board")));
    openers().run("report", {});
    report* w = top_level<report>();
    ASSERT_NE(w, nullptr);
    w->from->setText("02/05/2024 08:00:00");
    when_shown<reportPreview>([](reportPreview& p) { p.print_button->click(); });
    w->to_printer->click();
    const QString text = pdf_text(out("printed.pdf"));
    for (const char* words : {"River Board", "Hourly Report", "Hour Starting...", "End of Block",
                              "02/05/2024 10:00:00", "Rain Point: Avg", "Average", "Total"})
        EXPECT_TRUE(text.contains(words)) << words << "\n" << text.toStdString();
    pdf_page(out("printed.pdf"), "zelk2_interval_report");
    EXPECT_TRUE(w->isVisible()); // it stays for the next report

    w->to_excel->click();
    ASSERT_EQ(exported("Zelk2 Report to Excel*"), "Zelk2 Report to Excel Logger 1.xls");
    // Five lines: End of Block, 09:00 (the stop event, no values), 10:00 .. 12:00 in rows 15
    // to 19, Average in 21 and Total in 22 (as their formulas over rows 15-20 give them).
    EXPECT_EQ(read_sheet(book("Zelk2 Report*"), "A15 A16 B16 A17 B17 A21 B21 B22"),
              "End of Block|02/05/2024 09:00:00||02/05/2024 10:00:00|21|Average|57|171");
}

TEST_F(ReportExportTest, TheExportWindowOffersTheWholeDatasetAndWritesItsRows) {
    load();
    zelk2().dataset.set_filter(at(2, 11, 0), at(2, 11, 30));
    zelk2_export* w = open_export();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(zelk2().dataset.filtered());
    EXPECT_EQ(w->from->text(), "02/05/2024 09:50:00");
    EXPECT_EQ(w->to->text(), "02/05/2024 12:50:00");
    EXPECT_TRUE(w->stop->isHidden());
    save_shot(w->grab(), "zelk2_export");

    // A reversed range exports nothing.
    w->to->setText("02/05/2024 09:00:00");
    w->to_excel->click();
    EXPECT_EQ(display_.boxes.back().text,
              "The 'To' date-time is before the 'From' date-time\rThere is nothing to Export");
    EXPECT_EQ(display_.boxes.back().title, "Nothing to Export");
    EXPECT_EQ(exported("*.xls"), "");

    w->to->setText("02/05/2024 10:30:00");
    w->to_excel->click();
    ASSERT_EQ(exported("*.xls"), "Zelk2 Export to Excel Logger 1.xls");
    EXPECT_TRUE(zelk2().dataset.filtered()); // the range stays
    EXPECT_EQ(zelk2().publics.block_to_dt, at(2, 10, 30));
    // Rows from 13: the stop event, samples 1 and 2 (no level), 3, the sync row, a type 2 row.
    EXPECT_EQ(read_sheet(book("*.xls"),
                         "A3 A10 C9 C10 A11 B11 B12 A13 C13 A14 C14 D14 D15 C17 A18 C18 A19 B10"),
              "Serial Number   0012345|Sample|Rain PNT|mm|Number|d/m/y|24hr|900|Stop Event|1|1|"
              "2|No Data|Time Sync Update|902||4|Date Time");

    // Exports of the same dataset take the next versions.
    for (int i = 0; i < 2; ++i) {
        open_export()->to_excel->click();
    }
    EXPECT_EQ(exported("*.xls"), "Zelk2 Export to Excel Logger 1 Ver2.xls,"
                                 "Zelk2 Export to Excel Logger 1 Ver3.xls,"
                                 "Zelk2 Export to Excel Logger 1.xls");

    // CSV: the window stays.
    w = open_export();
    w->to_csv->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(exported("*.csv"), "Logger 1.csv");
}

TEST_F(ReportExportTest, EveryWorkbookSavedSaysWhereAndWhetherAProgramOpenedIt) {
    load();
    QStringList shown;
    const struct {
        bool viewer, opens;
        const char* tail;
    } cases[] = {{false, false, "\r\rNo spreadsheet program could open it."},
                 {true, false, "\r\rNo spreadsheet program could open it."},
                 {true, true, ""}};
    for (const auto& c : cases) {
        zelk2_workbook_viewer().show = nullptr;
        if (c.viewer)
            zelk2_workbook_viewer().show = [&shown, opens = c.opens](const QString& path) {
                shown << path;
                return opens;
            };
        open_export()->to_excel->click();
        static int exports = 0;
        const QString version = ++exports == 1 ? QString() : " Ver" + QString::number(exports);
        const QString path =
            zelk2_folder() + "export/Zelk2 Export to Excel Logger 1" + version + ".xls";
        ASSERT_FALSE(display_.boxes.empty());
        EXPECT_EQ(display_.boxes.back().title, "Export to Excel");
        EXPECT_EQ(display_.boxes.back().text, "The workbook was saved as\r" +
                                                  to_cp1252(QDir::toNativeSeparators(path)) +
                                                  c.tail);

        openers().run("report", {});
        report* r = top_level<report>();
        ASSERT_NE(r, nullptr);
        r->to_excel->click();
        EXPECT_EQ(display_.boxes.back().title, "Report to Excel");
        EXPECT_TRUE(display_.boxes.back().text.startsWith("The workbook was saved as\r"));
        EXPECT_TRUE(display_.boxes.back().text.contains("Zelk2 Report to Excel Logger 1"));
        EXPECT_TRUE(display_.boxes.back().text.endsWith(c.tail));
        r->close();
    }
    EXPECT_EQ(shown.size(), 4);
    zelk2_workbook_viewer().show = nullptr;
}

TEST_F(ReportExportTest, AnEmptyDatasetHasNothingToExport) {
    Z2Dataset d;
    d.descript = "Empty Logger";
    load_logger_dataset(add_dataset(d));
    zelk2_export* w = open_export();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->information->text(), "This dataset holds no data\nThere is nothing to Export");
    EXPECT_FALSE(w->to_excel->isEnabled());
    EXPECT_FALSE(w->to_csv->isEnabled());
    EXPECT_FALSE(w->from->text().contains("/"));
    w->export_to_excel();
    EXPECT_EQ(display_.boxes.back().text, "This dataset holds no data\rThere is nothing to Export");
    EXPECT_EQ(exported("*"), "");
}

TEST_F(ReportExportTest, StoppingAnExportSavesNothingAndClosesTheWindow) {
    load(200);
    QPointer<zelk2_export> w = open_export();
    ASSERT_TRUE(w);
    // The stop is pressed while the export lets events through at its first progress point.
    QTimer::singleShot(0, w, [w] {
        EXPECT_FALSE(w->stop->isHidden());
        w->stop->click();
    });
    w->to_excel->click();
    QApplication::processEvents();
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(exported("*"), "");
    EXPECT_EQ(display_.boxes.back().text, "The export was stopped; no workbook was saved.");

    // Progress texts along the way, straight from make_xls.
    QByteArrayList statuses;
    ExportSteps steps;
    steps.status = [&](const QByteArray& s) { statuses << s; };
    steps.keep_going = [] { return true; };
    const WorkbookResult r = make_xls(steps);
    ASSERT_EQ(r.state, WorkbookResult::State::Saved);
    EXPECT_EQ(r.rows, 203);
    EXPECT_EQ(statuses.mid(0, 3),
              (QByteArrayList{"Writing Headings", "Writing Data", "Writing 50 samples of 203"}));
    EXPECT_TRUE(statuses.contains("Finished"));
}

} // namespace
} // namespace zelk::test
