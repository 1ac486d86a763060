// A connected logger with a remote-module bus: the simulated logger behind a pseudo-terminal on
// the logger's own port (kBusPort, options.commport), the serial transport current over it,
// and the connected logger's record (live) with hasremote set. Modules are put on its bus by
// bus address 0-14; what the logger was asked for the bus is in remote_requests().
#pragma once

#include "app/options_model.h"
#include "app/publics.h"
#include "link/comm_error.h"
#include "remote_fixture.h"

#include <utility>

namespace zelk::test {

class BusTest : public RemoteTest {
  protected:
    static constexpr qint64 kBusPort = 5;
    using Request = sim::SimLogger::RemoteRequest;

    BusTest() {
        logger.set_type(101);
        line_.on_bytes = [this](const QByteArray& bytes) {
            line_.write(logger.feed(bytes));
            if (auto action = std::exchange(while_waiting, nullptr)) action();
        };
        EXPECT_TRUE(line_.open()) << line_.error_text().toStdString();
        clock().add_peer(&line_);
        link_context().settings.set_comm_device_path(kBusPort, line_.slave_path());
        set_option("commport", double(kBusPort));
        comm().close();
        comm().set_port(kBusPort);
        comm().set_settings("19200,n,8,1");
        EXPECT_TRUE(open_comm_port(comm(), 1)) << publics().commmessage.data();
        s().connect_and_download(1, 10);
        set_record(true, true);
    }

    // The current master record's live and hasremote flags.
    void set_record(bool live, bool hasremote) {
        s().master().replace("live", dbf::Value(live));
        s().master().replace("hasremote", dbf::Value(hasremote));
    }
    // A module at `address` with status word `status`.
    sim::SimLogger::RemoteModule& add_module(int address, quint16 status = 0x12) {
        sim::SimLogger::RemoteModule m;
        m.status = status;
        logger.set_remote_module(address, m);
        modules_[address] = m;
        return modules_[address];
    }
    // Puts back a module changed through add_module's reference.
    void update_module(int address) { logger.set_remote_module(address, modules_[address]); }

    const QList<Request>& remote_requests() const { return logger.remote_requests(); }
    qsizetype requests_seen() const { return logger.remote_requests().size(); }
    QList<Request> requests_since(qsizetype from) const {
        return logger.remote_requests().mid(from);
    }
    QByteArray last_box() {
        return display().boxes.empty() ? QByteArray() : display().boxes.back().text;
    }
    MessageIcon last_icon() {
        return display().boxes.empty() ? MessageIcon::None : display().boxes.back().icon;
    }

    // Run once, as an event, when the logger next hears something (the program waits then).
    std::function<void()> while_waiting;

  private:
    sim::PtyPeer line_;
    std::map<int, sim::SimLogger::RemoteModule> modules_;
};

} // namespace zelk::test
