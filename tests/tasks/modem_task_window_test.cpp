// A modem task works through the modem window on the screen: the connect step opens it with
// the task's port and number and dials in it, the user can use it while the run holds it, and
// the run closes it when it has ended its call.
#include "app/openers.h"
#include "remote/modem_window.h"
#include "remote/port_choice_widget.h"
#include "remote/remote_openers_ui.h"
#include "remote_task_fixture.h"
#include "window_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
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

} // namespace
} // namespace zelk::test
