// Modem tasks work through their window on the screen: the user can use the modem window
// while the run holds it. The runs that download through the toolbar in the modem and radio
// windows are in tests/integration.
#include "remote/modem_window.h"
#include "remote_task_window_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using ModemTaskWindowTest = RemoteTaskWindowFixture;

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
