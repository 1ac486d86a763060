// Modem and radio tasks work through their windows on the screen. The modem connect step opens
// the modem window with the task's port and number and dials in it, the user can use it while
// the run holds it, and the run closes it when it has ended its call. The radio recipe opens
// the radio window for its length, the connect step sets its port, node mode, address and
// channel as a user would and connects in it, and "Disconnect and then Finish" closes it.
#include "app/openers.h"
#include "remote/modem_window.h"
#include "remote/port_choice_widget.h"
#include "remote/radio_window.h"
#include "remote/remote_openers_ui.h"
#include "remote_task_fixture.h"
#include "window_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class ModemTaskWindowTest : public RemoteTaskTest {
  protected:
    ModemTaskWindowTest() { register_remote_openers(openers()); }
    ~ModemTaskWindowTest() override { close_all_windows(); }
    // The modem recipe with `between` run while the call is up.
    void modem_recipe(std::function<void(ModemWindow&)> between) {
        register_recipe("test_modem", [between] {
            subtask_connect_to_modem();
            ModemWindow* w = find_zelk_modem();
            ASSERT_TRUE(w) << "the connect step opened the modem window";
            between(*w);
            subtask_get_dataset();
            subtask_disconnect_from_modem();
        });
    }
};

TEST_F(ModemTaskWindowTest, TheConnectStepDialsInTheModemWindow) {
    sim::SimModem& modem = add_modem();
    remote_task(TaskConnection::Modem, "5551234");
    bool shown = false, connect_on = true, disconnect_on = false;
    int port = 0;
    QString number, status;
    modem_recipe([&](ModemWindow& w) {
        shown = w.isVisible() && w.isEnabled() && !QApplication::activeModalWidget();
        port = w.commportoptiongroup()->value();
        number = w.text1()->text();
        status = w.status()->currentMessage();
        connect_on = w.connect_button()->isEnabled();
        disconnect_on = w.disconnect_button()->isEnabled();
    });
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Pass"});
    EXPECT_TRUE(shown) << "open and usable, nothing modal over it";
    EXPECT_EQ(port, 2);
    EXPECT_EQ(number, "5551234");
    EXPECT_TRUE(status.startsWith("Connection Established...")) << status.toStdString();
    EXPECT_FALSE(connect_on);
    EXPECT_TRUE(disconnect_on);
    EXPECT_EQ(modem.hang_ups(), 1);
    EXPECT_FALSE(find_zelk_modem()) << "the disconnect step closed it";
}

TEST_F(ModemTaskWindowTest, TheUserCanHangUpInTheWindowWhileTheRunHoldsIt) {
    sim::SimModem& modem = add_modem();
    remote_task(TaskConnection::Modem, "5551234");
    modem_recipe([](ModemWindow& w) { QTest::mouseClick(w.disconnect_button(), Qt::LeftButton); });
    revo_engine();
    EXPECT_EQ(modem.hang_ups(), 1) << "the user's hang-up ended the call, once";
    EXPECT_FALSE(modem.online());
    EXPECT_FALSE(publics().comm_mode_modem);
    EXPECT_EQ(log().size(), 1);
    EXPECT_FALSE(find_zelk_modem());
}

using RadioTaskWindowTest = ModemTaskWindowTest;

TEST_F(RadioTaskWindowTest, TheRecipeConnectsInTheRadioWindow) {
    sim::SimRadio& radio = add_radio();
    remote_task(TaskConnection::Radio, "12", 3);
    struct Seen {
        bool open = false, shown = false, multi = false, fields_shown = false;
        int port = 0, address = -1, channel = -1;
    } before, after;
    const auto look = [](Seen& seen) {
        RadioWindow* w = find_zelk_radio_control();
        seen.open = w != nullptr;
        if (!w) return;
        seen.shown = w->isVisible() && w->isEnabled() && !QApplication::activeModalWidget();
        seen.multi = w->multi_node()->isChecked();
        seen.fields_shown = !w->spinner1()->isHidden() && !w->spinner2()->isHidden();
        seen.port = w->commportoptiongroup()->value();
        seen.address = w->spinner1()->value();
        seen.channel = w->spinner2()->value();
    };
    register_recipe("test_rad", [&] {
        open_task_radio_control();
        look(before);
        subtask_connect_to_radio();
        look(after);
        subtask_get_dataset();
        subtask_disconnect_from_radio();
    });
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Pass"});
    EXPECT_TRUE(before.open) << "the recipe opened the radio window";
    EXPECT_TRUE(after.shown) << "open and usable, nothing modal over it";
    EXPECT_TRUE(after.multi);
    EXPECT_TRUE(after.fields_shown);
    EXPECT_EQ(after.port, int(kRemotePort));
    EXPECT_EQ(after.address, 12);
    EXPECT_EQ(after.channel, 3);
    EXPECT_EQ(radio.address(), 12);
    EXPECT_EQ(radio.channel(), 3);
    QApplication::processEvents();
    EXPECT_FALSE(find_zelk_radio_control()) << "the disconnect step closed it";
    EXPECT_FALSE(publics().comm_mode_radio);
}

} // namespace
} // namespace zelk::test
