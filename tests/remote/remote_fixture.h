// A test's program for remote communications: the dataset store started over a temporary data
// root, on a PeerClock, with simulated devices on pseudo-terminals mapped to serial ports
// (port 1, the logger's own port of the options, is a line with nothing on it). A simulated
// modem or radio module carries the simulated logger (a type 60 logger, serial 1234, trip 1)
// behind it; the modem's lines reach the port control through its modem-lines seam.
#pragma once

#include "app/publics.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/transport_switch.h"
#include "logger_images.h"
#include "peer_clock.h"
#include "sim_modem.h"
#include "sim_radio.h"
#include "store_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace zelk::test {

// The simulated modem's lines while `comm` is open on the modem's port.
class SimModemLines final : public ModemLines {
  public:
    SimModemLines(sim::SimModem& modem, const CommPort& comm, qint64 port)
        : modem_(modem), comm_(comm), port_(port) {}
    void set_dtr(bool on) override {
        if (comm_.port() == port_) modem_.set_dtr(on);
    }
    bool dsr() override { return comm_.port() == port_; }
    bool carrier_detect() override { return comm_.port() == port_ && modem_.carrier(); }

  private:
    sim::SimModem& modem_;
    const CommPort& comm_;
    qint64 port_;
};

class RemoteTest : public ::testing::Test {
  protected:
    static constexpr qint64 kDirectPort = 1;
    static constexpr qint64 kModemPort = 2;

    RemoteTest() {
        auto clock = std::make_unique<PeerClock>();
        clock_ = clock.get();
        store_ = std::make_unique<StoreApp>(root_.path(), std::move(clock));
        logger.set_clock(now());
        logger.set_parameter_timeout_ms(800);
        logger.set_page(2, cal_page("Air Temp"));
        Type60Logger::log(logger, 1, 700); // eleven pages of samples
        EXPECT_TRUE(direct_.open()) << direct_.error_text().toStdString();
        clock_->add_peer(&direct_);
        for (qint64 n = 1; n <= 8; ++n) // ports without a device
            link_context().settings.set_comm_device_path(n,
                                                         "/nonexistent/tty" + QString::number(n));
        link_context().settings.set_comm_device_path(kDirectPort, direct_.slave_path());
        use_transport(TransportKind::Serial);
    }
    ~RemoteTest() override {
        link_context().comm().set_modem_lines(nullptr);
        link_context().comm().close();
        store_.reset();
        QDir::setCurrent(start_folder_);
    }

    std::function<qint64()> now() const {
        return [c = clock_] { return c->elapsed_ms(); };
    }
    sim::SimModem::Scheduler scheduler() const {
        return [c = clock_](qint64 delay, std::function<void()> action) {
            c->schedule(delay, std::move(action));
        };
    }

    // A modem on `port`, with the logger behind it when `with_logger`; its lines are the port
    // control's while the control is on that port (one modem's lines at a time).
    sim::SimModem& add_modem(qint64 port = kModemPort, bool with_logger = true) {
        auto modem =
            std::make_unique<sim::SimModem>(with_logger ? &logger : nullptr, now(), scheduler());
        EXPECT_TRUE(modem->open()) << modem->pty().error_text().toStdString();
        clock_->add_peer(&modem->pty());
        link_context().settings.set_comm_device_path(port, modem->slave_path());
        CommPort& comm = link_context().comm();
        comm.set_modem_lines(std::make_shared<SimModemLines>(*modem, comm, port));
        sim::SimModem& m = *modem;
        modems_[port] = std::move(modem);
        return m;
    }
    // A radio module on `port`, with the logger behind it when `with_logger`.
    sim::SimRadio& add_radio(const QByteArray& guard_prefix, qint64 port = kModemPort,
                             bool with_logger = true) {
        radio_ = std::make_unique<sim::SimRadio>(with_logger ? &logger : nullptr, guard_prefix,
                                                 now(), scheduler());
        EXPECT_TRUE(radio_->open()) << radio_->pty().error_text().toStdString();
        clock_->add_peer(&radio_->pty());
        link_context().settings.set_comm_device_path(port, radio_->slave_path());
        return *radio_;
    }

    StoreApp& s() { return *store_; }
    Publics& publics() { return store_->publics(); }
    RecordingDisplay& display() { return store_->display; }
    PeerClock& clock() { return *clock_; }
    CommPort& comm() { return link_context().comm(); }
    // The status-bar texts without the link status in front of them.
    QByteArrayList messages() const {
        QByteArrayList out;
        for (const QByteArray& t : store_->display.status_texts) {
            const qsizetype gap = t.indexOf("  ", 2);
            out << (t.startsWith("  ") && gap >= 0 ? t.mid(gap + 2) : t);
        }
        return out;
    }
    QByteArrayList box_texts() const {
        QByteArrayList out;
        for (const auto& b : store_->display.boxes)
            out << b.text;
        return out;
    }

    sim::SimLogger logger{60};

  private:
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    PeerClock* clock_ = nullptr; // owned by the App
    std::unique_ptr<StoreApp> store_;
    sim::PtyPeer direct_;
    std::map<qint64, std::unique_ptr<sim::SimModem>> modems_;
    std::unique_ptr<sim::SimRadio> radio_;
};

} // namespace zelk::test
