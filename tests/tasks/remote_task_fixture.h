// Tasks over the simulated modem and radio module on pseudo-terminals, with the simulated
// logger behind them (port 2 carries the device; the others have none).
#pragma once

#include "link/comm_port.h"
#include "remote/radio_programmer.h"
#include "sim_modem.h"
#include "sim_radio.h"
#include "task_fixture.h"
#include "tasks/connection_steps.h"

#include <gtest/gtest.h>

namespace zelk::test {

// The device path, the task's port number and the modem lines must all use this one port, or the
// task would open a path that does not exist.
constexpr qint64 kRemotePort = 2;

// The simulated modem's lines while `comm` is open on its port.
class ModemLinesOnPort final : public ModemLines {
  public:
    // Both references are kept, so the modem and the port must outlive this object. The lines are
    // supplied here because a pseudo-terminal has none of its own.
    ModemLinesOnPort(sim::SimModem& modem, const CommPort& comm) : modem_(modem), comm_(comm) {}
    void set_dtr(bool on) override {
        if (comm_.port() == kRemotePort) modem_.set_dtr(on);
    }
    bool dsr() override { return comm_.port() == kRemotePort; }
    // Carrier needs an open port and a call that is up, whereas DSR above follows the open port
    // alone.
    bool carrier_detect() override { return comm_.port() == kRemotePort && modem_.carrier(); }

  private:
    sim::SimModem& modem_;
    const CommPort& comm_;
};

class RemoteTaskTest : public TaskTest {
  protected:
    RemoteTaskTest() {
        Type60Logger::log(logger, 1, 300);
        // Every port first points to a path that does not exist, so no test can open a real serial
        // device. add_modem and add_radio then replace the path of port 2.
        for (qint64 n = 1; n <= 8; ++n)
            link_context().settings.set_comm_device_path(n,
                                                         "/nonexistent/tty" + QString::number(n));
        // No step returns early, so the disconnect step is reached even when the connect step
        // failed, and a dialled call can still be ended.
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
    // This body runs before modem_ and radio_ are destroyed. The lines object refers to the modem,
    // so it is taken off the port while the modem still exists.
    ~RemoteTaskTest() override {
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
    // The clock keeps both callbacks with a reference to this peer. A second add_modem or
    // add_radio of the same sort in one test would destroy the peer they refer to.
    void watch_pty(sim::PtyPeer& pty) {
        clock().add_activity([&pty] { return pty.moved(); });
        clock().add_busy([&pty] { return !pty.quiet(); });
    }
    // Without a logger the modem still takes the call, but nothing behind it answers. The slave
    // path is read only after open() has made the terminal.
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
    // The radio takes over the same port as the modem, so a test uses one or the other. It needs
    // no modem lines.
    sim::SimRadio& add_radio(bool with_logger = true) {
        radio_ = std::make_unique<sim::SimRadio>(with_logger ? &logger : nullptr,
                                                 radio_guard_prefix(), now(), scheduler());
        EXPECT_TRUE(radio_->open());
        watch_pty(radio_->pty());
        link_context().settings.set_comm_device_path(kRemotePort, radio_->slave_path());
        return *radio_;
    }
    // The returned row lets a test go back to the task and run it again, or give it another kind
    // through its "task" field.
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

} // namespace zelk::test
