// The host window zelk2_main with its selectors, button bars and status panel, and the values
// view and values report it opens.
#include "app/help_window.h"
#include "app/publics.h"
#include "app_fixture.h"
#include "output/picture_button_widget.h"
#include "output/preview_window.h"
#include "zelk2_window_fixture.h"
#include "zelkmod/button_bars_widget.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/graph_window.h"
#include "zelkmod/report_writer_window.h"
#include "zelkmod/selectors_widget.h"
#include "zelkmod/small_controls.h"
#include "zelkmod/small_controls_widget.h"
#include "zelkmod/values_report_window.h"
#include "zelkmod/values_view.h"
#include "zelkmod/values_view_window.h"
#include "zelkmod/zelk2_main_window.h"
#include "zelkmod/zelk2_realtime_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace zelk::test {
namespace {

// Runs the host window against datasets that each test adds first, then drives its buttons and
// reads back labels, tables and message boxes. The selector row entered decides which dataset the
// button bars act on, so enter_row comes before a click on graph, values or reports. Windows
// opened by a click are not returned to the test; it finds them with top_level, where null means
// none was opened.
class HostWindowTest : public Zelk2WindowTest {
  protected:
    // Called after the test has added its datasets, so the lists are filled from them. The window
    // is really shown because isVisible is false for any child of a hidden window. A second call
    // would delete the first window and leave references to it dangling.
    zelk2_main& open_host() {
        host_ = std::make_unique<zelk2_main>();
        host_->show();
        return *host_;
    }
    // Deletes the host in the destructor body, before the base fixture's own teardown begins.
    ~HostWindowTest() override { host_.reset(); }
    std::unique_ptr<zelk2_main> host_;
};

TEST_F(HostWindowTest, TheHostListsLoadsAndShowsALoggerDatasetWithItsGraphAndValues) {
    add_river_logger();
    add_bridge();
    zelk2_main& w = open_host();
    EXPECT_EQ(w.selectors->currentWidget(), w.dataset_grid1);
    ASSERT_EQ(w.dataset_grid1->list->rowCount(), 1); // the location dataset is not a logger's
    EXPECT_EQ(w.dataset_grid1->list->horizontalHeaderItem(0)->text(), "   Logger Dataset Selector");
    EXPECT_FALSE(w.dataset_grid1->hidden_button->isVisible());
    w.dataset_grid1->enter_row(0);
    EXPECT_EQ(w.dataset_grid1->samples->text(), "288 Samples");
    EXPECT_EQ(w.dataset_grid1->logger_type->text(), "Z2-Level");
    EXPECT_TRUE(w.dataset_grid1->hidden_button->isVisible());
    EXPECT_EQ(w.logger_status1->type->text(), "Zelk2 water level logger");
    EXPECT_EQ(w.logger_status1->stop->text(), "No Stop Time Set");
    // The requirements the module makes of its host.
    EXPECT_EQ(w.pages->widget(1)->objectName(), "Data");
    EXPECT_EQ(w.databuttons1->parentWidget()->objectName(), "Data");
    EXPECT_EQ(w.dl_process1->objectName(), "dl_process1");
    EXPECT_TRUE(w.count_out_channels());
    save_shot(w.grab(), "zelk2_main");

    w.loggerbuttons1->graph->click();
    drawgraph* graph = top_level<drawgraph>();
    ASSERT_NE(graph, nullptr);
    graph->legend[0]->graphbutton21->click();
    graph->legend[1]->graphbutton21->click();
    w.loggerbuttons1->values->click();
    valuesview* values = top_level<valuesview>();
    ASSERT_NE(values, nullptr);
    // Two rows more than the 288 samples. In the location test below, each boundary between blocks
    // likewise adds two rows, an end marker and a start marker.
    EXPECT_EQ(values->grid->model()->rowCount(), 290);
    save_shot(values->grab(), "zelk2_values");
    // The host with both views over it, as the user sees them.
    QPixmap all(1400, 980);
    all.fill(QColor(58, 110, 165));
    // Later pictures cover earlier ones, so the host is drawn first, and the painter must end
    // before the pixmap is saved.
    QPainter p(&all);
    p.drawPixmap(0, 0, w.grab());
    p.drawPixmap(380, 300, graph->grab());
    p.drawPixmap(40, 420,
                 values->grab().scaled(760, 500, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    p.end();
    save_shot(all, "zelk2_main_with_views");

    // The scratch copy goes with the view.
    const QString copy = zelk2_scratch_folder() + values->filename() + ".dbf";
    // The path was built while the view still existed, since values cannot be used once the view
    // is deleted.
    EXPECT_TRUE(QFileInfo::exists(copy));
    values->close();
    // No event loop runs in the test, so a deletion put off with deleteLater happens only when its
    // events are sent by hand. From here on the values pointer must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(HostWindowTest, F1ShowsTheViewersPageOrTheTopicOfTheWindowInFront) {
    install_help_key("zelk2");
    add_river_logger();
    zelk2_main& w = open_host();
    w.dataset_grid1->enter_row(0);
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(shown_help_page(), help_page_path("zelk2"));
    EXPECT_TRUE(QFileInfo::exists(help_page_path("zelk2")));
    w.loggerbuttons1->graph->click();
    drawgraph* graph = top_level<drawgraph>();
    ASSERT_NE(graph, nullptr);
    QTest::keyClick(graph, Qt::Key_F1);
    EXPECT_EQ(shown_help_page(), help_page_path("zelk2"));
    // The real-time shell carries the main program's real-time topic.
    zelk2_realtime realtime;
    EXPECT_EQ(help_context_of(&realtime), 214);
}

TEST_F(HostWindowTest, ALocationDatasetShowsItsBlockMarkersWhereTheyStand) {
    add_river_logger();
    add_bridge();
    zelk2_main& w = open_host();
    // The host starts on the logger list, so the location list has to be brought to the front
    // before a row is entered in it.
    w.dataset_grid1->location_sets->click();
    EXPECT_EQ(w.selectors->currentWidget(), w.location_grid1);
    ASSERT_EQ(w.location_grid1->list->rowCount(), 1);
    w.location_grid1->enter_row(0);
    EXPECT_EQ(w.location_grid1->location->text(), "Location: River Bend");
    EXPECT_EQ(w.location_grid1->comment->text(), "...");
    EXPECT_TRUE(w.location_grid1->blocks->toPlainText().contains("End3  05/05/2024 08:40:00"));
    EXPECT_EQ(w.location_grid1->hidden_button->text(), "Location Editor");
    save_shot(w.grab(), "zelk2_location");

    w.databuttons1->values->click();
    valuesview* values = top_level<valuesview>();
    ASSERT_NE(values, nullptr);
    const ValuesViewModel& m = *values->model();
    // Fifteen samples in three blocks of five, at rows 0-4, 7-11 and 14-18, plus the four marker
    // rows 5, 6, 12 and 13.
    ASSERT_EQ(m.rowCount(), 19);
    // Every block but the first begins with its marker, every block but the last ends with one.
    const std::vector<std::pair<int, QString>> markers = {
        {5, "End of Block"}, {6, "Start of Block"}, {12, "End of Block"}, {13, "Start of Block"}};
    // Checks every row, not just the four listed: expected stays empty for a sample row, so a
    // marker name in the wrong place fails too.
    for (int r = 0; r < m.rowCount(); ++r) {
        QString expected;
        for (const auto& [row, name] : markers)
            if (row == r) expected = name;
        EXPECT_EQ(m.cell_text(r, 2), expected) << r;
    }
    EXPECT_EQ(m.cell_text(6, 1), "04/05/2024 07:59:00");
    EXPECT_TRUE(values->info->toPlainText().startsWith("Location Dataset for Bridge"));
    save_shot(values->grab(), "zelk2_location_values");

    // The values report prints the markers by name in place of the time.
    values->preview_print->click();
    values_report* report = top_level<values_report>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Print / Preview Values ");
    EXPECT_FALSE(report->landscape->isEnabled());
    EXPECT_EQ(report->columns[0]->currentText(), "Ch1 Level PNT");
    EXPECT_EQ(report->columns[1]->currentText(), "None");
    EXPECT_EQ(report->from->text(), "03/05/2024 08:00:00");
    EXPECT_EQ(report->to->text(), "05/05/2024 08:40:00");
    // setText leaves the cursor at the end, so the typed mark is appended. The key press also
    // sends textEdited, which setText alone does not, and the options table must then hold the
    // whole heading.
    report->heading1->setText("River Bend gauging");
    QTest::keyClicks(report->heading1, "!");
    EXPECT_EQ(table("options").get("rpthead1").text(), "River Bend gauging!");
    // Set up before the click that opens the preview, so that the handler is ready to check the
    // title and close it.
    when_shown<reportPreview>([](reportPreview& p) {
        EXPECT_EQ(p.windowTitle(), "Report Preview");
        p.close_button->click();
    });
    report->preview->click();
    report->print->click();
    const QString text = pdf_text(out("printed.pdf"));
    for (const char* words : {"River Bend gauging!", "Logger Data Report", "Start of Block",
                              "End of Block", "Type/Date Time"})
        EXPECT_TRUE(text.contains(words)) << words << "\n" << text.toStdString();
    pdf_page(out("printed.pdf"), "zelk2_values_report");

    // A reversed range is refused and the window stays.
    report->from->setText("05/05/2024 08:40:00");
    report->to->setText("03/05/2024 08:00:00");
    report->preview->click();
    EXPECT_EQ(display_.boxes.back().text, "FROM Date-Time Must be less that TO Date-Time");
    EXPECT_TRUE(report->isVisible());
}

TEST_F(HostWindowTest, TheStatusPanelEditsOnlyAboveAccessLevelOne) {
    add_river_logger();
    zelk2_main& w = open_host();
    w.dataset_grid1->enter_row(0);
    logger_status& s = *w.logger_status1;
    // Level 1 must ignore the typed key and keep the write button hidden; level 0, set below, lets
    // the same field be edited. The level is changed while the panel is open, so it has to take
    // effect without reloading the dataset.
    zelk2().publics.access_level = 1;
    QTest::keyClicks(s.comment, "X");
    EXPECT_EQ(s.comment->text(), "Weir North");
    EXPECT_FALSE(s.write_user->isVisible());
    zelk2().publics.access_level = 0;
    s.comment->setText("Weir South");
    QTest::keyClicks(s.comment, "!");
    EXPECT_TRUE(s.write_user->isVisible());
    // Writing stores the comment in master1 and hides the button again until the next edit.
    s.write_user->click();
    EXPECT_FALSE(s.write_user->isVisible());
    EXPECT_EQ(table("master1").get("user").text(), "Weir South!");
    EXPECT_TRUE(w.statusBar()->currentMessage().contains("Weir South!"));
    // A click alone brings up the write button for the location; nothing has to be typed as for
    // the comment.
    QTest::mouseClick(s.location, Qt::LeftButton);
    EXPECT_TRUE(s.write_location->isVisible());
}

TEST_F(HostWindowTest, GraphAndValuesRefuseTooLittleData) {
    Z2Dataset few;
    // Four samples of one channel, 600 seconds apart, with the values 1 to 4 because the index
    // starts at one.
    few.rows = periodic_rows(4, at(2, 9, 0), 600, 1, [](qint64 i, int) { return double(i); });
    add_dataset(few);
    zelk2_main& w = open_host();
    w.dataset_grid1->enter_row(0);
    w.loggerbuttons1->graph->click();
    // The refusal must leave no graph window behind, as well as show its message.
    EXPECT_EQ(top_level<drawgraph>(), nullptr);
    EXPECT_EQ(display_.boxes.back().text, "Insufficient Data to Graph");
    // Four periodic samples are enough for the Report Writer.
    w.loggerbuttons1->reports->click();
    EXPECT_NE(top_level<report>(), nullptr);
    w.databuttons1->statistics->click();
    EXPECT_EQ(display_.boxes.back().text, "This function is still under development");
}

TEST_F(HostWindowTest, TheSmallControlsKeepTheirValues) {
    add_river_logger();
    load_logger_dataset(1);
    tickmap8bit byte;
    // Box n stands for bit n: boxes 0 and 7 give 1 + 128 = 129.
    byte.ticks[0]->click();
    byte.ticks[7]->click();
    EXPECT_EQ(byte.value, 129);
    // Setting value does not move the boxes by itself; refresh does. 6 is 2 + 4, so box 1 must be
    // ticked.
    byte.value = 6;
    byte.refresh();
    EXPECT_TRUE(byte.ticks[1]->isChecked());

    zelk::event e(3);
    EXPECT_EQ(e.number->text(), "3");
    // The ninth box is the lowest bit of value3, giving 1.
    e.ticks[8]->click();
    EXPECT_EQ(e.value3, 1);
    // A type the control does not know is reported in a message box on refresh.
    e.value1 = 77;
    e.refresh();
    EXPECT_EQ(display_.boxes.back().text, "Event Type Not Found");

    conditions c(5);
    EXPECT_EQ(c.value2, 1);
    EXPECT_EQ(c.comparison->currentText(), "is Less Than");
    EXPECT_EQ(c.trigger->currentText(), "None");

    scroll_event events;
    EXPECT_EQ(events.rows[4]->event_num, 13);

    // A channel with a probe keeps its reading bits; one without keeps only the low four.
    bool accept = true;
    // The callback captures accept by reference, so changing the variable later changes the host's
    // answer for this same control.
    mode2 level(1, [&] { return accept; });
    EXPECT_TRUE(level.isVisibleTo(nullptr) || !level.isHidden());
    EXPECT_EQ(level.label->text(), "Ch 1 Level");
    EXPECT_TRUE(level.point->isChecked());
    EXPECT_EQ(level.value, 0x10);
    accept = false;
    level.average->click();
    EXPECT_FALSE(level.average->isChecked()); // the host said no
    table("master2").replace("C03probe", dbf::Value(0));
    // With the probe set to 0, only the low four bits of the mode survive: 0xf3 becomes 0x03. Both
    // fields are written before the control is built, because the checks read what it loaded at
    // construction.
    table("master2").replace("C03mode", dbf::Value(QByteArray(1, char(0xf3))));
    mode2 spare(3, [] { return true; });
    EXPECT_EQ(spare.value, 0x03);
    EXPECT_TRUE(spare.point->isHidden());
    mode2 beyond(5, [] { return true; }); // the water level logger has four channels
    EXPECT_TRUE(beyond.isHidden());
}

// The viewer's tables share aliases with the main program's, so inside another program its
// windows open nothing and say where the viewer runs.
class ViewerNotStartedTest : public AppTest {};

TEST_F(ViewerNotStartedTest, TheViewersWindowsOpenOnlyInItsOwnProgram) {
    Openers o;
    register_zelkmod_openers(o);
    for (const char* name : {"valuesview", "values_report", "drawgraph", "zelk2_realtime"}) {
        // Emptied on each pass so that the count of one below belongs to this window alone.
        display_.boxes.clear();
        EXPECT_EQ(o.run(name).value<QObject*>(), nullptr) << name;
        ASSERT_EQ(display_.boxes.size(), 1u) << name;
        EXPECT_EQ(display_.boxes[0].text, "The second viewer runs as its own program, Zelk2.");
    }
    // The host has an opener as well, but it is not run here. The last check makes sure the four
    // refused calls left no window behind.
    EXPECT_TRUE(o.has("zelk2_main"));
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

} // namespace
} // namespace zelk::test
