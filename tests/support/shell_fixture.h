// A fresh App over a temporary data root with the shipped tables laid down, and a private
// program folder that links to the built one (so a test may add "custom.txt", marker files or
// a script without touching the build). Message boxes are answered by a script.
#pragma once

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/publics.h"
#include "platform/clock.h"
#include "platform/dbf/table.h"
#include "scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace zelk::test {

class ShellTest : public ::testing::Test {
  protected:
    ShellTest() {
        const QString built = qEnvironmentVariable("ZELK7_PROGRAM_DIR");
        QDir(program_.path()).mkpath(".");
        for (const QFileInfo& entry :
             QDir(built).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            if (entry.fileName().endsWith(".dbf") || entry.fileName() == "templates")
                QFile::link(entry.absoluteFilePath(), program_.path() + "/" + entry.fileName());
        clock_ = new ManualClock;
        app_ = std::make_unique<App>(AppPaths::under(root_.path(), program_.path()),
                                     std::unique_ptr<Clock>(clock_));
        app_->set_dialogs(&dialogs_);
        app_->hooks.end_program = [this] { ++ends_; };
        const InstallResult installed = install_missing_tables();
        EXPECT_TRUE(installed.ok) << installed.error.toStdString();
    }
    ~ShellTest() override {
        app_.reset();
        QDir::setCurrent(start_folder_);
    }

    Publics& publics() { return app_->publics; }
    QString system(const QString& file) const { return app_->publics.folder_system + file; }
    QString dbf_folder(const QString& file) const { return app_->publics.folder_dbf + file; }
    QString program(const QString& file) const { return program_.path() + "/" + file; }

    static void write_file(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray read_file(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Sets a field of the one options record on disk (before start-up opens it).
    void set_option(const char* field, const dbf::Value& value) {
        dbf::Table t;
        ASSERT_TRUE(t.open(system("options.dbf"))) << t.error().toStdString();
        ASSERT_TRUE(t.replace(field, value)) << t.error().toStdString();
        ASSERT_TRUE(t.close());
    }

    // Appends a registry pair on disk; `sync` marks the submaster half.
    void add_dataset(const QByteArray& filename, bool is_dds = false, bool active = false) {
        dbf::Table m, s;
        ASSERT_TRUE(m.open(system("master.dbf")) && s.open(system("submaster.dbf")));
        ASSERT_TRUE(m.append_blank() && s.append_blank());
        m.replace("filename", dbf::Value(filename));
        m.replace("is_dds", dbf::Value(is_dds));
        m.replace("active", dbf::Value(active));
        m.replace("sync", dbf::Value(filename));
        s.replace("sync", dbf::Value(filename));
        ASSERT_TRUE(m.close() && s.close());
    }

    // A small data table in the dbf folder.
    void make_data_table(const QString& file) {
        QDir().mkpath(QFileInfo(dbf_folder(file)).path());
        dbf::Table t;
        ASSERT_TRUE(
            t.create(dbf_folder(file), {dbf::numeric_field("SAMPLE", 8)}, dbf::TableForm::FoxPro2))
            << t.error().toStdString();
        ASSERT_TRUE(t.close());
    }

    // The values of one field over the visible records of a table on disk.
    static QByteArrayList column(const QString& path, const char* field) {
        dbf::Table t;
        QByteArrayList values;
        if (!t.open(path, dbf::OpenMode::ReadOnly)) return {"<" + t.error().toLatin1() + ">"};
        for (t.go_top(); !t.eof(); t.skip())
            values << t.get(field).text();
        return values;
    }

    static qint64 records(const QString& path) {
        dbf::Table t;
        return t.open(path, dbf::OpenMode::ReadOnly) ? t.count() : -1;
    }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    QTemporaryDir program_;
    ManualClock* clock_ = nullptr; // owned by the App
    ScriptedDialogs dialogs_;
    std::unique_ptr<App> app_;
    int ends_ = 0;
};

} // namespace zelk::test
