// A started App for the shell's front end: a temporary data root with the shipped tables laid
// down and opened as at start (zelk_set, zelk_public, zelk_use), the link and the shell's logic
// installed, message boxes recorded, and every serial port number mapped to a path that does
// not exist unless a test maps it to a simulated logger. A manual clock by default; the tests
// that talk to a pseudo-terminal take the system clock.
#pragma once

#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "datasets/datasets_openers.h"
#include "front/install_all.h"
#include "front/toolbar_actions.h"
#include "link/link_context.h"
#include "platform/clock.h"
#include "platform/dbf/table.h"
#include "recording_display.h"
#include "shell_fixture.h"
#include "store_wiring.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

class FrontTest : public ::testing::Test {
  protected:
    explicit FrontTest(bool real_clock = false) {
        const QString built = qEnvironmentVariable("ZELK7_PROGRAM_DIR");
        for (const QFileInfo& entry :
             QDir(built).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            if (entry.fileName().endsWith(".dbf") || entry.fileName() == "templates" ||
                entry.fileName() == "help")
                QFile::link(entry.absoluteFilePath(), program_.path() + "/" + entry.fileName());
        if (!real_clock) clock_ = new ManualClock;
        app_ = std::make_unique<App>(AppPaths::under(root_.path(), program_.path() + "/"),
                                     real_clock ? std::unique_ptr<Clock>(new SystemClock)
                                                : std::unique_ptr<Clock>(clock_));
        app_->set_dialogs(&dialogs_);
        app_->set_display(&display_);
        app_->hooks.end_program = [] {};
        const InstallResult installed = install_missing_tables();
        EXPECT_TRUE(installed.ok) << installed.error.toStdString();
        {
            // Not the first start after an update: no .last restore, no pause.
            dbf::Table options;
            EXPECT_TRUE(options.open(get_zelk_system_folder_path() + "options.dbf"));
            options.replace("new", dbf::Value(false));
            EXPECT_TRUE(options.close());
        }
        zelk_set();
        zelk_public();
        EXPECT_TRUE(zelk_use());
        wire_store(*app_);
        app_->hooks.press_toolbar = [](ToolbarMember m) { return toolbar_press(m); };
        register_datasets_openers(openers());
        link_context().hooks.beep = [] {};
        link_context().settings.set_comm_default_pattern("/nonexistent/zelk-tty%1");
        // The Empty placeholder is not flagged after a first start; tests start from a clean
        // registry of their own.
        EXPECT_TRUE(tables().go_registry(1));
    }
    ~FrontTest() override {
        app_->transport.reset();
        app_.reset();
        QDir::setCurrent(start_folder_);
    }

    App& app() { return *app_; }
    Publics& publics() { return app_->publics; }
    Tables& tables() { return *shared_tables(); }
    dbf::Table& master() { return *tables().table("master"); }

    // Sets a field of the options record.
    void option(const char* field, const QVariant& value) {
        ASSERT_TRUE(tables().replace("options", field, value)) << field;
    }
    QVariant option(const char* field) { return tables().field("options", field); }

    // Replaces the registry by pairs of these names (with a small data table each); the
    // flags are set on the records named.
    void registry(const QByteArrayList& names, const QByteArray& active = {},
                  const QByteArray& live = {}) {
        Tables& t = tables();
        t.remove_registry_if([](const dbf::Table&) { return true; });
        for (const QByteArray& name : names) {
            ASSERT_TRUE(t.append_registry());
            master().replace("filename", dbf::Value(name));
            master().replace("active", dbf::Value(name == active));
            master().replace("live", dbf::Value(name == live));
            master().replace("sync", dbf::Value(name));
            t.table("submaster")->replace("sync", dbf::Value(name));
            data_table(name);
        }
        master().flush();
        t.table("submaster")->flush();
        toolbar_update();
    }
    // A data table of `rows` rows in the dbf folder.
    void data_table(const QByteArray& name, int rows = 0) {
        if (name.isEmpty() || name == "Empty") return;
        dbf::Table t;
        const QString path = publics().folder_dbf + QString::fromLatin1(name) + ".dbf";
        ASSERT_TRUE(t.create(path, {dbf::numeric_field("SAMPLE", 8)}, dbf::TableForm::FoxPro2))
            << t.error().toStdString();
        for (int r = 1; r <= rows; ++r) {
            t.append_blank();
            t.replace("SAMPLE", dbf::Value(r));
        }
        ASSERT_TRUE(t.close());
    }
    QByteArrayList registry_names() {
        QByteArrayList names;
        for (qint64 r = 1; r <= master().reccount(); ++r) {
            master().go(r);
            if (!master().deleted()) names << master().get("filename").text().trimmed();
        }
        return names;
    }
    QByteArrayList box_titles() const {
        QByteArrayList titles;
        for (const auto& b : display_.boxes)
            titles << b.title;
        return titles;
    }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    QTemporaryDir program_;
    ManualClock* clock_ = nullptr; // owned by the App when used
    ScriptedDialogs dialogs_;
    RecordingDisplay display_;
    std::unique_ptr<App> app_;
};

// A registered entry that records its calls.
struct EntryLog {
    QStringList calls;
    Openers::Run record(const QString& name, QVariant result = {}) {
        return [this, name, result](const QVariantList& args) {
            QStringList parts;
            for (const QVariant& a : args)
                parts << a.toString();
            calls << (parts.isEmpty() ? name : name + "(" + parts.join(",") + ")");
            return result;
        };
    }
};

} // namespace zelk::test
