// Every page of the options window edits its fields, and each change is in the table at once.
#include "app/publics.h"
#include "front/options_window.h"
#include "link/comm_port.h"
#include "sim_logger.h"
#include "sim_pty.h"
#include "window_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Drives the options window as a user would, with clicks, typed keys and edited cells, then reads
// the tables or publics() to see that the change arrived without OK being pressed. A test asks for
// a page by type; the window is opened on first need, turned to that page and kept for the next
// request. Since a page shows stored values, tests that need a special starting value write it
// with option() before asking for the page. The last test runs the port search against a simulated
// logger.
class OptionsWindowTest : public WindowTest {
  protected:
    // The flag goes straight to WindowTest; OptionsSeekTest passes true to run on the real clock.
    explicit OptionsWindowTest(bool real_clock = false) : WindowTest(real_clock) {}

    // Opens the window only when none is held, but calls show_page() every time, so a test can
    // move from page to page in one window.
    OptionsWindow& options(OptionsPage page) {
        if (!window_) window_ = open_zelk_option();
        window_->show_page(page);
        return *window_;
    }
    template <class T> T* page(OptionsPage which) { return options(which).page_as<T>(which); }
    // Trims the stored text so that padding in the field does not enter the comparison.
    QByteArray text(const char* field) { return option(field).toByteArray().trimmed(); }

    // Becomes null when the window is destroyed, so options() opens a new one instead of using a
    // dead pointer.
    QPointer<OptionsWindow> window_;
};

TEST_F(OptionsWindowTest, PagesInOrderAndOkOnlyCloses) {
    OptionsWindow& w = options(OptionsPage::Units);
    QStringList tabs;
    for (int i = 0; i < w.pageframe()->count(); ++i)
        tabs << w.pageframe()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Units", "Formats", "Limits", "Graph", "Comms", "Pager", "Reports",
                                 "Time", "Program"}));
    EXPECT_EQ(w.windowTitle(), "Options");
    w.ok_button()->click();
    // Qt leaves a deferred delete until control returns to an event loop, which does not happen
    // inside the test. Sending those events by hand destroys the closed window now, so the check
    // below sees it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(zelk_option_window(), nullptr);
}

