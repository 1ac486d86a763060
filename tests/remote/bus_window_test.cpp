// The windows of the remote-module bus and the direct serial consoles, offscreen, over the
// simulated logger and devices: the names they open by, the toolbox, the status window's scan
// on activation and the precondition that closes it, a close held back until a scan ends, the
// test window's fields, the flasher set-up's byte readout, the flasher console's boxes and
// Auto timer, and the HJ-BE console's buttons.
#include "app/openers.h"
#include "bus_fixture.h"
#include "logger_model/probe_temperature.h"
#include "remote/ff_console_window.h"
#include "remote/hjbe_console_window.h"
#include "remote/remote_bus_window.h"
#include "remote/remote_openers_ui.h"
#include "remote/remote_test_window.h"
#include "remote/rff_setup_window.h"
#include "remote/water_calibration_window.h"
#include "scripted_dialogs.h"
#include "test_helpers.h"
#include "window_checks.h"
#include "window_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace zelk::test {
namespace {

// Opens the bus windows and serial consoles, works their widgets and checks labels, message boxes
// and the requests the simulated logger has counted. A click goes through the window and the
// serial link to the simulated logger, and the answer comes back into a field, a label or
// display().boxes. Opening, activation and closing are finished by queued events, so settle() has
// to run before a test relies on them. A module changed through add_module's reference reaches the
// logger once update_module is called. Bus addresses start at 0, while the windows show and take
// them from 1.
class BusWindowTest : public BusTest {
  protected:
    BusWindowTest() {
        register_remote_openers(openers());
        app().set_dialogs(&dialogs);
    }
    // This body runs before the members and BusTest are destroyed, so the windows close while the
    // dialogs, the line and the simulated logger still exist.
    ~BusWindowTest() override { close_all_windows(); }
    static QString text_of(const QPlainTextEdit* box) { return box->toPlainText(); }

