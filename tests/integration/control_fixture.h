// The Logger Control window offscreen against the simulated type 60 logger behind the USB
// cable or a serial port (manual clock, 7 March 2024 13:05:08): the logger connected, the window
// opened by the toolbar's Logger Control member, every window closed at the end.
#pragma once

#include "app/openers.h"
#include "app/publics.h"
#include "datasets/connection.h"
#include "download_sim.h"
#include "front/toolbar_actions.h"
#include "logger_fixture.h"
#include "logger_images.h"
#include "setup/logger_control_window.h"
#include "setup/setup_openers_ui.h"
#include "setup/start_logger.h"
#include "test_helpers.h"
#include "window_helpers.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::test {

class ControlFixture : public ::testing::Test {
  protected:
    // The logger behind the USB cable, or behind serial port 1.
    explicit ControlFixture(RigKind rig = RigKind::Usb) : l_(root_.path(), rig) {}
    void SetUp() override {
        ASSERT_TRUE(l_.started);
        s().app().hooks.press_toolbar = [](ToolbarMember m) { return toolbar_press(m); };
        register_setup_openers(openers());
        option("autoctrl", false);
        connect_logger(image());
        s().display.status_texts.clear();
    }
    void TearDown() override {
        close_all_windows();
        QDir::setCurrent(start_folder_);
    }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    sim::SimLogger& logger() { return l_.logger(); }
    ManualClock& clock() { return static_cast<ManualClock&>(s().app().clock()); }
    void option(const char* field, const QVariant& value) {
        s().tables().go("options", 1);
        s().tables().replace("options", field, value);
    }
    // The simulated logger's configuration: a ZN-5 last programmed 1 March 2024 10:00:00,
    // 600 s a sample, channel 1 Point as two bytes and channel 2 Average and Maximum.
    static QByteArray image(int logstatus = 0xC1, qint64 stop = 86400, qint64 totsamples = 250) {
        namespace off = config_offset;
        QByteArray img = Type60Logger::image(totsamples, logstatus);
        put(img, off::kStop, le(stop, 4));
        put(img, off::kLogtime, le(7200, 4));
        put(img, 256 + off::kUser, text("River Gauge 4", 60));
        img[256 + off::kMajor] = char(57); // last started by this program, version 7.2
        img[256 + off::kMinor] = char(2);
        return img;
    }
    void connect_logger(const QByteArray& img) { l_.connect(img, false); }
    // The logger as it is now, read by the window that the toolbar opens.
    ZelkControl* open(const QByteArray& img) {
        logger().set_config_image(img);
        EXPECT_TRUE(toolbar_press(ToolbarMember::Command5));
        return find_zelk_control();
    }
    // The window opened on the Start Logger page.
    StartLoggerPage* start_page(const QByteArray& img) {
        window_ = open(img);
        EXPECT_TRUE(window_);
        if (!window_) return nullptr;
        window_->set_current_page(2);
        return window_->Page2();
    }
    QDateTime now() { return whole_second(clock().now()); }
    void close_window() {
        close_zelk_control();
        settle();
        ASSERT_FALSE(find_zelk_control());
    }
    QByteArrayList status_texts() {
        QByteArrayList out;
        for (const QByteArray& t : s().display.status_texts)
            out << t.trimmed();
        return out;
    }

    ZelkControl* window_ = nullptr;
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore l_;
};

} // namespace zelk::test
