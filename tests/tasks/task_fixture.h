// A test's program for the task engine: a temporary data root with the shipped tables laid
// down and opened as at start, over a program folder of its own whose catalogue `taskdef` has
// one more kind, "Test Recipe", running the recipes test_dir, test_modem, test_rad and
// test_tcp that a test registers. The link and the dataset store are installed, and the clock
// is a NetClock that moves only while the simulated logger (behind a loopback TCP port), the
// local servers and the program wait. No toolbar is pressed unless a test sets the press: the
// whole-program flows in tests/integration press the main window's own.
// copy_of_disk and restart_over play a program killed and started again.
#pragma once

#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "download_sim.h"
#include "link/link_context.h"
#include "logger_images.h"
#include "net_clock.h"
#include "net_peers.h"
#include "platform/dbf/table.h"
#include "recording_display.h"
#include "scripted_dialogs.h"
#include "sim_logger.h"
#include "sim_pty.h"
#include "sim_tcp_server.h"
#include "store_wiring.h"
#include "tasks/net_transfer.h"
#include "tasks/task_engine.h"
#include "tasks/task_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zelk::test {

inline constexpr char kTestKind[] = "Test Recipe";

inline QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct LogRow {
    double task_id = 0;
    QByteArray name, task, comment;
    QDateTime start, end;
};

class TaskTest : public ::testing::Test {
  protected:
    explicit TaskTest(QDateTime start = QDateTime(QDate(2024, 3, 7), QTime(13, 5, 8))) {
        make_program_folder();
        start_program(root_.path(), std::move(start));
        logger.set_clock([] { return current_clock().elapsed_ms(); });
        logger.set_parameter_timeout_ms(800);
        logger.set_page(2, cal_page("Air Temp"));
    }
    ~TaskTest() override {
        links_.clear();
        tcp_logger_.reset();
        pty_logger_.reset();
        stop_program();
        QDir::setCurrent(start_folder_);
    }

    // The data folders as they are on disk now, copied: what a program killed at this moment
    // would leave behind (nothing is closed or flushed for it).
    std::shared_ptr<QTemporaryDir> copy_of_disk() {
        auto copy = std::make_shared<QTemporaryDir>();
        copy_tree(QDir(data_root_), copy->path());
        return copy;
    }
    // A new start of the program over `root` (from copy_of_disk), `later_ms` after now.
    void restart_over(std::shared_ptr<QTemporaryDir> root, qint64 later_ms = 60000) {
        const QDateTime start = clock().now().addMSecs(later_ms);
        links_.clear();
        stop_program();
        restarted_root_ = std::move(root);
        start_program(restarted_root_->path(), start);
    }

    // The toolbar's press of this program and of every restart of it.
    void set_toolbar_press(std::function<bool(ToolbarMember)> press) {
        toolbar_press_ = std::move(press);
        app_->hooks.press_toolbar = toolbar_press_;
    }

    App& app() { return *app_; }
    Publics& publics() { return app_->publics; }
    Tables& tables() { return *shared_tables(); }
    NetClock& clock() { return *clock_; }

    void set_option(const char* name, const QVariant& value) {
        tables().go("options", 1);
        tables().replace("options", name, value);
    }

    // A new task row of the test kind (current afterwards); its record number.
    qint64 add_task(TaskConnection connection, const QByteArray& kind = kTestKind) {
        EXPECT_TRUE(append_new_task(connection, 1));
        tables().replace("task", "task", kind);
        tables().replace("task", "name",
                         QByteArray("Task ") + QByteArray::number(tables().reccount("task")));
        return tables().recno("task");
    }
    void set_task(qint64 recno, const char* field, const QVariant& value) {
        tables().go("task", recno);
        tables().replace("task", field, value);
    }
    QVariant task_field(qint64 recno, const char* field) {
        tables().go("task", recno);
        return tables().field("task", field);
    }

    QList<LogRow> log() {
        QList<LogRow> rows;
        tables().table("task_log")->scan([&](const dbf::RecordView& r) {
            rows.push_back({r.value("task_id").number(), r.value("name").text().trimmed(),
                            r.value("task").text().trimmed(), r.value("comment").text().trimmed(),
                            r.value("start").datetime(), r.value("end").datetime()});
            return true;
        });
        return rows;
    }
    QByteArrayList comments() {
        QByteArrayList out;
        for (const LogRow& r : log())
            out << r.comment;
        return out;
    }

    // The simulated logger (samples 1..last) behind a loopback TCP port.
    quint16 start_tcp_logger(qint64 last) {
        Type60Logger::log(logger, 1, last);
        tcp_logger_ = std::make_unique<sim::SimTcpServer>(logger);
        watch(*tcp_logger_);
        EXPECT_TRUE(tcp_logger_->listen(0)) << tcp_logger_->error_text().toStdString();
        return tcp_logger_->port();
    }
    // The simulated logger (samples 1..last) on a pseudo-terminal mapped to serial port `port`.
    void start_pty_logger(qint64 last, qint64 port = 1) {
        Type60Logger::log(logger, 1, last);
        pty_logger_ = std::make_unique<sim::SimPty>(logger);
        watch(*pty_logger_);
        ASSERT_TRUE(pty_logger_->open()) << pty_logger_->error_text().toStdString();
        link_context().settings.set_comm_device_path(port, pty_logger_->slave_path());
    }
    // The clock waits while the link's bytes are on their way.
    void watch(sim::SimLink& link) {
        links_.push_back(&link);
        QObject::connect(&link, &sim::SimLink::traffic, [this] { ++traffic_; });
    }

