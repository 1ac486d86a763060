// A test's App for the download: a temporary data root, a manual (or real) clock, the shared
// tables of the engine (master / submaster and options from the shipped templates, the shipped
// logtype, blankstru, quanity and units catalogues, a probe catalogue of the test's own), a
// recording display, dialogs that answer from a script, and the link installed. Logger records are
// set up field by field; the dataset table is made by newtable and opened as `active`.
#pragma once

#include "app/app.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "app/tables.h"
#include "logger_model/channel_maps.h"
#include "logger_model/registry_record.h"
#include "platform/clock.h"
#include "platform/dbf/table.h"
#include "recording_display.h"
#include "scripted_dialogs.h"

#include <QByteArrayList>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <utility>

namespace zelk::test {

struct ProbeRow {
    int code;
    const char* firsteq;
    const char* secondeq;
};

class DownloadApp {
  public:
    explicit DownloadApp(bool manual_clock = true)
        : manual_(manual_clock ? new ManualClock : nullptr),
          app_(AppPaths::under(root_.path()),
               manual_ ? std::unique_ptr<Clock>(manual_) : std::make_unique<SystemClock>()) {
        auto tables = std::make_unique<Tables>();
        tables_ = tables.get();
        app_.set_tables(std::move(tables));
        app_.set_display(&display_);
        app_.set_dialogs(&dialogs_);
        const QString program = app_.paths().program_dir;
        const QString system = program + "templates/system/";
        work_ = root_.path() + "/work/";
        QDir().mkpath(work_);
        app_.publics.folder_dbf = work_;
        for (const char* name : {"master", "submaster", "options", "statuslog"})
            empty_copy(system + name + ".dbf", name);
        for (const char* name : {"logtype", "blankstru"})
            EXPECT_TRUE(tables_->open(name, program + name + ".dbf", dbf::OpenMode::ReadOnly))
                << name << " (build the target shipped_tables)";
        for (const char* name : {"quanity", "units"})
            EXPECT_TRUE(tables_->open(name, system + name + ".dbf", dbf::OpenMode::ReadOnly))
                << name << " (build the target shipped_tables)";
        use_probes({});
        dbf::Table& options = *tables_->table("options");
        options.append_blank();
        options.replace("baudrate1", 5);
        options.replace("commport", 1);
        master().append_blank();
        submaster().append_blank();
    }
    ~DownloadApp() {
        app_.transport.reset();
        tables_->close_all();
    }

    App& app() { return app_; }
    Publics& publics() { return app_.publics; }
    Tables& tables() { return *tables_; }
    ManualClock* manual_clock() { return manual_; }
    RecordingDisplay& display() { return display_; }
    ScriptedDialogs& dialogs() { return dialogs_; }
    dbf::Table& master() { return *tables_->table("master"); }
    dbf::Table& submaster() { return *tables_->table("submaster"); }
    dbf::Table* active() { return tables_->table("active"); }
    QString work() const { return work_; }

    // Fields of the current pair; names of channels 16-30 and dualsms go to submaster.
    void set(std::initializer_list<std::pair<const char*, dbf::Value>> fields) {
        for (const auto& [name, value] : fields) {
            dbf::Table& t = master().field_index(name) >= 0 ? master() : submaster();
            ASSERT_TRUE(t.replace(name, value)) << name << ": " << t.error().toStdString();
        }
    }

    // A probe catalogue of the test's own: rows at record number code + 1; probe 0 blank.
    void use_probes(std::initializer_list<ProbeRow> rows) {
        const QString shipped = app_.paths().program_dir + "probes.dbf";
        const QString path = work_ + "probes_test.dbf";
        tables_->close("probes");
        {
            dbf::Table source;
            ASSERT_TRUE(source.open(shipped, dbf::OpenMode::ReadOnly));
            ASSERT_TRUE(source.copy_structure(path));
        }
        ASSERT_TRUE(tables_->open("probes", path));
        dbf::Table& probes = *tables_->table("probes");
        int next = 0;
        for (const ProbeRow& r : rows) {
            for (; next <= r.code; ++next) {
                probes.append_blank();
                probes.replace("idnumber", next);
            }
            probes.replace("firsteq", r.firsteq);
            probes.replace("secondeq", r.secondeq);
        }
        probes.append_blank();
        probes.flush();
    }

    // Creates the record's data table (the columns of the dataset store's table, with the
    // shipped column types) and opens it as `active`.
    void make_active(const QString& name = "Connected Logger") {
        const RegistryRecord record(master(), submaster());
        QList<dbf::FieldDef> fields = {dbf::typed_field("Sample", dbf::FieldType::Integer),
                                       dbf::typed_field("DateTime", dbf::FieldType::DateTime)};
        const std::vector<ReadingColumn> columns = reading_columns(record);
        for (const char* prefix : {"Ch", "Si"})
            for (const ReadingColumn& c : columns) {
                const QByteArray field =
                    prefix + QByteArray::number(c.channel) + reading_suffix(c.reading);
                fields << (prefix[0] == 'C' ? dbf::typed_field(field, dbf::FieldType::Integer)
                                            : dbf::FieldDef{field, dbf::FieldType::Double, 0, 6});
            }
        tables_->close("active");
        const QString path = work_ + name + ".dbf";
        {
            dbf::Table table;
            ASSERT_TRUE(table.create(path, fields)) << table.error().toStdString();
        }
        ASSERT_TRUE(tables_->open("active", path));
    }

    // Values of one field of every visible row of `active`.
    std::vector<double> column(const char* field) {
        dbf::Table* t = active();
        if (!t) return {};
        const int index = t->field_index(field);
        EXPECT_GE(index, 0) << field;
        return t->column_numbers(index);
    }

  private:
    void empty_copy(const QString& template_path, const char* alias) {
        dbf::Table shipped;
        ASSERT_TRUE(shipped.open(template_path, dbf::OpenMode::ReadOnly))
            << template_path.toStdString() << " (build the target shipped_tables)";
        const QString path = work_ + alias + ".dbf";
        ASSERT_TRUE(shipped.copy_structure(path));
        ASSERT_TRUE(tables_->open(alias, path));
    }

    QTemporaryDir root_;
    ManualClock* manual_; // owned by the App
    App app_;
    Tables* tables_ = nullptr;
    RecordingDisplay display_;
    ScriptedDialogs dialogs_;
    QString work_;
};

// Mode bytes, probe codes and other byte-string fields from values.
inline QByteArray bytes_of(std::initializer_list<int> values, int width = 15) {
    QByteArray out(width, '\0');
    int i = 0;
    for (int v : values)
        out[i++] = char(v);
    return out;
}

} // namespace zelk::test
