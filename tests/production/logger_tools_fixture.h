// The production tools' logic over a started store App with a simulated type 60 logger on the
// USB cable (manual clock), without windows: the page dump, the inspectors, the clone and the
// buffer viewers.
#pragma once

#include "app/publics.h"
#include "datasets/connection.h"
#include "logger_fixture.h"
#include "test_helpers.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::test {

class LoggerToolsTest : public ::testing::Test {
  protected:
    LoggerToolsTest() : run_(root_.path(), RigKind::Usb) {}
    ~LoggerToolsTest() override {
        run_.stop();
        QDir::setCurrent(start_folder_);
    }

    StoreApp& s() { return run_.s(); }
    Publics& publics() { return run_.s().publics(); }
    sim::SimLogger& logger() { return run_.logger(); }
    RecordingDisplay& display() { return run_.s().display; }

    void connect(qint64 samples = 10) {
        run_.logged(samples);
        ConnectionMade();
        ASSERT_TRUE(publics().sys_connected) << publics().errormessage.constData();
    }
    QByteArrayList box_texts() {
        QByteArrayList texts;
        for (const auto& b : display().boxes)
            texts << b.text;
        return texts;
    }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore run_;
};

} // namespace zelk::test