    // Writes keys of the delivery settings file ("mail/sender" ...).
    void write_settings(const std::initializer_list<std::pair<const char*, QString>>& values) {
        QSettings ini(get_zelk_system_folder_path() + "tasks.ini", QSettings::IniFormat);
        for (const auto& [key, value] : values)
            ini.setValue(key, value);
    }

    sim::SimLogger logger{60};
    RecordingDisplay display;
    ScriptedDialogs dialogs;

  private:
    void start_program(const QString& root, QDateTime start) {
        data_root_ = root;
        auto clock = std::make_unique<NetClock>(std::move(start));
        clock_ = clock.get();
        clock_->add_activity([] { return net_activity(); });
        clock_->add_busy([] { return net_transfers_under_way() > 0; });
        clock_->add_activity([this] { return traffic_; });
        clock_->add_busy([this] {
            for (const sim::SimLink* l : links_)
                if (l->pending_bytes() > 0) return true;
            return false;
        });
        app_ =
            std::make_unique<App>(AppPaths::under(root, program_.path() + "/"), std::move(clock));
        app_->set_display(&display);
        app_->set_dialogs(&dialogs);
        app_->hooks.end_program = [] {};
        app_->hooks.end_task_run = [] { end_task_run_on_stop(); };
        const InstallResult installed = install_missing_tables();
        EXPECT_TRUE(installed.ok) << installed.error.toStdString();
        {
            dbf::Table options; // not the first start after an update
            EXPECT_TRUE(options.open(get_zelk_system_folder_path() + "options.dbf"));
            options.replace("new", dbf::Value(false));
            EXPECT_TRUE(options.close());
        }
        zelk_set();
        zelk_public();
        EXPECT_TRUE(zelk_use());
        wire_store(*app_);
        app_->hooks.press_toolbar = toolbar_press_;
        link_context().hooks.beep = [] {};
        link_context().hooks.release_usb_control = [] {};
        link_context().hooks.release_tcp_control = [] {};
        link_context().settings.set_comm_default_pattern("/nonexistent/zelk-tty%1");
        app_->publics.delaybeforecharsend = 0;
        tables().go("options", 1);
    }
    void stop_program() {
        if (!app_) return;
        app_->transport.reset();
        if (Tables* t = shared_tables()) t->close_all();
        app_.reset();
    }
    static void copy_tree(const QDir& from, const QString& to) {
        QDir().mkpath(to);
        for (const QFileInfo& entry :
             from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString target = to + "/" + entry.fileName();
            if (entry.isDir())
                copy_tree(QDir(entry.absoluteFilePath()), target);
            else
                QFile::copy(entry.absoluteFilePath(), target);
        }
    }

    void make_program_folder() {
        const QDir built(qEnvironmentVariable("ZELK7_PROGRAM_DIR"));
        for (const QFileInfo& entry :
             built.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString target = program_.path() + "/" + entry.fileName();
            if (entry.fileName() == "taskdef.dbf")
                QFile::copy(entry.absoluteFilePath(), target);
            else if (entry.fileName().endsWith(".dbf") || entry.fileName() == "templates")
                QFile::link(entry.absoluteFilePath(), target);
        }
        QFile::setPermissions(program_.path() + "/taskdef.dbf",
                              QFile::ReadOwner | QFile::WriteOwner);
        dbf::Table taskdef;
        ASSERT_TRUE(taskdef.open(program_.path() + "/taskdef.dbf"));
        ASSERT_TRUE(taskdef.append_blank());
        taskdef.replace("name", dbf::Value(QByteArray(kTestKind)));
        taskdef.replace("do_dir", dbf::Value("test_dir"));
        taskdef.replace("do_modem", dbf::Value("test_modem"));
        taskdef.replace("do_rad", dbf::Value("test_rad"));
        taskdef.replace("do_tcp", dbf::Value("test_tcp"));
        ASSERT_TRUE(taskdef.close());
    }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir program_;
    QTemporaryDir root_;
    QString data_root_;
    std::shared_ptr<QTemporaryDir> restarted_root_;
    NetClock* clock_ = nullptr; // owned by the App
    std::unique_ptr<App> app_;
    std::unique_ptr<sim::SimTcpServer> tcp_logger_;
    std::unique_ptr<sim::SimPty> pty_logger_;
    std::vector<sim::SimLink*> links_;
    qint64 traffic_ = 0;
    std::function<bool(ToolbarMember)> toolbar_press_;
};

} // namespace zelk::test
