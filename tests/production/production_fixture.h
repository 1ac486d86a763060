// The production windows over a started store App with a simulated type 60 logger on a
// transport rig (the USB cable on a manual clock unless asked), the production openers
// registered and every window the test left open closed at the end.
#pragma once

#include "app/openers.h"
#include "app/publics.h"
#include "datasets/connection.h"
#include "logger_fixture.h"
#include "production/production_openers_ui.h"
#include "test_helpers.h"
#include "window_helpers.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

namespace zelk::test {

class ProductionTest : public ::testing::Test {
  protected:
    explicit ProductionTest(RigKind kind = RigKind::Usb) : run_(root_.path(), kind) {
        register_production_openers(openers());
    }
    ~ProductionTest() override {
        close_all_windows();
        run_.stop();
        QDir::setCurrent(start_folder_);
    }

    StoreApp& s() { return run_.s(); }
    Publics& publics() { return run_.s().publics(); }
    sim::SimLogger& logger() { return run_.logger(); }
    RecordingDisplay& display() { return run_.s().display; }
    ManualClock* clock() { return dynamic_cast<ManualClock*>(&current_clock()); }

    // The logger of `samples` samples, connected as a connect action leaves it.
    void connect(qint64 samples = 10) {
        run_.logged(samples);
        ConnectionMade();
        ASSERT_TRUE(publics().sys_connected) << publics().errormessage.constData();
    }
    // A fixture of tests/data/production copied into the hex folder under `name`.
    void put_firmware(const QString& name, const char* fixture = "ten_records.hex") {
        const QString to = publics().folder_hex + name;
        QFile::remove(to);
        ASSERT_TRUE(
            QFile::copy(qEnvironmentVariable("ZELK7_TEST_DATA") + "/production/" + fixture, to));
    }
    QByteArrayList box_texts() {
        QByteArrayList texts;
        for (const auto& b : run_.s().display.boxes)
            texts << b.text;
        return texts;
    }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore run_;
};

} // namespace zelk::test
