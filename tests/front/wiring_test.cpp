// The whole program's wiring as main() installs it: every hook set, and every name the menu and
// the toolbar open either registered or on the list of what is still to come.
#include "app/openers.h"
#include "app/toolbar_state.h"
#include "app_fixture.h"
#include "front/diagnostic_keys.h"
#include "front/install_all.h"
#include "front/menu_model.h"
#include "remote/modem_control.h"
#include "remote/radio_link.h"
#include "remote/shown_control.h"
#include "tasks/connection_steps.h"

#include "production/diagnostic_buttons.h"
#include <QApplication>

#include <QFile>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace zelk {
namespace {

// Windows and hooks of subsystems not built yet. An entry leaves this list when its subsystem
// registers it; the test fails when a registered name is still listed.
const QStringList kNotBuiltYet = {};

class WiringTest : public test::AppTest {
  protected:
    WiringTest() { install_all(app_); }

    // Every name the menu and the toolbar open by text.
    static QSet<QString> names_opened() {
        QSet<QString> names;
        for (const MenuPad& pad : main_menu())
            for (const MenuBar& bar : pad.bars)
                if (!bar.entry.isEmpty()) names << QString::fromLatin1(bar.entry);
        for (const ToolbarMemberInfo& member : toolbar_members())
            for (const char* need : member.needs)
                names << QString::fromLatin1(need);
        for (const DiagnosticKeyInfo& key : diagnostic_keys())
            if (key.entry) names << QString::fromLatin1(key.entry);
        return names;
    }
    // ... and the Diagnostic window's buttons.
    static QSet<QString> names_reached() {
        QSet<QString> names = names_opened();
        for (const DiagnosticPage& page : diagnostic_pages())
            for (const DiagnosticButton& b : page.buttons)
                if (b.needs) names << QString::fromLatin1(b.needs);
        return names;
    }
};

// The windows and procedures that other windows, the start-up, the timers or the tasks open,
// each with a source file (under src/) and the text in it that opens it.
struct WayIn {
    const char* name;
    const char* file;
    const char* opens;
};
const std::vector<WayIn> kOpenedElsewhere = {
    {"alarm1", "views/realtime_window.cpp", "open_alarm_popup("},
    {"alarm2", "views/realtime_window.cpp", "open_alarm_popup("},
    {"batstat", "datasets/palm/transporter_window.cpp", "run(\"batstat\""},
    {"bulkwaterhistory", "production/bulk_water_window.cpp", "open_bulkwaterhistory("},
    {"drawgraph", "zelkmod/button_bars_widget.cpp", "open_module_window(\"drawgraph\""},
    {"export", "zelkmod/button_bars_widget.cpp", "open_module_window(\"export\""},
    {"launch_system_form", "datasets/connection.cpp", "run(\"launch_system_form\")"},
    {"modem_connection_lost", "views/realtime_display.cpp", "run(\"modem_connection_lost\")"},
    {"phonebookedit", "usermode/user_mode.cpp", "run(\"phonebookedit\")"},
    {"report", "zelkmod/button_bars_widget.cpp", "open_module_window(\"report\""},
    {"revo_do_task", "tasks/task_list.cpp", "revo_do_task()"},
    {"revo_engine", "front/main_window_logic.cpp", "run(\"revo_engine\")"},
    {"zelk_modem", "tasks/connection_steps.cpp", "open(\"zelk_modem\")"},
    {"zelk_radio_control", "tasks/connection_steps.cpp", "open(\"zelk_radio_control\")"},
    {"show_help", "flow/flow_setup_window.cpp", "run(\"show_help\""},
    {"sys001", "setup/system_type.cpp", "\"sys001\""},
    {"totaltimecalc", "production/general_toolbox_window.cpp", "run(\"totaltimecalc\")"},
    {"user_phonebook_edit", "usermode/user_window.cpp", "open_user_phonebook_edit("},
    {"values_report", "zelkmod/values_view_window.cpp", "open_module_window(\"values_report\""},
    {"valuesview", "zelkmod/button_bars_widget.cpp", "open_module_window(\"valuesview\""},
    {"write_sys_type", "production/general_toolbox_window.cpp", "run(\"write_sys_type\")"},
    {"zelk2_main", "zelkmod/main.cpp", "zelk2_main window;"},
    {"zelk2_realtime", "zelkmod/button_bars_widget.cpp", "open_module_window(\"zelk2_realtime\""},
    {"zelk_cal_hj-be", "production/general_toolbox_window.cpp", "run(\"zelk_cal_hj-be\")"},
    {"zelk_cal_remote_water", "remote/remote_bus_window.cpp", "\"zelk_cal_remote_water\""},
    {"zelk_calc_units", "setup/calibration_widget.cpp", "run(\"zelk_calc_units\")"},
    {"zelk_change_remote_address", "remote/remote_bus_window.cpp",
     "\"zelk_change_remote_address\""},
    {"zelk_debug", "front/info_window.cpp", "open_zelk_debug();"},
    {"zelk_email", "tasks/realtime_reports.cpp", "zelk_email("},
    {"zelk_ftp", "tasks/delivery_steps.cpp", "zelk_ftp("},
    {"zelk_ma_channel_setup", "setup/channel_page_widget.cpp", "run(\"zelk_ma_channel_setup\""},
    {"zelk_manualscale", "views/layouts/view_window.cpp", "zelk_manualscale("},
    {"zelk_mime", "tasks/delivery_steps.cpp", "zelk_mime("},
    {"zelk_palm", "front/install_all_ui.cpp", "run_zelk_palm()"},
    {"zelk_remote_modem_setup", "production/general_toolbox_window.cpp",
     "run(\"zelk_remote_modem_setup\")"},
    {"zelk_remote_status", "remote/remote_bus_window.cpp", "\"zelk_remote_status\""},
    {"zelk_sysinfo", "front/info_window.cpp", "open_zelk_sysinfo();"},
    {"zelk_usb_control", "front/main_window_logic.cpp", "run(\"zelk_usb_control\")"},
    {"zelk_user", "front/main_window_logic.cpp", "run(\"zelk_user\")"},
};

// Registered windows that nothing opens yet; an entry leaves this list when a way in is made
// (the test fails while a reached one is still listed). Each of these is opened by name only:
// nothing in the program opens it.
const QStringList kWithoutAWayInYet = {
    "import",      // the Vindra data-file import of its own: no other window opens it
    "phonebook7",  // the picker of the main window's Phone Book button beside a modem number
                   // box, which the main window (its connection panel: USB, RS232, RS232
                   // Satellite) does not have
    "showlog",     // the raw download image's short summary: no window or menu opens it
    "zelk_system", // the fuller system front panel: no menu, button or procedure opens it
};

TEST_F(WiringTest, EveryHookIsSet) {
    QStringList unset = unset_hooks(app_);
    unset.removeIf([](const QString& name) { return kNotBuiltYet.contains(name); });
    EXPECT_TRUE(unset.isEmpty()) << unset.join(", ").toStdString();
}

TEST_F(WiringTest, EveryNameTheMenuAndToolbarOpenIsRegisteredOrStillToCome) {
    const Openers& o = openers();
    QStringList missing;
    for (const QString& name : names_opened())
        if (!o.has(name.toLatin1()) && !kNotBuiltYet.contains(name)) missing << name;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

// The modem window has no menu bar or toolbar button: the modem task steps open it.
TEST_F(WiringTest, TheModemTaskStepsOpenTheModemWindow) {
    ASSERT_TRUE(openers().has("zelk_modem"));
    const ModemControl& modem = open_task_modem_control();
    EXPECT_TRUE(openers().is_open("zelk_modem"));
    EXPECT_EQ(&modem, shown_modem_control()) << "the task drives the window on the screen";
    close_task_controls();
    QApplication::processEvents();
    EXPECT_FALSE(openers().is_open("zelk_modem"));
}

// The radio window likewise: the radio recipes open it and drive the window on the screen.
TEST_F(WiringTest, TheRadioTaskStepsOpenTheRadioWindow) {
    ASSERT_TRUE(openers().has("zelk_radio_control"));
    const RadioControl& radio = open_task_radio_control();
    EXPECT_TRUE(openers().is_open("zelk_radio_control"));
    EXPECT_EQ(&radio, ShownControl<RadioControl>::get()) << "the task drives the window shown";
    close_task_controls();
    QApplication::processEvents();
    EXPECT_FALSE(openers().is_open("zelk_radio_control"));
}

TEST_F(WiringTest, EveryRegisteredWindowHasAWayIn) {
    QSet<QString> reached;
    for (const QString& name : names_reached())
        reached << name.toLower();
    for (const WayIn& way : kOpenedElsewhere) {
        QFile source(QStringLiteral(ZELK_SOURCE_DIR "/src/") + way.file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << way.file;
        EXPECT_TRUE(source.readAll().contains(way.opens))
            << way.file << " does not open " << way.name;
        EXPECT_TRUE(openers().has(way.name)) << way.name;
        reached << QString::fromLatin1(way.name).toLower();
    }
    QStringList unreached;
    for (const QByteArray& name : openers().names())
        if (!reached.contains(QString::fromLatin1(name)) &&
            !kWithoutAWayInYet.contains(QString::fromLatin1(name)))
            unreached << QString::fromLatin1(name);
    EXPECT_TRUE(unreached.isEmpty()) << unreached.join(", ").toStdString();
    for (const QString& name : kWithoutAWayInYet)
        EXPECT_FALSE(reached.contains(name)) << name.toStdString() << " has a way in now";
}

TEST_F(WiringTest, TheTaskTimerRunsTheSchedulerPass) {
    EXPECT_TRUE(openers().has("revo_engine"));
}

TEST_F(WiringTest, NothingBuiltIsStillListedAsToCome) {
    QStringList hooks_unset = unset_hooks(app_);
    for (const QString& name : kNotBuiltYet) {
        if (name.contains("::"))
            EXPECT_TRUE(hooks_unset.contains(name)) << name.toStdString() << " is set now";
        else
            EXPECT_FALSE(openers().has(name.toLatin1()))
                << name.toStdString() << " is registered now";
    }
}

} // namespace
} // namespace zelk
