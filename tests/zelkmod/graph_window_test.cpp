// The graph window "Zelk2 Graph" as the user works it: legend toggles, the wheel over the plot,
// the manual limits dialog, and the graph handed to the print dialog and printed to PDF.
#include "app/publics.h"
#include "output/graph_print_window.h"
#include "zelk2_window_fixture.h"
#include "zelkmod/button_bars.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/graph_window.h"
#include "zelkmod/small_controls_widget.h"

#include "output/picture_button_widget.h"
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace zelk::test {
namespace {

// Opens the graph window over a three-channel river logger and works it through its own buttons,
// wheel and dialogs. Clicks and wheel turns change the window's model and the filter of the shared
// dataset, and the labels, legend and traces are then read back from the widgets. Handlers for
// dialogs are set before the click that opens them. The print test follows the graph through the
// print dialog into a PDF and checks the words and colours on the page.
class GraphWindowTest : public Zelk2WindowTest {
  protected:
    // may_graph has to accept the loaded dataset before the window is opened. Null means that it
    // refused, so callers assert on the result.
    drawgraph* open_graph() {
        load_logger_dataset(add_river_logger());
        if (!may_graph()) return nullptr;
        auto* w = drawgraph::open(nullptr);
        w->show();
        return w;
    }
    static void wheel(drawgraph& w, bool forward, int window_x) {
        // window_x counts from the window's left edge, while the event needs a position inside
        // top_screen, so the plot's left offset is taken off.
        const QPointF at(window_x - drawgraph::kPlotLeft, 100);
        QWheelEvent e(at, w.top_screen->mapToGlobal(at), QPoint(), QPoint(0, forward ? 120 : -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.top_screen, &e);
    }
};

TEST_F(GraphWindowTest, TogglesDrawTheChannelsAndTheWheelZoomsOutClippedToTheData) {
    drawgraph* w = open_graph();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Zelk2 Graph");
    ASSERT_EQ(w->legend.size(), 3u);
    EXPECT_EQ(w->legend[0]->chname->text(), "Level_P");
    EXPECT_EQ(w->top_label->text(), ""); // nothing drawn yet
    EXPECT_FALSE(w->legend_scroll->isVisible());
    EXPECT_FALSE(w->first->isVisible());
    w->legend[0]->graphbutton21->click();
    w->legend[1]->graphbutton21->click();
    // The model's channel flags count from 0 like the legend, so legend entry 0 switches
    // graphchannel[0].
    EXPECT_TRUE(w->model().graphchannel[0]);
    EXPECT_EQ(w->model().traces().size(), 2u);
    EXPECT_FALSE(w->top_label->text().isEmpty());

    // Zoomed to 10:00 - 11:00 of the second day, a turn back shows 08:30 - 12:30.
    zelk2().dataset.set_filter(at(2, 10, 0), at(2, 11, 0));
    // The model keeps its own span beside the dataset's filter. Both are set so that the wheel
    // starts from one consistent hour.
    w->model().graph_from = dbf::Value(at(2, 10, 0)).msecs();
    w->model().graph_to = dbf::Value(at(2, 11, 0)).msecs();
    wheel(*w, false, 300);
    EXPECT_EQ(w->from_label->text(), "02/05/2024 08:30:00");
    EXPECT_EQ(w->to_label->text(), "02/05/2024 12:30:00");
    EXPECT_TRUE(w->first->isVisible());
    save_shot(w->grab(), "zelk2_graph_zoomed");
    // Far back: cut to the first and last sample.
    for (int i = 0; i < 3; ++i)
        wheel(*w, false, 300);
    // The first of these turns widens 08:30 - 12:30 to sixteen hours, 02:30 - 18:30, still inside
    // the data. The second asks for 64 hours from 02:30 on the 1st, beyond both ends, and is cut
    // to the samples. The third has nothing left to widen.
    EXPECT_EQ(w->from_label->text(), "01/05/2024 06:00:00");
    EXPECT_EQ(w->to_label->text(), "03/05/2024 05:50:00");

    // The pointer reads the values under it; a right click zooms out fully.
    QTest::mouseMove(w->top_screen, QPoint(2, 50));
    // The last digit of the minute is left open, because two pixels from the left edge need not
    // fall exactly on the first sample.
    EXPECT_TRUE(w->readout->text().startsWith("Pointer at 01/05/2024 06:0"));
    EXPECT_FALSE(w->legend[0]->readout->text().isEmpty());
    QTest::mouseClick(w->top_screen, Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_FALSE(w->first->isVisible());

    w->close();
    // Closing only posts the deletion, and no event loop is running here. Sending the posted
    // deletions now destroys the window before the filter is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(zelk2().dataset.filtered()); // the zoom goes with the window
}

TEST_F(GraphWindowTest, ManualLimitsClosedWithoutTheButtonKeepTheAutomaticOnes) {
    drawgraph* w = open_graph();
    ASSERT_NE(w, nullptr);
    w->legend[1]->graphbutton21->click();
    const QString top = w->top_label->text();
    when_shown<graph_manual>([](graph_manual& d) {
        EXPECT_EQ(d.windowTitle(), "Set Manual Graph Limits");
        d.reject();
    });
    w->manual_scale->click();
    EXPECT_EQ(w->model().scale, Zelk2Scale::Manual);
    // Rejecting the dialog still leaves the scale on Manual, but with the automatic maximum as its
    // limit, so the drawing has usable limits.
    EXPECT_DOUBLE_EQ(app_.publics.graph_manual_max, w->model().graphmax);
    when_shown<graph_manual>([](graph_manual& d) {
        d.graph_max->setText("20");
        d.graph_min->setText("5");
        d.set_limits->click();
    });
    // Pressing the button again opens the dialog a second time although Manual is already chosen.
    // The new limits 20 and 5 give a span of 20 - 5 = 15.
    w->manual_scale->click();
    EXPECT_DOUBLE_EQ(app_.publics.graph_manual_span, 15);
    EXPECT_EQ(w->top_label->text(), "20");
    EXPECT_EQ(w->bottom_label->text(), "5");
    w->percentage->click();
    EXPECT_EQ(w->top_label->text(), "100%");
}

TEST_F(GraphWindowTest, TheGraphPrintsThroughThePrintDialogToPdf) {
    // The heading is put into the options before the window opens, and the print dialog is
    // expected to offer it unchanged.
    table("options").replace("graphhead", dbf::Value("Weir North level and temperature"));
    drawgraph* w = open_graph();
    ASSERT_NE(w, nullptr);
    w->legend[0]->graphbutton21->click();
    w->legend[2]->graphbutton21->click();
    save_shot(w->grab(), "zelk2_graph");
    w->preview_print->click();
    PrintGraphWindow* dialog = print_graph_window();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->graph_scale_type, 1);
    EXPECT_EQ(dialog->heading->text(), "Weir North level and temperature");
    dialog->colour_option->click();
    dialog->go->click();
    const QString text = pdf_text(out("printed.pdf"));
    for (const char* words : {"Weir North level and temperature", "Level PNT", "Water Temp MAX",
                              "Logger: Zelk2 water level logger 0012345 Trip 3"})
        EXPECT_TRUE(text.contains(words)) << words << "\n" << text.toStdString();
    // The third legend entry is the MAX reading of the water temperature. Its PNT reading was not
    // switched on and must not be printed.
    EXPECT_FALSE(text.contains("Water Temp PNT"));
    const QImage page = pdf_page(out("printed.pdf"), "zelk2_graph_printed");
    ASSERT_FALSE(page.isNull());
    // Trace colours are numbered from 1, so legend entries 0 and 2 are looked for as colours 1 and
    // 3.
    EXPECT_TRUE(has_colour(page, zelk2_trace_colour(1)));
    EXPECT_TRUE(has_colour(page, zelk2_trace_colour(3)));
}

TEST_F(GraphWindowTest, TwelveChannelsScrollTheLegend) {
    Z2Dataset d;
    d.channels.clear();
    for (int n = 1; n <= 12; ++n)
        d.channels.push_back({n, "C" + QByteArray::number(n), "V", 1, 21, 0x10});
    d.rows = periodic_rows(20, at(2, 9, 0), 60, 12, [](qint64 i, int k) { return i + k; });
    load_logger_dataset(add_dataset(d));
    ASSERT_TRUE(may_graph());
    // Built on the stack and not through open, so this window is destroyed at the end of the test.
    drawgraph w;
    w.show();
    ASSERT_EQ(w.legend.size(), 12u);
    EXPECT_TRUE(w.legend_scroll->isVisible());
    // Ten entries fit at once, so twelve channels leave 12 - 10 = 2 scroll steps. At step 0 the
    // entries 0 to 9 show, at step 1 the entries 1 to 10.
    EXPECT_EQ(w.legend_scroll->maximum(), 2);
    EXPECT_FALSE(w.legend[10]->isVisible());
    w.legend_scroll->setValue(1);
    EXPECT_FALSE(w.legend[0]->isVisible());
    EXPECT_TRUE(w.legend[1]->isVisible());
    EXPECT_TRUE(w.legend[10]->isVisible());
    EXPECT_FALSE(w.legend[11]->isVisible());
    // The first visible entry moves up to the top position, so the list shifts and leaves no gap
    // where entry 0 was.
    EXPECT_EQ(w.legend[1]->y(), 13);
}

} // namespace
} // namespace zelk::test
