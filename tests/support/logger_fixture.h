// The store's App with a simulated logger on a transport rig: a type 60 logger (serial 1234,
// trip 1, channel 1 Point as two bytes, channel 2 Average and Maximum) behind the serial,
// TCP or USB transport, and the download as the toolbar runs it.
#pragma once

#include "command_fixture.h"
#include "datasets/connection.h"
#include "datasets/logger_download.h"
#include "datasets/save.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/command.h"
#include "link/download.h"
#include "link/download_update.h"
#include "link/link_context.h"
#include "link/read_commands.h"
#include "store_fixture.h"
#include "transport_rigs.h"

#include <gtest/gtest.h>

namespace zelk::test {

class LoggerStore {
  public:
    LoggerStore(const QString& root, RigKind kind) : kind_(kind) { start(root); }
    ~LoggerStore() { stop(); }

    void start(const QString& root) {
        store_ = std::make_unique<StoreApp>(root, clock_for(kind_));
        rig_ = make_rig(kind_);
        rig_->logger.set_clock([] { return current_clock().elapsed_ms(); });
        rig_->logger.set_parameter_timeout_ms(800);
        rig_->logger.set_page(2, cal_page("Air Temp"));
        std::string why;
        started = rig_->start(why);
        EXPECT_TRUE(started) << why;
    }
    void stop() {
        rig_.reset();
        store_.reset();
    }

    StoreApp& s() { return *store_; }
    sim::SimLogger& logger() { return rig_->logger; }

    // The logger has logged samples 1..last; its serial number and trip as given.
    void logged(qint64 last, qint64 serial = 1234, int trips = 1) {
        log_samples(logger(), last, serial, trips);
    }
    static void log_samples(sim::SimLogger& logger, qint64 last, qint64 serial = 1234,
                            int trips = 1) {
        Type60Logger::log(logger, 1, last);
        QByteArray image = Type60Logger::image(last);
        image[2] = char(serial & 0xff);
        image[3] = char((serial >> 8) & 0xff);
        image[4] = char((serial >> 16) & 0xff);
        image[16] = char(trips);
        logger.set_config_image(image);
    }

    // The logger connected as the program connects it, `image` its configuration when given;
    // `fresh` forgets the wire log, boxes and status lines of the connection, so that a test
    // sees only what follows it.
    void connect(const QByteArray& image = {}, bool fresh = true) {
        if (!image.isEmpty()) logger().set_config_image(image);
        ConnectionMade();
        ASSERT_TRUE(s().publics().sys_connected) << s().publics().errormessage.data();
        if (!fresh) return;
        logger().clear_wire_log();
        s().display.boxes.clear();
        s().display.status_texts.clear();
    }

    // The full download of the connected logger, whole; then the save.
    bool download_and_save() { return download_logger().complete() && saveas("DefaultFileName"); }

    bool started = false;

  private:
    RigKind kind_;
    std::unique_ptr<StoreApp> store_;
    std::unique_ptr<TransportRig> rig_;
};

// Another logger, on a pseudo-terminal mapped to serial port `port`: where the serial port is
// moved while a logger is connected, this one answers.
class PortLogger {
  public:
    explicit PortLogger(int port) {
        logger.set_clock([] { return current_clock().elapsed_ms(); });
        logger.set_parameter_timeout_ms(800);
        logger.set_page(2, cal_page("Water Temp"));
        started = pty_.open();
        EXPECT_TRUE(started) << pty_.error_text().toStdString();
        link_context().settings.set_comm_device_path(port, pty_.slave_path());
    }
    sim::SimLogger logger{60};
    bool started = false;

  private:
    sim::SimPty pty_{logger};
};

// The serial port closed and opened on `port`, the connected logger's record left as it is.
inline bool move_serial_port(int port) {
    CommPort& comm = link_context().comm();
    comm.close();
    comm.set_port(port);
    return open_comm_port(comm, 1);
}

} // namespace zelk::test
