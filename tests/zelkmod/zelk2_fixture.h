// The second viewer started over a temporary data root: its tables laid down from the build's
// templates, a recording display and scripted dialogs, and datasets made on demand (a master1,
// master2 and master3 record and a sample table).
#pragma once

#include "app/app.h"
#include "app/tables.h"
#include "logger_model/no_data.h"
#include "platform/clock.h"
#include "platform/dbf/table.h"
#include "recording_display.h"
#include "scripted_dialogs.h"
#include "zelk2_data.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/zelk2_module.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace zelk::test {

class Zelk2Test : public ::testing::Test {
  protected:
    Zelk2Test()
        : clock_(new ManualClock(at(20, 12, 0))),
          app_(AppPaths::under(root_.path()), std::unique_ptr<Clock>(clock_)) {
        app_.set_display(&display_);
        app_.set_dialogs(&dialogs_);
        QString why;
        started_ = start_zelk2(&why);
        EXPECT_TRUE(started_) << why.toStdString();
    }
    ~Zelk2Test() override { QDir::setCurrent(start_folder_); }

    dbf::Table& table(const char* alias) { return *zelk2_table(alias); }
    qint64 add_dataset(const Z2Dataset& d) {
        QString why;
        const qint64 recno = add_zelk2_dataset(d, &why);
        EXPECT_GT(recno, 0) << why.toStdString();
        return recno;
    }
    static void write_samples(const QByteArray& descript, const std::vector<Z2Row>& rows,
                              int columns) {
        QString why;
        EXPECT_TRUE(write_zelk2_samples(descript, rows, columns, &why)) << why.toStdString();
    }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    ManualClock* clock_;
    App app_;
    RecordingDisplay display_;
    ScriptedDialogs dialogs_;
    bool started_ = false;
};

} // namespace zelk::test
