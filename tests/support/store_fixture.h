// A test's App for the dataset store, started as the program starts: a temporary data root
// with the shipped tables laid down, the settings and registry opened by zelk_use, the link,
// the shell's logic and the store installed, a recording display and scripted dialogs. The App
// can be torn down and started again on the same data root, as a second run of the program.
//
// A "download" without a logger: a type 60 logger's configuration and calibration pages are
// decoded into the connected logger's record, its memory pages filled as the simulated logger
// fills them, and the samples decoded into `active` by the download's own decoder.
#pragma once

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "datasets/dataset_hooks.h"
#include "datasets/registry.h"
#include "download_sim.h"
#include "link/memory_model.h"
#include "link/sample_decoding.h"
#include "logger_images.h"
#include "logger_model/calibration_page.h"
#include "logger_model/catalogues.h"
#include "logger_model/config_image.h"
#include "platform/clock.h"
#include "platform/dbf/table.h"
#include "recording_display.h"
#include "scripted_dialogs.h"
#include "store_wiring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace zelk::test {

inline QByteArray read_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Files of a folder, sorted (names only).
inline QStringList files_in(const QString& folder) {
    QStringList list = QDir(folder).entryList(QDir::Files);
    list.sort();
    return list;
}

class StoreApp {
  public:
    explicit StoreApp(const QString& root, std::unique_ptr<Clock> clock = nullptr) {
        if (!clock)
            clock = std::make_unique<ManualClock>(QDateTime(QDate(2024, 3, 7), QTime(13, 5, 8)));
        app_ = std::make_unique<App>(AppPaths::under(root), std::move(clock));
        app_->set_display(&display);
        app_->set_dialogs(&dialogs);
        app_->hooks.end_program = [] {};
        set_folder_paths(app_->publics);
        const InstallResult installed = install_missing_tables();
        EXPECT_TRUE(installed.ok) << installed.error.toStdString();
        zelk_set();
        zelk_public();
        started = zelk_use();
        wire_store(*app_);
        app_->publics.delaybeforecharsend = 0;
        dataset_hooks().choose_file = [this](const FileRequest& r) {
            requests.push_back(r);
            if (chosen.empty()) return QString();
            const QString c = chosen.front();
            chosen.pop_front();
            return c;
        };
    }
    ~StoreApp() {
        app_->transport.reset();
        if (Tables* t = shared_tables()) t->close_all();
        app_.reset();
    }

    App& app() { return *app_; }
    Publics& publics() { return app_->publics; }
    Tables& tables() { return *shared_tables(); }
    dbf::Table& master() { return *tables().table("master"); }
    dbf::Table& submaster() { return *tables().table("submaster"); }
    dbf::Table* active() { return tables().table("active"); }

    QString dbf(const QString& file = {}) const { return app_->publics.folder_dbf + file; }
    QString log(const QString& file = {}) const { return app_->publics.folder_log + file; }
    QString data(const QString& file = {}) const { return app_->publics.folder_data + file; }

    // The registry names in record order.
    QByteArrayList names() {
        QByteArrayList list;
        master().scan([&](const dbf::RecordView& r) {
            list << r.value("filename").text().trimmed();
            return true;
        });
        return list;
    }
    qint64 active_record() { return active_recno(master()); }
    QByteArray active_name() {
        tables().go_registry(active_record());
        return master().get("filename").text().trimmed();
    }

    // The sample numbers and converted values of a data table.
    struct Rows {
        std::vector<qint64> sample;
        std::vector<qint64> msecs;
        std::vector<double> values; // every column from the third, row after row
        friend bool operator==(const Rows&, const Rows&) = default;
    };
    static Rows rows_of(dbf::Table& t) {
        Rows r;
        t.scan([&](const dbf::RecordView& v) {
            r.sample.push_back(v.value(0).integer());
            r.msecs.push_back(v.value(1).msecs());
            for (int f = 2; f < t.field_count(); ++f)
                r.values.push_back(v.number(f));
            return true;
        });
        return r;
    }
    Rows active_rows() { return active() ? rows_of(*active()) : Rows{}; }

    // A connected type 60 logger (serial 1234, trip 1) whose samples first..last were
    // downloaded into "Connected Logger.dbf", as ConnectionMade and a download leave it.
    void connect_and_download(qint64 first, qint64 last, qint64 serial = 1234, int trips = 1) {
        Registry reg = *registry();
        remove_named(reg, {kEmptyName, kConnectedLogger});
        ASSERT_NE(append_pair(reg), 0);
        QByteArray image = Type60Logger::image(last);
        image[2] = char(serial & 0xff);
        image[3] = char((serial >> 8) & 0xff);
        image[4] = char((serial >> 16) & 0xff);
        image[16] = char(trips);
        RegistryRecord record = reg.record();
        Catalogues cat{*tables().table("logtype"), *tables().table("probes"),
                       *tables().table("quanity"), *tables().table("units")};
        QByteArray config = image;
        ASSERT_TRUE(ConvertConfigStringtoMaster(config, record, cat))
            << publics().errormessage.data();
        Publics& p = publics();
        p.configstring = image;
        p.raw_data.assign(kRawDataPages, QByteArray());
        p.raw_data[1] = cal_page("Air Temp");
        ASSERT_TRUE(ConvertRawdata123toMaster(p.raw_data, record, cat)) << p.errormessage.data();
        clear_flags(master(), true);
        master().replace("filename", dbf::Value(QByteArray(kConnectedLogger)));
        master().replace("live", dbf::Value(true));
        master().replace("active", dbf::Value(true));
        ASSERT_TRUE(newtable());
        setactive();
        sim::SimLogger logger(60);
        Type60Logger::log(logger, 1, last);
        PagesToDownload(first, last);
        for (qint64 page : p.adownloadpages)
            p.raw_data[size_t(page - 1)] = logger.page(int(page));
        tables().go_registry(active_record());
        ASSERT_TRUE(ProcessData(first, last)) << p.errormessage.data();
    }

    RecordingDisplay display;
    ScriptedDialogs dialogs;
    std::deque<QString> chosen;        // answers of the file dialogs, in order
    std::vector<FileRequest> requests; // what the file dialogs were asked
    bool started = false;

  private:
    std::unique_ptr<App> app_;
};

// A test with a data root of its own and a running StoreApp over it, which the test may end
// and start again (restart()).
class StoreTest : public ::testing::Test {
  protected:
    StoreTest() { start(); }
    ~StoreTest() override {
        store_.reset();
        QDir::setCurrent(start_folder_);
    }
    void start() { store_ = std::make_unique<StoreApp>(root_.path()); }
    void restart() {
        store_.reset();
        start();
    }
    StoreApp& s() { return *store_; }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    std::unique_ptr<StoreApp> store_;
};

} // namespace zelk::test
