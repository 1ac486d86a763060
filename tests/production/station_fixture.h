// The production stations over a started store App on a PeerClock: the simulated logger on the
// USB transport (a fake cable driver), a program folder of its own holding copies of the
// shipped station tables, a bell that notes its sounds, and a simulated tester box on a
// pseudo-terminal for the tests that start it.
#pragma once

#include "app/openers.h"
#include "app/publics.h"
#include "datasets/connection.h"
#include "fake_bell.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "logger_images.h"
#include "peer_clock.h"
#include "platform/wait.h"
#include "production/batch_station.h"
#include "sim_tester_box.h"
#include "store_fixture.h"
#include "transport_rigs.h"
#include "views/alarm_popup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::test {

class StationTest : public ::testing::Test {
  protected:
    StationTest() {
        auto clock = std::make_unique<PeerClock>();
        clock_ = clock.get();
        store_ = std::make_unique<StoreApp>(root_.path(), std::move(clock));
        rig_ = make_rig(RigKind::Usb);
        rig_->logger.set_clock([] { return current_clock().elapsed_ms(); });
        rig_->logger.set_parameter_timeout_ms(800);
        std::string why;
        EXPECT_TRUE(rig_->start(why)) << why;
        const QString shipped = publics().folder_exe;
        for (const char* t : {"bulkwater", "bulkwater_backup", "bulkhumidity", "humidityarchive",
                              "factorytest", "rtclock_stru", "rtclong_stru"})
            QFile::copy(shipped + t + ".dbf", folder() + t + ".dbf");
        bell_ = std::make_shared<FakeBell>();
        set_alarm_bell(bell_);
    }
    ~StationTest() override {
        pump_events();
        link_context().comm().close();
        rig_.reset();
        store_.reset();
        QDir::setCurrent(start_folder_);
    }

    StoreApp& s() { return *store_; }
    Publics& publics() { return store_->publics(); }
    RecordingDisplay& display() { return store_->display; }
    sim::SimLogger& logger() { return rig_->logger; }
    PeerClock& clock() { return *clock_; }
    QString folder() const { return program_.path() + "/"; }
    FakeBell& bell() { return *bell_; }

    // A logger of `type` with probes on channels 1-5, its serial number and firmware (tenths).
    void plug(int type, qint64 serial, int firmware = 54) {
        QByteArray p0 = page0(type, serial, 60, {1, 2, 3, 4, 5});
        p0[1] = char(firmware);
        logger().clear_faults();
        logger().set_config_image(p0 + page1("Station"));
        logger().set_page(2, cal_page("Water Temp"));
        logger().set_page(3, cal_page("Channel 6"));
    }
    // The real-time readings of channels 1-5.
    void readings(const QList<quint16>& counts) {
        logger().set_realtime_body(sim::SimLogger::realtime_body(1, counts, 0));
    }
    // Unplugged: nothing answers.
    void unplug() { logger().set_global_fault(sim::Misbehaviour::silence()); }

    QByteArrayList box_texts() {
        QByteArrayList texts;
        for (const auto& b : display().boxes)
            texts << b.text;
        return texts;
    }

    // A tester box on serial port `port`.
    void start_tester(qint64 port = 3) {
        ASSERT_TRUE(tester.open()) << tester.pty().error_text().toStdString();
        clock().add_peer(&tester.pty());
        link_context().settings.set_comm_device_path(port, tester.slave_path());
    }

    // Runs `step` every 200 ms of program time while `station`'s pass runs; a pass still
    // running after ten minutes of program time is stopped (a test gone wrong ends).
    void tick_while(BatchStation& station, std::function<void()> step) {
        clock().schedule(200, [this, &station, step] {
            step();
            if (clock().elapsed_ms() > 600'000) station.stop();
            if (station.running()) tick_while(station, step);
        });
    }

    sim::SimTesterBox tester;

  private:
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    QTemporaryDir program_;
    PeerClock* clock_ = nullptr;
    std::unique_ptr<StoreApp> store_;
    std::unique_ptr<TransportRig> rig_;
    std::shared_ptr<FakeBell> bell_;
};

} // namespace zelk::test
