// The second viewer's texts shown whole and as meant: the selector's row numbers past 9, the
// status panel's longest log status, legend names that differ only at their end, the middle
// scale label of a span around zero, a scale chosen without a click, and the Report Writer
// opening centred.
#include "zelk2_window_fixture.h"
#include "zelkmod/button_bars.h"
#include "zelkmod/button_bars_widget.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/graph_window.h"
#include "zelkmod/report_writer_window.h"
#include "zelkmod/selectors_widget.h"
#include "zelkmod/small_controls_widget.h"
#include "zelkmod/zelk2_main_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>

namespace zelk::test {
namespace {

class TextsTest : public Zelk2WindowTest {
  protected:
    // A logger dataset of `n` samples: channel 1 a level from -10.3 to 9.7, channel 2 a
    // temperature logging its maxima and minima.
    qint64 add_logger(const QByteArray& name, qint64 logstatus = 2) {
        Z2Dataset d;
        d.descript = name;
        d.logstatus = logstatus;
        d.channels = {{1, "Level", "m", 1, 30, 0x10}, {2, "Water Temp", "C", 1, 1, 0xC0}};
        d.rows = periodic_rows(12, at(1, 6, 0), 600, 3, [](qint64 i, int k) {
            return k == 1 ? (i % 2 ? -10.3 : 9.7) : 10.0 + double(i) / 10 + (k == 3 ? -1 : 0);
        });
        return add_dataset(d);
    }
};

TEST_F(TextsTest, TheSelectorAndTheStatusPanelShowTheirTextsWhole) {
    for (int n = 1; n <= 12; ++n)
        add_logger("Logger " + QByteArray::number(n), 1);
    zelk2_main w;
    w.show();
    QTableWidget* list = w.dataset_grid1->list;
    ASSERT_EQ(list->rowCount(), 12);
    EXPECT_GE(list->verticalHeader()->width(),
              list->verticalHeader()->fontMetrics().horizontalAdvance("12"));
    w.dataset_grid1->enter_row(11);
    QLineEdit* status = w.logger_status1->log_status;
    EXPECT_EQ(status->text(), "Periodic Logging Stopped, Event Logging Running");
    EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(status->text()));
    EXPECT_LE(status->geometry().right(), w.logger_status1->contentsRect().right());
    save_shot(w.grab(), "zelk2_long_texts");
}

TEST_F(TextsTest, TheGraphKeepsNamesApartLabelsZeroPlainAndActsOnAScaleChecked) {
    load_logger_dataset(add_logger("Weir"));
    ASSERT_TRUE(may_graph());
    auto* w = drawgraph::open(nullptr);
    w->show();
    QApplication::processEvents();
    ASSERT_EQ(w->legend.size(), 3u);
    QLabel* mx = w->legend[1]->chname;
    QLabel* mn = w->legend[2]->chname;
    EXPECT_EQ(w->legend[1]->channel_name(), "Water Temp_Mx");
    EXPECT_EQ(w->legend[2]->channel_name(), "Water Temp_Mn");
    EXPECT_NE(mx->text(), mn->text());
    for (QLabel* name : {mx, mn})
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width())
            << name->text().toStdString();

    // -10.3 to 9.7: the middle is -0.3, shown without decimals.
    w->legend[0]->graphbutton21->click();
    EXPECT_EQ(w->middle_label->text(), "0");

    // A screen reader checks a scale without a click: it is drawn all the same.
    w->percentage->toggle();
    EXPECT_EQ(w->top_label->text(), "100%");
    w->auto_scale->toggle();
    EXPECT_EQ(w->middle_label->text(), "0");
    save_shot(w->grab(), "zelk2_graph_names");
    w->close();
}

TEST_F(TextsTest, TheReportWriterOpensCentred) {
    load_logger_dataset(add_logger("Weir"));
    report* w = report::open(nullptr);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    const QRect screen = w->screen()->availableGeometry();
    const QPoint off = w->frameGeometry().center() - screen.center();
    EXPECT_LE(std::abs(off.x()), 2) << off.x();
    EXPECT_LE(std::abs(off.y()), 2) << off.y();
    w->close();
}

} // namespace
} // namespace zelk::test
