// A test's own App over a temporary data root and a manual clock.
#pragma once

#include "app/app.h"
#include "app/memory_tables.h"
#include "app/publics.h"
#include "platform/clock.h"
#include "recording_display.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

class AppTest : public ::testing::Test {
  protected:
    AppTest()
        : clock_(new ManualClock),
          app_(AppPaths::under(root_.path()), std::unique_ptr<Clock>(clock_)) {
        auto tables = std::make_unique<MemoryTables>();
        tables_ = tables.get();
        app_.set_tables(std::move(tables));
        app_.set_display(&display_);
    }
    ~AppTest() override { QDir::setCurrent(start_folder_); }

    Publics& publics() { return app_.publics; }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    ManualClock* clock_; // owned by the App
    App app_;
    MemoryTables* tables_ = nullptr; // owned by the App
    RecordingDisplay display_;
};

} // namespace zelk::test
