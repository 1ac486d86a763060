// The status panel and battery indicator of the second viewer, and its statistics grid.
#include "app/publics.h"
#include "views/bar_guage_widget.h"
#include "views/battery_widget.h"
#include "zelk2_window_fixture.h"
#include "zelkmod/gauge_widget.h"
#include "zelkmod/log_status_widget.h"
#include "zelkmod/stats_grid_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace zelk::test {
namespace {

// Checks the widgets through the texts and colours they show, against registry records and tables
// made in each test.
class VariantsTest : public Zelk2WindowTest {
  protected:
    // The date and time format is fixed before a test body builds any widget, since the panel's
    // times are compared as whole strings.
    VariantsTest() { app_.environment.date_time.apply_codes(1, 2); }
};

// Two records that differ in period, time and stop show which boxes follow the current record on a
// refresh and which keep what they were built with.
TEST_F(VariantsTest, TheStatusPanelShowsPlainNumbersAndKeepsItsFirstStopTime) {
    Z2Dataset first;
    first.period = 600;
    first.logstatus = 1;
    first.logtype = 3;
    first.stop = 7200;
    const qint64 one = add_dataset(first);
    Z2Dataset second;
    second.descript = "Logger 2";
    second.period = 90;
    second.lastprog = at(3, 9, 0);
    second.stop = 60;
    add_dataset(second);
    // Adding the second dataset left master1 on its record, so the table goes back to the first
    // and is mirrored before the panel is built.
    table("master1").go(one);
    mirror_master_record();

    log_status panel;
    // Before the first refresh: h:m:s of the registry's period, no status, type 1.
    EXPECT_EQ(panel.box("Period h:m:s")->text(), "00:10:00");
    EXPECT_EQ(panel.box("Log Status")->text(), "");
    EXPECT_EQ(panel.box("Type")->text(), "1");
    // The stop is counted in seconds from the last programming: 09:00 plus 7200 gives 11:00. The
    // log time works the same way, 09:00 plus 3600 giving 10:00.
    EXPECT_EQ(panel.box("Stop")->text(), "01/05/2024 11:00:00");
    panel.Refresh();
    EXPECT_EQ(panel.box("Period h:m:s")->text(), "600");
    EXPECT_EQ(panel.box("Log Status")->text(), "1");
    EXPECT_EQ(panel.box("Type")->text(), "3");
    EXPECT_EQ(panel.box("Log Time")->text(), "01/05/2024 10:00:00");

    table("master1").go(one + 1);
    panel.Refresh();
    EXPECT_EQ(panel.box("Period h:m:s")->text(), "90");
    EXPECT_EQ(panel.box("Log Time")->text(), "03/05/2024 10:00:00");
    // The second record would give 09:01 on 3 May, but a refresh leaves this box with the time
    // worked out when the panel was built.
    EXPECT_EQ(panel.box("Stop")->text(), "01/05/2024 11:00:00");
    EXPECT_EQ(panel.stop_label()->text(), "Stop");
    EXPECT_EQ(panel.box("Serial Number")->text(), "0012345");

    // The battery's right-click reads nothing and shows nothing; a click shows the voltages.
    bool read = false;
    panel.battery()->read_page0 = [&]() -> std::optional<QByteArray> {
        read = true;
        return QByteArray(512, '\0');
    };
    const size_t boxes = display_.boxes.size();
    panel.show();
    QTest::mouseClick(panel.battery(), Qt::RightButton, {}, Batstat::outline().center());
    EXPECT_FALSE(read);
    EXPECT_EQ(display_.boxes.size(), boxes);
    // The same point as the right-click, which proves that the earlier click did land on the
    // battery and was ignored because of its button.
    QTest::mouseClick(panel.battery(), Qt::LeftButton, {}, Batstat::outline().center());
    ASSERT_EQ(display_.boxes.size(), boxes + 1);
    EXPECT_EQ(display_.boxes.back().title, "Battery Check");
}

// The block covers samples 2 to 4 of five rising values, so the maximum is 4.00 inside it and
// would be 5.00 over the whole table.
TEST_F(VariantsTest, TheStatisticsGridOpensNoMenuAndColoursABlock) {
    StatsGridHost host;
    host.filename = out("temp00000002.dbf");
    dbf::Table t;
    ASSERT_TRUE(t.create(host.filename, {dbf::numeric_field("Sample", 10),
                                         dbf::typed_field("DateTime", dbf::FieldType::DateTime),
                                         dbf::FieldDef{"Level", dbf::FieldType::Double, 8, 3}}));
    std::vector<dbf::Value> values;
    for (qint64 i = 1; i <= 5; ++i) {
        values.emplace_back(i);
        values.emplace_back(at(2, 10, int(i)));
        values.emplace_back(double(i));
    }
    // The table is closed before the grid is given its file name, so the rows are written out by
    // the time the grid reads them.
    ASSERT_TRUE(t.append_rows({}, values) && t.close());
    host.channels = {{"Level", "Level", "m", 2, 30, "MAX", 3, "Level"}};
    host.period = 60;
    host.viewblockstartnum = 2;
    host.viewblockendnum = 4;
    stats_grid grid;
    QString why;
    ASSERT_TRUE(grid.update(host, &why)) << why.toStdString();
    QTableWidget* g = grid.grid();
    EXPECT_EQ(g->rowCount(), 23);
    EXPECT_EQ(g->horizontalHeaderItem(0)->text(), "Statistics");
    // Column 0 holds the row names, which puts the first channel in column 1 for headings and
    // cells alike.
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), "Level:MAX");
    EXPECT_EQ(g->horizontalHeaderItem(1)->background().color(), QColor(255, 200, 200));
    EXPECT_EQ(g->item(1, 1)->text(), "4.00 m");
    EXPECT_EQ(g->item(0, 1)->background().color(), QColor(0, 128, 128));
    EXPECT_EQ(g->contextMenuPolicy(), Qt::NoContextMenu);
    // Right-clicks land on the viewport, and Qt passes a menu request on to the parent under this
    // policy, so the table and its viewport both need it.
    EXPECT_EQ(g->viewport()->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(VariantsTest, TheGaugeShowsTheChannelValueAndTheHeaderStripFillsNothing) {
    add_dataset(Z2Dataset{});
    bar_guage g;
    g.channel = 1;
    g.setup();
    EXPECT_EQ(g.gauge()->settings().caption, "Level");
    // Channels count from 1 but the live values from 0, so channel 1 reads rt_ch[0].
    app_.publics.rt_ch[0] = 1.25;
    g.Refresh();
    EXPECT_EQ(g.gauge()->reading().value_text.trimmed(), "1.25m");
    // The live value stays 1.25; only the text type changes, and the reading drops its decimals
    // and takes "Dec" in place of the units.
    app_.publics.rt_txt_type = "D";
    g.Refresh();
    EXPECT_EQ(g.gauge()->reading().value_text, "1 Dec");

    id_bar bar;
    // A text set from outside must survive the update, and a box nobody wrote to must stay empty.
    bar.boxes[1]->setText("written by the host");
    bar.update_id_bar();
    EXPECT_EQ(bar.boxes[1]->text(), "written by the host");
    EXPECT_EQ(bar.boxes[0]->text(), "");
}

} // namespace
} // namespace zelk::test
