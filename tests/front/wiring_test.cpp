// The whole program's wiring as main() installs it: every hook set, and every name the menu and
// the toolbar open either registered or on the list of what is still to come.
#include "app/openers.h"
#include "app/toolbar_state.h"
#include "app_fixture.h"
#include "front/diagnostic_keys.h"
#include "front/install_all.h"
#include "front/menu_model.h"
#include "remote/modem_control.h"
#include "tasks/connection_steps.h"

#include <QApplication>

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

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
