// The store's App with a simulated logger on a transport rig: a type 60 logger (serial 1234,
// trip 1, channel 1 Point as two bytes, channel 2 Average and Maximum) behind the serial,
// TCP or USB transport, and the download as the toolbar runs it.
#pragma once

#include "command_fixture.h"
#include "datasets/save.h"
#include "link/command.h"
#include "link/download.h"
#include "link/download_update.h"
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
        Type60Logger::log(logger(), 1, last);
        QByteArray image = Type60Logger::image(last);
        image[2] = char(serial & 0xff);
        image[3] = char((serial >> 8) & 0xff);
        image[4] = char((serial >> 16) & 0xff);
        image[16] = char(trips);
        logger().set_config_image(image);
    }

    // The toolbar's full download: configuration, the range the logger still holds, the
    // blocks, the decode and the trim; then the save.
    bool download_and_save() {
        if (!command(CommandGetConfig, "Downloading Configeration")) return false;
        const qint64 last = s().master().get("totsamples").integer();
        const qint64 first = FirstSampleNumber(last);
        PagesToDownload(first, last);
        if (!downloadgetblocks()) return false;
        if (!ProcessData(first, last)) return false;
        TrimIfLooping();
        return saveas("DefaultFileName");
    }

    bool started = false;

  private:
    RigKind kind_;
    std::unique_ptr<StoreApp> store_;
    std::unique_ptr<TransportRig> rig_;
};

} // namespace zelk::test
