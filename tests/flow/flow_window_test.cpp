// The flow wizards' windows offscreen: the names they open by, the set-up wizard's steps shown
// and hidden, its Finish against the simulated logger and the close that follows, a refused
// wizard that closes without a step, and the report wizard's controls, preview and print.
#include "app/openers.h"
#include "flow/flow_openers_ui.h"
#include "flow/flow_report_window.h"
#include "flow/flow_setup_window.h"
#include "flow_fixture.h"
#include "output/preview_window.h"
#include "output/printing_ui.h"
#include "print_fixture.h"
#include "report_fixture.h"
#include "shots.h"
#include "test_helpers.h"
#include "window_checks.h"
#include "window_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace zelk::test {
namespace {

// Runs the set-up window on the simulated logger. The openers are registered before a test can ask
// for the window by name, and the destructor closes what is still open while the logger of the
// base fixture exists, since a derived destructor runs before that of its base.
class FlowSetupWindowTest : public FlowLoggerTest {
  protected:
    FlowSetupWindowTest() { register_flow_openers(openers()); }
    ~FlowSetupWindowTest() override { close_all_windows(); }

    // Opens the window by the name the program uses. The opener returns a QObject, and the cast
    // gives null for anything but the expected window, which is why the tests assert on it first.
    FlowSetupWindow* open() {
        auto* w =
            qobject_cast<FlowSetupWindow*>(openers().run("flow_setup_wizard").value<QObject*>());
        settle();
        return w;
    }
    static bool visible(FlowSetupWindow* w, const char* name) {
        // isVisibleTo() asks whether the control would show if the window did. The answer depends
        // on the step alone and not on whether the window itself is on the screen.
        return w->control(name)->isVisibleTo(w);
    }
};

// No logger is connected here, so the wizard refuses in its constructor. The window object is
// still returned, but it has closed by the time open() comes back.
TEST_F(FlowSetupWindowTest, ARefusedWizardClosesWithoutAStep) {
    FlowSetupWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->wizard().shutdown());
    EXPECT_EQ(box_titles(), QByteArrayList{"Flow Setup Wizard Error"});
    EXPECT_FALSE(openers().is_open("flow_setup_wizard"));
}

TEST_F(FlowSetupWindowTest, TheStepsShowTheirControlsAndFinishWritesTheLogger) {
    connect(101);
    FlowSetupWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Flow Setup Wizard");
    EXPECT_TRUE(openers().is_open("flow_setup_wizard"));
    EXPECT_TRUE(unlabelled(w).isEmpty()) << unlabelled(w).join(", ").toStdString();
    EXPECT_TRUE(visible(w, "sensortypeselect"));
    EXPECT_TRUE(visible(w, "comment2"));
    EXPECT_FALSE(visible(w, "channelselect"));
    EXPECT_FALSE(w->back_button()->isEnabled());
    EXPECT_FALSE(w->finish_button()->isEnabled());
    save_shot(w->grab(), "flow_setup_wizard_step1");

    // A 4 to 20 mA sensor on channel 3, 100 Litre per Second, shown in Litre per Minute.
    w->group("sensortypeselect")->button(2)->click();
    w->press_next();
    EXPECT_FALSE(visible(w, "sensortypeselect"));
    EXPECT_TRUE(visible(w, "channelselect"));
    ASSERT_EQ(w->channelselect()->count(), 8);
    EXPECT_EQ(w->channelselect()->currentText(), "Input Channel 1 Analog");
    // The list counts from 0, so index 2 is Channel 3. It is set after the step is entered,
    // because the entry selects the first channel.
    w->channelselect()->setCurrentIndex(2);
    w->press_next();
    EXPECT_TRUE(visible(w, "analogunitsselect"));
    EXPECT_FALSE(visible(w, "pulseunitsselect"));
    w->group("analogunitsselect")->button(1)->click();
    w->press_next();
    EXPECT_TRUE(visible(w, "maxunitsselect"));
    // The mains frequency belongs to the same step as the span but is shown for the pump monitor
    // alone.
    EXPECT_FALSE(visible(w, "mainsfreq"));
    w->maxunitsselect()->setValue(100);
    w->press_next();
    EXPECT_TRUE(visible(w, "reporttimesselect"));
    w->group("reporttimesselect")->button(2)->click();
    w->press_next();
    EXPECT_TRUE(visible(w, "summary"));
    EXPECT_FALSE(w->next_button()->isEnabled());
    EXPECT_TRUE(w->finish_button()->isEnabled());
    const QString summary = w->summary()->toPlainText();
    EXPECT_TRUE(summary.contains("Flow Sensor on Channel: Input Channel 3 Analog"));
    EXPECT_TRUE(summary.contains("Report Flow Units: Litre per Minute"));
    save_shot(w->grab(), "flow_setup_wizard_step6");

    w->finish_button()->click();
    settle();
    EXPECT_EQ(logger().pages_written(), (QList<int>{2, 0, 1}));
    // 100 litres per second are 6000 litres per minute, and over the 16 mA of the span that makes
    // 6000 / 16 = 375. The report unit was never clicked, so litre is its default.
    EXPECT_NEAR(field(3, "sclgain").number(), 375, 1e-9);
    EXPECT_EQ(field(3, "units").text(), "lt/min");
    EXPECT_FALSE(openers().is_open("flow_setup_wizard"));
}