    ScriptedDialogs dialogs;
};

TEST_F(BusWindowTest, EveryNameOpensItsWindow) {
    struct Case {
        const char* name;
        const char* caption;
    } cases[] = {{"zelk_remote_module_toolbox", "Remote Module Toolbox"},
                 {"zelk_remote_status", "Remote Module Status"},
                 {"zelk_change_remote_address", "Remote Module Address"},
                 {"remote_test", "Remote Module Test"},
                 {"rffsetup", "RFF Setup"},
                 {"zelk_cal_remote_water", "Calibrate Water Height"},
                 {"progff", "FF Setup"},
                 {"zelk_cal_hj-be", "Calibrate HJ-BE Water Height"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(openers().has(c.name)) << c.name;
        // The opener returns its window as a QObject* in a QVariant. A wrong type or an empty
        // result becomes null here and stops the test before w is used.
        auto* w = qobject_cast<QWidget*>(openers().run(c.name).value<QObject*>());
        ASSERT_NE(w, nullptr) << c.name;
        settle();
        EXPECT_EQ(w->objectName(), c.name);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_TRUE(openers().is_open(c.name)) << c.name;
        EXPECT_TRUE(unlabelled(w).isEmpty()) << c.name << unlabelled(w).join(", ").toStdString();
        openers().close(c.name);
        settle();
        EXPECT_FALSE(openers().is_open(c.name)) << c.name;
    }
}

TEST_F(BusWindowTest, TheToolboxOpensTheModuleWindows) {
    // Buttons 0 to 3 match the opens array by index, and button 4 closes the toolbox itself.
    RemoteToolboxWindow* box = open_zelk_remote_module_toolbox();
    const char* const opens[] = {"rffsetup", "zelk_remote_status", "zelk_change_remote_address",
                                 "zelk_cal_remote_water"};
    EXPECT_EQ(box->button(0)->text(), "Remote Dodez Ivuvuza Setup");
    for (int i = 0; i < 4; ++i) {
        box->button(i)->click();
        settle();
        EXPECT_TRUE(openers().is_open(opens[i])) << opens[i];
        openers().close(opens[i]);
        settle();
    }
    EXPECT_TRUE(requests_seen() > 0); // the status window scanned when it came up
    box->button(4)->click();
    settle();
    EXPECT_FALSE(openers().is_open("zelk_remote_module_toolbox"));
}

TEST_F(BusWindowTest, TheStatusWindowScansWhenActivatedAndClosesWithoutABus) {
    add_module(2, 83);
    RemoteStatusWindow* w = open_zelk_remote_status();
    settle();
    EXPECT_TRUE(w->activate());
    // The module put at bus address 2 is shown as Module Address 3.
    EXPECT_EQ(text_of(w->text()), "Module Address 3   Ver 1.5   Type Temperature Module   "
                                  "Available Channels  1-4 Temperature");
    const qsizetype scanned = requests_seen();
    EXPECT_GE(scanned, 30); // the activation on opening, then ours
    // One scan asks the 15 addresses 0 to 14 once apiece, whether or not a module answers. The
    // number of activations on opening may vary, so the total is checked as a multiple of 15, with
    // at least two scans.
    EXPECT_EQ(scanned % 15, 0);
    w->refresh_button()->click();
    EXPECT_EQ(requests_seen(), scanned + 15);

    // Without hasremote the activation is refused before a scan starts, so the request count stays
    // where the Refresh press left it.
    set_record(true, false);
    const std::size_t boxes = display().boxes.size();
    EXPECT_FALSE(w->activate());
    EXPECT_FALSE(w->activate()); // closing: no second box
    settle();
    EXPECT_EQ(display().boxes.size(), boxes + 1);
    EXPECT_EQ(last_box(), "This Logger does not support Remote Modules");
    EXPECT_FALSE(openers().is_open("zelk_remote_status"));
    EXPECT_EQ(requests_seen(), scanned + 15);
}

TEST_F(BusWindowTest, OkDuringAScanClosesOnceTheScanHasStopped) {
    add_module(0);
    RemoteStatusWindow* w = open_zelk_remote_status();
    settle();
    const qsizetype from = requests_seen();
    // QPointer turns null when the window is deleted, which lets the test ask whether it still
    // exists without touching freed memory.
    QPointer<RemoteStatusWindow> alive(w);
    bool pressed = false;
    display().on_status = [&](const QByteArray& text) {
        // The click is made once, when the scan shows module 3. Requests have then gone out for
        // the modules shown as 1 to 3, which gives the count of 3 below instead of 15.
        if (pressed || !text.endsWith("Scanning for Remote Module: 3   Found 1  ")) return;
        pressed = true;
        w->ok_button()->click();
        EXPECT_TRUE(alive); // held open while the scan runs
    };
    w->refresh_button()->click();
    settle(); // the close comes once the scan has ended
    settle();
    // The handler holds references to locals of this test, so it is taken off before they go out
    // of scope.
    display().on_status = nullptr;
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(alive);
    EXPECT_EQ(requests_seen() - from, 3); // the close stopped the scan
}

TEST_F(BusWindowTest, TheTestWindowRelabelsItsFieldsByCommand) {
    add_module(1, 83);
    RemoteTestWindow* w = open_remote_test();
    settle();
    EXPECT_TRUE(text_of(w->text()).startsWith("Module Address 2   Ver 1.5"));
    EXPECT_EQ(w->field(0)->value(), 0);
    EXPECT_TRUE(w->field(1)->isHidden());
    // Send with Address 0: nothing goes out.
    const qsizetype from = requests_seen();
    // Field 0 still holds its starting 0, which is below the first shown address of 1.
    EXPECT_EQ(w->send().text, "Address Error");
    EXPECT_EQ(requests_seen(), from);

    w->command_choice()->setCurrentIndex(int(TestCommand::WriteFunction));
    EXPECT_EQ(w->command_choice()->currentText(), "N (Write Function");
    EXPECT_EQ(w->field_label(1)->text(), "Function Number");
    EXPECT_EQ(w->field_label(2)->text(), "Function Data");
    EXPECT_FALSE(w->field(2)->isHidden());
    EXPECT_TRUE(w->field(3)->isHidden());
    EXPECT_EQ(w->field(1)->value(), 1);
    w->field(0)->setValue(2);
    w->field(1)->setValue(2);
    // 1000 is 3 * 256 + 232, so the low byte 232 and the high byte 3 are stored apart. Function 2
    // uses registers 4 and 5, twice its number and the next one. Address 2 in the field is the
    // module at bus address 1.
    w->field(2)->setValue(1000);
    w->send_button()->click();
    EXPECT_EQ(last_box(), "Pass  232   3");
    EXPECT_EQ(logger.remote_module(1).registers[4], 232);
    EXPECT_EQ(logger.remote_module(1).registers[5], 3);

    w->command_choice()->setCurrentIndex(int(TestCommand::ReadData));
    EXPECT_EQ(w->field_label(1)->text(), "Channel");
    EXPECT_EQ(w->field(0)->value(), 2); // the Address keeps its value
}

// A function register that answers 65535 holds no reading: either half makes it a read error.
TEST_F(BusWindowTest, TheTestWindowsFunctionReadTellsANoReadingAsAReadError) {
    // m refers to the fixture's copy of the module, not to the one in the logger, so the loop
    // below calls update_module after changing the registers.
    auto& m = add_module(1, 83);
    update_module(1);
    RemoteTestWindow* w = open_remote_test();
    settle();
    w->command_choice()->setCurrentIndex(int(TestCommand::ReadFunction));
    w->field(0)->setValue(2);
    w->field(1)->setValue(3);
    const struct {
        quint16 low, high;
        QByteArray shown;
        MessageIcon icon;
    } cases[] = {
        {0x34, 0x12, "Good Read 4660", MessageIcon::Information},
        {65535, 0x12, "Read Error", MessageIcon::Warning},
        {0x34, 65535, "Read Error", MessageIcon::Warning},
        {65535, 65535, "Read Error", MessageIcon::Warning},
    };
    for (const auto& c : cases) {
        m.registers[6] = c.low;
        m.registers[7] = c.high;
        update_module(1);
        w->send_button()->click();
        EXPECT_EQ(last_box(), c.shown) << c.low << " " << c.high;
        EXPECT_EQ(last_icon(), c.icon);
        EXPECT_EQ(display().boxes.back().title, "Remote Module");
    }
}

TEST_F(BusWindowTest, TheFlasherSetUpShowsItsReadAndTheRightClickTheBytes) {
    auto& m = add_module(0, 0x11);
    // Registers 8 and 9 make up byte 4: 0x12 * 256 + 0x34 = 4660, or 1234 hex. The same number,
    // converted to a temperature, is expected in field 4.
    m.registers[8] = 0x34;
    m.registers[9] = 0x12;
    update_module(0);
    RffSetupWindow* w = open_rffsetup();
    settle();
    // The signal is emitted directly, so the test does not depend on how the platform turns a
    // right click into a context menu. The 0.05 allowed below leaves room for the field's
    // rounding.
    emit w->read_button()->customContextMenuRequested({});
    EXPECT_EQ(display().boxes.back().title, "Byte Readout");
    EXPECT_TRUE(last_box().contains("Byte4  4660 dec     1234 hex  \r"));
    EXPECT_NEAR(w->temperature_field(4)->value(), convert_a2d_to_temp(4660), 0.05);
}

TEST_F(BusWindowTest, TheWaterWindowShowsEachStepInItsLabel) {
    auto& m = add_module(0, 0x12);
    m.readings[3] = 1000;
    update_module(0);
    WaterCalibrationWindow* w = open_zelk_cal_remote_water();
    settle();
    EXPECT_TRUE(w->status_label()->text().isEmpty());
    w->zero_button()->click();
    EXPECT_EQ(w->status_label()->text(), "Good Read");
    m.readings[3] = 3000;
    update_module(0);
    w->height_field()->setValue(100);
    w->high_button()->click();
    // The reading rose from 1000 at zero to 3000 at height 100, so the gain is 100 / 2000 = 0.05.
    // The offset is the zero reading in the same unit, 1000 * 0.05 = 50.
    EXPECT_EQ(w->status_label()->text(), "Offset = 50   Gain = 0.05");
    w->write_button()->click();
    EXPECT_EQ(w->status_label()->text(), "DRNQ Calibrated");
}

TEST_F(BusWindowTest, TheFlasherConsoleClampsWhatIsTypedAndAutoReads) {
    FfConsoleWindow* w = open_progff();
    EXPECT_FALSE(w->write_button()->isEnabled());
    QDoubleSpinBox* slot = w->slot_box(2);
    // The old text is cleared first, or the typed digits would be added to it. 75 is then held at
    // the upper limit 70, and -35 at the lower limit -30.
    slot->clear();
    QTest::keyClicks(slot, "75");
    EXPECT_EQ(slot->value(), 70.0);
    EXPECT_EQ(w->console().trigger(2), 70.0);
    slot->clear();
    QTest::keyClicks(slot, "-35");
    EXPECT_EQ(slot->value(), -30.0);
    w->auto_button()->click();
    EXPECT_TRUE(w->timer().isActive());
    EXPECT_EQ(w->timer().interval(), 2000);
    // The read is called directly, so the test need not wait for the 2000 ms timer.
    w->press_read(); // nothing on the port: the box, the values kept
    EXPECT_EQ(last_box(), "Error - No data received");
    EXPECT_EQ(slot->value(), -30.0);
    EXPECT_FALSE(w->write_button()->isEnabled());
}

TEST_F(BusWindowTest, TheHjbeConsoleHidesLogWithoutTheMarker) {
    HjbeConsoleWindow* w = open_zelk_cal_hjbe();
    EXPECT_TRUE(w->button(HjbeCommand::Log)->isHidden());
    EXPECT_FALSE(w->button(HjbeCommand::Calibrate)->isEnabled());
    EXPECT_EQ(w->port_choice()->currentText(), "Comm 1");
    EXPECT_EQ(w->button(HjbeCommand::DiagnosticRead)->text(), "Diagnostic Read ");
    // 2426 is one above the highest span allowed. The field accepts it, and the refusal comes from
    // the console when the command is pressed.
    w->span_box()->setValue(2426);
    w->press(HjbeCommand::OutputSpan);
    // The label breaks lines with a bare "\n", whereas the console's own panel text has "\r\n".
    EXPECT_TRUE(w->panel()->text().startsWith("Set Span Error\nEntered mV value is too high"));
}

} // namespace
} // namespace zelk::test
