// Modem and radio tasks against the simulated modem and radio module on pseudo-terminals, with
// the simulated logger behind them: the connect steps read the logger and pass only when it
// answered, a failed run hangs the modem up, and each failure is logged with its text.
#include "app/publics.h"
#include "link/comm_port.h"
#include "remote/radio_programmer.h"
#include "sim_modem.h"
#include "sim_radio.h"
#include "task_fixture.h"
#include "tasks/connection_steps.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

constexpr qint64 kRemotePort = 2;

// The simulated modem's lines while `comm` is open on its port.
class ModemLinesOnPort final : public ModemLines {
  public:
    ModemLinesOnPort(sim::SimModem& modem, const CommPort& comm) : modem_(modem), comm_(comm) {}
    void set_dtr(bool on) override {
        if (comm_.port() == kRemotePort) modem_.set_dtr(on);
    }
    bool dsr() override { return comm_.port() == kRemotePort; }
    bool carrier_detect() override { return comm_.port() == kRemotePort && modem_.carrier(); }

  private:
    sim::SimModem& modem_;
    const CommPort& comm_;
};

class RemoteStepsTest : public TaskTest {
  protected:
    RemoteStepsTest() {
        Type60Logger::log(logger, 1, 300);
        for (qint64 n = 1; n <= 8; ++n)
            link_context().settings.set_comm_device_path(n,
                                                         "/nonexistent/tty" + QString::number(n));
        register_recipe("test_modem", [] {
            subtask_connect_to_modem();
            subtask_get_dataset();
            subtask_disconnect_from_modem();
        });
        register_recipe("test_rad", [] {
            open_task_radio_control();
            subtask_connect_to_radio();
            subtask_get_dataset();
            subtask_disconnect_from_radio();
        });
    }
    ~RemoteStepsTest() override {
        link_context().comm().set_modem_lines(nullptr);
        link_context().comm().close();
    }
    std::function<qint64()> now() {
        return [this] { return clock().elapsed_ms(); };
    }
    sim::SimModem::Scheduler scheduler() {
        return [this](qint64 delay, std::function<void()> action) {
            clock().schedule(delay, std::move(action));
        };
    }
    void watch_pty(sim::PtyPeer& pty) {
        clock().add_activity([&pty] { return pty.moved(); });
        clock().add_busy([&pty] { return !pty.quiet(); });
    }
    sim::SimModem& add_modem(bool with_logger = true) {
        modem_ =
            std::make_unique<sim::SimModem>(with_logger ? &logger : nullptr, now(), scheduler());
        EXPECT_TRUE(modem_->open());
        watch_pty(modem_->pty());
        link_context().settings.set_comm_device_path(kRemotePort, modem_->slave_path());
        CommPort& comm = link_context().comm();
        comm.set_modem_lines(std::make_shared<ModemLinesOnPort>(*modem_, comm));
        return *modem_;
    }
    sim::SimRadio& add_radio(bool with_logger = true) {
        radio_ = std::make_unique<sim::SimRadio>(with_logger ? &logger : nullptr,
                                                 radio_guard_prefix(), now(), scheduler());
        EXPECT_TRUE(radio_->open());
        watch_pty(radio_->pty());
        link_context().settings.set_comm_device_path(kRemotePort, radio_->slave_path());
        return *radio_;
    }
    qint64 remote_task(TaskConnection c, const QByteArray& number, qint64 node = 0) {
        const qint64 row = add_task(c);
        set_task(row, "portnumber", double(kRemotePort));
        set_task(row, "phonnumber", number);
        set_task(row, "nodenumber", double(node));
        return row;
    }

  private:
    std::unique_ptr<sim::SimModem> modem_;
    std::unique_ptr<sim::SimRadio> radio_;
};

TEST_F(RemoteStepsTest, ModemTaskDialsDownloadsAndHangsUp) {
    sim::SimModem& modem = add_modem();
    remote_task(TaskConnection::Modem, "5551234");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Pass"});
    EXPECT_EQ(modem.dialled(), "5551234,");
    EXPECT_EQ(modem.hang_ups(), 1);
    EXPECT_FALSE(publics().comm_mode_modem);
    EXPECT_FALSE(modem.online());
    EXPECT_EQ(tables().reccount("master"), 2) << "the connected logger and its saved copy";
}

TEST_F(RemoteStepsTest, BusyLineFailsTheDial) {
    sim::SimModem& modem = add_modem();
    modem.set_dial_answer({{"\r\nBUSY\r\n"}, 2000, 5});
    remote_task(TaskConnection::Modem, "5551234");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail during connection to Remote Modem"});
    EXPECT_FALSE(publics().comm_mode_modem);
}

TEST_F(RemoteStepsTest, CallWithoutALoggerBehindIsATimeout) {
    sim::SimModem& modem = add_modem(false);
    remote_task(TaskConnection::Modem, "5551234");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Timeout during Modem connection to Logger"});
    EXPECT_FALSE(publics().comm_mode_modem) << "the modem window closed";
    EXPECT_FALSE(modem.online()) << "its closing dropped DTR and the call";
}

TEST_F(RemoteStepsTest, FailedDownloadStillHangsTheModemUp) {
    sim::SimModem& modem = add_modem();
    logger.set_config_image(Type60Logger::image(0)); // nothing logged: nothing to save
    remote_task(TaskConnection::Modem, "5551234");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail while downloading Dataset"});
    EXPECT_EQ(modem.hang_ups(), 1);
    EXPECT_FALSE(publics().comm_mode_modem);
}

TEST_F(RemoteStepsTest, RadioTaskReachesItsModuleAddress) {
    sim::SimRadio& radio = add_radio();
    remote_task(TaskConnection::Radio, "12", 3);
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Pass"});
    EXPECT_EQ(radio.address(), 12);
    EXPECT_EQ(radio.channel(), 3);
    EXPECT_FALSE(publics().comm_mode_radio);
    EXPECT_FALSE(publics().sys_connected);
}

TEST_F(RemoteStepsTest, RadioWithoutALoggerFailsAtItsConnectStep) {
    sim::SimRadio& radio = add_radio(false);
    remote_task(TaskConnection::Radio, "node", 1);
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail during Radio connection to Logger"});
    EXPECT_EQ(radio.address(), 0) << "a number of letters is address 0";
    EXPECT_FALSE(publics().comm_mode_radio) << "the radio window closed with the run";
}

TEST_F(RemoteStepsTest, ModemRealtimeMailGoesOutOnceTheLineIsDown) {
    sim::SimModem& modem = add_modem();
    const qint64 row = remote_task(TaskConnection::Modem, "5551234");
    set_task(row, "task", QByteArray("Read Realtime and Email"));
    set_task(row, "emailto", QByteArray("ops@example.com"));
    set_option("smtpserve", QByteArray("127.0.0.1:1")); // nobody answers there
    revo_engine();
    ASSERT_EQ(comments().size(), 1);
    EXPECT_TRUE(comments()[0].startsWith("Fail Unable to send mail")) << comments()[0].data();
    EXPECT_EQ(modem.hang_ups(), 1) << "a mail failure does not keep the line busy";
    EXPECT_FALSE(modem.online());

    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    set_option("smtpserve", smtp.address());
    tables().go("task", row);
    ASSERT_TRUE(revo_do_task());
    EXPECT_EQ(comments().last(), "Pass SMTP OK");
    ASSERT_EQ(smtp.mails().size(), 1);
    EXPECT_TRUE(smtp.mails()[0].info["body"].toString().contains("Serial No 0001234"));
    EXPECT_EQ(modem.hang_ups(), 2);
}

} // namespace
} // namespace zelk::test