TEST_F(FlowSetupWindowTest, AFailedFinishStaysAtTheLastStep) {
    connect(64);
    FlowSetupWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Five presses lead from step 1 to step 6 with every choice at its default. Next does not
    // check the entries; the missing number is noticed by Finish.
    for (int i = 0; i < 5; ++i)
        w->press_next();
    // No pulses per unit entered: refused, the window stays.
    w->finish_button()->click();
    settle();
    EXPECT_TRUE(openers().is_open("flow_setup_wizard"));
    EXPECT_EQ(w->wizard().step(), 6);
    EXPECT_EQ(box_titles(), QByteArrayList{"Flow Setup Wizard"});
    EXPECT_TRUE(logger().pages_written().isEmpty());
    w->cancel_button()->click();
    settle();
    EXPECT_FALSE(openers().is_open("flow_setup_wizard"));
}

// Joins the flow dataset with the print fixture. Printing goes to a PDF file that the tests can
// read back, and the printer dialog is replaced by a function that counts and accepts, as a real
// dialog would wait for a user. The printer outlives the test, so its file name is cleared at the
// end.
class FlowReportWindowTest : public FlowDatasetTest<PrintTest> {
  protected:
    FlowReportWindowTest() {
        register_flow_openers(openers());
        current_printer().setOutputFormat(QPrinter::PdfFormat);
        current_printer().setOutputFileName(out("printed.pdf"));
        printer_dialog().ask = [this](QPrinter&, QWidget*) {
            ++dialogs_asked;
            return true;
        };
    }
    ~FlowReportWindowTest() override {
        close_all_windows();
        current_printer().setOutputFileName({});
    }
    FlowReportWindow* open() {
        auto* w = qobject_cast<FlowReportWindow*>(
            openers().run("zelk_flow_report_wizard").value<QObject*>());
        settle();
        return w;
    }
    int dialogs_asked = 0;
};

TEST_F(FlowReportWindowTest, ADatasetWithoutFlowChannelsClosesTheWindow) {
    // The one channel of this dataset is not a flow channel, so the wizard has nothing to offer.
    // It says so in a box and the window closes by itself.
    make_dataset("Temps", {kFlowChannels[2]}, year_end_rows());
    EXPECT_NE(open(), nullptr);
    EXPECT_EQ(box_texts(),
              QByteArrayList{"Flow Report Wizard: There are no Flow Channels in this Dataset"});
    EXPECT_FALSE(openers().is_open("zelk_flow_report_wizard"));
}

TEST_F(FlowReportWindowTest, TheControlsRunThePreviewAndThePrint) {
    make_flow_dataset();
    FlowReportWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Flow Report Wizard: Flow Logger");
    EXPECT_TRUE(unlabelled(w).isEmpty()) << unlabelled(w).join(", ").toStdString();
    ASSERT_EQ(w->channel_list()->count(), 3);
    EXPECT_EQ(w->channel_list()->itemText(1), "Flow lt/min:PNT");
    EXPECT_EQ(w->from_picker()->dateTime(), w->wizard().first_sample_time());
    EXPECT_EQ(w->to_picker()->dateTime(), w->wizard().last_sample_time());
    EXPECT_EQ(w->period_group()->checkedId(), 1);
    EXPECT_EQ(w->units_group()->checkedId(), 1);
    EXPECT_EQ(w->totals_group()->checkedButton()->text(), "Accumulated  Totals");
    save_shot(w->grab(), "flow_report_wizard");

    // Weekly period totals of the flow rate in US gallons, previewed.
    w->channel_list()->setCurrentIndex(1);
    w->period_group()->button(3)->click();
    w->units_group()->button(3)->click();
    w->totals_group()->button(2)->click();
    int pages = 0;
    // The timer is set before the click, so that it fires even if the preview holds the click
    // until it is closed. It reads the page count, closes the preview and returns. Without a
    // visible preview it reports a failure, and pages stays 0.
    QTimer::singleShot(0, [&pages] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<reportPreview*>(top); p && p->isVisible()) {
                pages = p->listenerref()->page_count();
                save_shot(p->grab(), "flow_report_preview");
                p->close_button->click();
                return;
            }
        ADD_FAILURE() << "no preview showed";
    });
    w->preview_button()->click();
    settle();
    EXPECT_EQ(pages, 1);
    // The layout, the unit and the rows follow from the buttons clicked above: period 3 is weekly,
    // unit 3 is US gallons and totals 2 is period totals.
    EXPECT_EQ(w->wizard().layout().name(), "vtweek1");
    EXPECT_EQ(flow_report_publics().reportvolunits, "USgal");
    EXPECT_EQ(w->wizard().rows().size(), 2u);

    // Print: the printer dialog, then the pages on the printer.
    w->print_button()->click();
    settle();
    // The count is 1 after both a preview and a print, so the preview did not ask for a printer.
    EXPECT_EQ(dialogs_asked, 1);
    EXPECT_TRUE(pdf_text(out("printed.pdf")).contains("Weekly Flow Report - Period Totals"));
    EXPECT_TRUE(s().display.status_bar_visible);
}

} // namespace
} // namespace zelk::test
