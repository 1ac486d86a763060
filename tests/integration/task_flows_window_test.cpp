// The task windows in the whole program: a task made in the editor runs when the main window's
// task timer fires, and the modem and radio windows of a task run whose download presses the
// main window's toolbar. The modem connect step opens the modem window with the task's port and
// number and dials in it, and the run closes it when it has ended its call. The radio recipe
// opens the radio window for its length, the connect step sets its port, node mode, address and
// channel as a user would and connects in it, and "Disconnect and then Finish" closes it.
#include "app/main_timers.h"
#include "app/publics.h"
#include "front/main_window_logic.h"
#include "remote/modem_window.h"
#include "remote/port_choice_widget.h"
#include "remote/radio_window.h"
#include "remote_task_window_fixture.h"
#include "shots.h"
#include "task_flow_fixture.h"
#include "task_window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using TaskWindowTest = WithToolbarPress<TaskWindowFixture>;

TEST_F(TaskWindowTest, ATaskMadeInTheEditorRunsOnItsSchedule) {
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    set_option("smtpserve", smtp.address());
    start_pty_logger(40);
    set_task_wizard_timer(true);

    // Run closes the editor, which deletes it: the pointer must see that.
    QPointer<TaskEditorWindow> w = editor();
    EXPECT_FALSE(task_wizard_timer_on()) << "the scheduler is off while the editor is open";
    EXPECT_FALSE(child<QLineEdit>(w, "txtName")->isEnabled()) << "no rows: nothing to edit";
    EXPECT_TRUE(child<QPushButton>(w, "Command6")->isEnabled());
    click(w, "Optiongroup2_1"); // Direct
    click(w, "Command6");       // New
    ASSERT_EQ(tables().reccount("task"), 1);
    EXPECT_EQ(task_field(1, "portnumber").toDouble(), 1.0) << "the port list starts on Comm1";
    EXPECT_TRUE(child<QLineEdit>(w, "txtName")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(w, "txtName")->text(), "New Task");
    EXPECT_EQ(child<QComboBox>(w, "Combo1")->currentText(), "Download Dataset");
    choose(w, "Combo1", "Read Realtime and Email");
    type(w, "txtName", "Morning readings");
    EXPECT_TRUE(child<QLineEdit>(w, "txtEmailto")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(w, "txtFtpto")->isEnabled());
    type(w, "txtEmailto", "ops@example.com");
    choose(w, "commlist", "Comm1");
    save_shot(w->grab(), "task_editor");
    click(w, "Command4"); // Run
    QApplication::processEvents();
    EXPECT_FALSE(w && w->isVisible()) << "Run closes the editor";
    EXPECT_TRUE(task_wizard_timer_on());

    tables().go("task", 1);
    EXPECT_EQ(tables().field("task", "name").toByteArray().trimmed(), "Morning readings");
    EXPECT_TRUE(tables().field("task", "comm").toBool());
    main_timer_tick(MainTimer::task_wizard_timer); // the timer fires
    ASSERT_EQ(comments(), QByteArrayList{"Pass SMTP OK"});
    EXPECT_EQ(smtp.mails().size(), 1);
    EXPECT_TRUE(task_field(1, "nextactive").toDateTime().isValid());
    EXPECT_TRUE(task_wizard_timer_on()) << "the timer goes on after its pass";
}

using ModemTaskWindowTest = WithToolbarPress<RemoteTaskWindowFixture>;
using RadioTaskWindowTest = ModemTaskWindowTest;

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