TEST_F(OptionsWindowTest, UnitsPageTicksOneUnitPerQuantity) {
    auto* units = page<UnitsPage>(OptionsPage::Units);
    EXPECT_EQ(units->quantity->currentText(), "Angle");
    const int flow = units->quantity->findText("Flow Rate");
    units->quantity->setCurrentIndex(flow);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it to have the page follow the new quantity.
    emit units->quantity->activated(flow);
    ASSERT_GE(units->grid->rowCount(), 3);
    EXPECT_EQ(units->grid->item(2, 1)->text(), "Litres per hour");
    // Ticking the third row must untick the first by itself; the test touches no other box.
    units->grid->item(2, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(units->grid->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(units->grid->item(2, 0)->checkState(), Qt::Checked);
    // Moves the table to the Flow Rate record, from which field() then reads.
    ASSERT_TRUE(tables().locate("quanity", "name", QByteArray("Flow Rate")));
    EXPECT_EQ(tables().field("quanity", "curunits").toByteArray().trimmed(), "Litres per hour");
    // Clearing the selected unit's box keeps it selected.
    units->grid->item(2, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(units->grid->item(2, 0)->checkState(), Qt::Checked);
}

TEST_F(OptionsWindowTest, FormatsPageStoresFormatsAndNameParts) {
    auto* formats = page<FormatsPage>(OptionsPage::Formats);
    // The button's number in its group is the value stored: button 1 gives dateformat 1, and
    // button 2 below gives timeformat 2.
    formats->dateformat->button(1)->click();
    formats->timeformat->button(2)->click();
    EXPECT_EQ(option("dateformat").toInt(), 1);
    EXPECT_EQ(option("timeformat").toInt(), 2);
    EXPECT_EQ(app().environment.date_time.order, DateOrder::DayMonthYear);
    EXPECT_TRUE(formats->current->text().startsWith("Current Date Time Format: "));

    // Clears the ticked boxes with click(), not setChecked(), so that the page handles each change
    // as a user's. Parts left on would add their pieces to the example below.
    for (QCheckBox* box : formats->name_parts)
        if (box->isChecked()) box->click();
    formats->nametxt->setFocus();
    QTest::keyClicks(formats->nametxt, "Site");
    formats->name_parts[1]->click(); // Serial Number
    EXPECT_EQ(formats->example->text(), "Site_Sn9903123_1.log");
    EXPECT_EQ(text("nametxt"), "Site");
    EXPECT_TRUE(option("namesn").toBool());
    EXPECT_FALSE(option("nametype").toBool());
}

TEST_F(OptionsWindowTest, LimitsPageEditsInPlace) {
    auto* limits = page<LimitsPage>(OptionsPage::Limits);
    ASSERT_GT(limits->grid->rowCount(), 0);
    // The first column only names the quantity and stays read-only. Of the cells edited below,
    // column 3 holds the upper limit and column 2 the tick that enables it.
    EXPECT_FALSE(limits->grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    limits->grid->item(0, 3)->setData(Qt::EditRole, 45.125);
    limits->grid->item(0, 2)->setCheckState(Qt::Checked);
    // The first cell carries its row's record number under UserRole, which ties the grid row to
    // the quanity record without relying on row order.
    const qint64 recno = limits->grid->item(0, 0)->data(Qt::UserRole).toLongLong();
    ASSERT_TRUE(tables().go("quanity", recno));
    EXPECT_DOUBLE_EQ(tables().field("quanity", "ulimit").toDouble(), 45.125);
    EXPECT_TRUE(tables().field("quanity", "elimit").toBool());
}

TEST_F(OptionsWindowTest, GraphPageColoursAndGroups) {
    auto* graph = page<GraphPage>(OptionsPage::Graph);
    QColor offered;
    // Replaces the colour chooser with a function that answers at once, so no dialog waits for a
    // user.
    graph->choose_colour = [&](const QColor& start) {
        offered = start;
        return QColor(1, 2, 3);
    };
    graph->swatches[2]->click();
    // Red is the lowest byte, then green, then blue: 1 + 512 + 196608 = 197121. Swatches count
    // from 0 and the fields from 1, so swatches[2] is graphcol3.
    EXPECT_EQ(option("graphcol3").toLongLong(), 1 + 2 * 256 + 3 * 65536);
    // An invalid QColor means no choice was made, and the colour stored before must stay.
    graph->choose_colour = [](const QColor&) { return QColor(); }; // cancelled
    graph->swatches[2]->click();
    EXPECT_EQ(option("graphcol3").toLongLong(), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(graph->swatches[2]->text(), "Channel 3");

    graph->graphline->button(2)->click();
    // The field holds the line's value and not the button's number: button 2 stores 4.
    EXPECT_EQ(option("graphline").toInt(), 4);
    graph->graphcolbg->button(0)->click();
    EXPECT_FALSE(option("graphcolbg").toBool());
    graph->graphhispd->button(0)->click();
    EXPECT_FALSE(option("graphhispd").toBool());
}

TEST_F(OptionsWindowTest, CommsPageFieldsAndTheStoredPortOpensOnShowing) {
    // Must come before the page is first shown, because showing it is what corrects the 0 and
    // tries the port.
    option("commport", 0);
    auto* comms = page<CommsPage>(OptionsPage::Comms);
    EXPECT_EQ(option("commport").toInt(), 1); // a stored 0 becomes 1
    EXPECT_TRUE(comms->commport->button(1)->isChecked());
    EXPECT_EQ(publics().sys_status, "The Selected Comm Port is not available on this Computer");
    comms->rtrefresh->setValue(25);
    comms->updatetime->setValue(90);
    EXPECT_EQ(option("rtrefresh").toInt(), 25);
    EXPECT_EQ(publics().rtrefresh, 25);
    EXPECT_EQ(option("updatetime").toInt(), 90);
    // The spin box stops at the same 1000 to which set_rtrefresh() cuts a larger value.
    EXPECT_EQ(comms->rtrefresh->maximum(), 1000);
    comms->smtpserve->setFocus();
    QTest::keyClicks(comms->smtpserve, "smtp.site");
    EXPECT_EQ(text("smtpserve"), "smtp.site");
    // The starting state is read first, so the test holds whichever way the box stands.
    const bool high = option("high_baud").toBool();
    comms->high_baud->click();
    EXPECT_EQ(option("high_baud").toBool(), !high);
    comms->safemodem->click();
    EXPECT_TRUE(option("safemodem").toBool());
    comms->commport->button(4)->click();
    EXPECT_EQ(option("commport").toInt(), 4);
}

TEST_F(OptionsWindowTest, PagerReportsTimeAndProgramPages) {
    auto* pager = page<PagerPage>(OptionsPage::Pager);
    pager->alarmnum->setFocus();
    QTest::keyClicks(pager->alarmnum, "5551234");
    // 22 characters are typed; the last two, "89", do not fit.
    QTest::keyClicks(pager->modemstr, "ATX1234567890123456789");
    EXPECT_EQ(text("alarmnum"), "5551234");
    EXPECT_EQ(text("modemstr"), "ATX12345678901234567"); // 20 characters at most
    EXPECT_TRUE(pager->test->isEnabled());

    auto* reports = page<ReportsPage>(OptionsPage::Reports);
    QTest::keyClicks(reports->lines[0], "Water Board");
    EXPECT_EQ(text("reporttxt1"), "Water Board");
    // In these pairs button 1 stores true and button 0 stores false.
    reports->useid4l3->button(1)->click();
    reports->a4->button(0)->click();
    EXPECT_TRUE(option("useid4l3").toBool());
    EXPECT_FALSE(option("a4").toBool());

    // Written before the Time page is asked for, so the page has to pick the value up when it is
    // shown.
    option("disptime", 3);
    auto* time = page<TimePage>(OptionsPage::Time);
    EXPECT_TRUE(time->disptime->button(3)->isChecked());
    EXPECT_FALSE(time->disptime->button(1)->isEnabled());

    option("assistant", true);
    option("tasklist", false);
    auto* program = page<ProgramPage>(OptionsPage::Program);
    EXPECT_TRUE(program->box("assistant")->isChecked());
    // One click has to change both boxes on the screen and both fields in the table.
    program->box("tasklist")->click();
    EXPECT_FALSE(program->box("assistant")->isChecked());
    EXPECT_TRUE(option("tasklist").toBool());
    EXPECT_FALSE(option("assistant").toBool());
    program->box("autoctrl")->click();
    program->box("autort")->click();
    EXPECT_FALSE(program->box("autoctrl")->isChecked());
    EXPECT_FALSE(option("autoctrl").toBool());
    const int autom = program->prgmode->findText("AUTO");
    program->prgmode->setCurrentIndex(autom);
    // Emitted by hand, as on the Units page, since setting the index from code does not count as a
    // user's choice.
    emit program->prgmode->activated(autom);
    EXPECT_EQ(text("prgmode"), "AUTO");
}

// Passes true for the real clock, as the simulated logger answers over a pseudo-terminal.
class OptionsSeekTest : public OptionsWindowTest {
  protected:
    OptionsSeekTest() : OptionsWindowTest(true) {}
};

TEST_F(OptionsSeekTest, AutoSeekFindsTheLoggerOnItsPort) {
    sim::SimLogger logger;
    // Declared after the logger it is given, so it is destroyed first and does not outlast it.
    sim::SimPty pty(logger);
    ASSERT_TRUE(pty.open()) << pty.error_text().toStdString();
    // Makes the pseudo-terminal the device of Comm 3, before the page and its search use the port.
    link_context().settings.set_comm_device_path(3, pty.slave_path());
    auto* comms = page<CommsPage>(OptionsPage::Comms);
    comms->seek->click();
    // The status labels count from 0 and the ports from 1, so status[2] belongs to Comm 3 and
    // status[0] to Comm 1.
    EXPECT_EQ(comms->status[2]->text(), "OK Logger Found");
    EXPECT_EQ(comms->status[0]->text(), "Not Available");
    EXPECT_TRUE(comms->commport->button(3)->isChecked());
    EXPECT_EQ(option("commport").toInt(), 3);
    // The search leaves the port it found selected, stored and open.
    EXPECT_TRUE(link_context().comm().is_open());
    EXPECT_EQ(link_context().comm().port(), 3);
}

} // namespace
} // namespace zelk::test
