// The program as the readers of logger replies and packed files meet it, for fuzz targets: one
// App per process over a temporary data root, started as the program starts (shipped tables
// laid down, settings and registry opened, the link, the shell's logic and the store
// installed), on a manual clock so that every wait ends at once, and a transport that plays
// back replies the target gives it.
#pragma once

#include "datasets/connection.h"
#include "datasets/registry.h"
#include "link/link_context.h"
#include "link/serial_transport.h"
#include "logger_model/catalogues.h"
#include "platform/clock.h"
#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

namespace zelk::fuzz {

// Answers every ping; each command ping after the two link pings ("X", "P") brings the next
// reply, which then waits to be read. Nothing sent is looked at.
class ScriptedTransport final : public SerialTransport {
  public:
    std::deque<QByteArray> replies;

    void PutSerialChar(const QByteArray&) override {}
    void PutSerialByte(int) override {}
    void PutSerialStr(const QByteArray&) override {}
    QByteArray GetSerialChar() override {
        if (waiting_.isEmpty()) return {};
        const QByteArray c = waiting_.left(1);
        waiting_.remove(0, 1);
        return c;
    }
    QByteArray GetSerialStr() override {
        const QByteArray all = waiting_.left(kMaxReplyBytes);
        waiting_.remove(0, all.size());
        return all;
    }
    qint64 inbuffercount() override { return waiting_.size(); }
    void ClearSerialBuff() override { waiting_.clear(); }
    bool portopen() override { return true; }
    bool testDTR_DSR() override { return true; }
    bool Pinglogger(char letter) override { return Pinglogger1(letter); }
    bool Pinglogger1(char letter) override {
        if (letter != 'X' && letter != 'P' && !replies.empty()) {
            waiting_ += replies.front();
            replies.pop_front();
        }
        return true;
    }

  private:
    QByteArray waiting_;
};

class FuzzApp {
  public:
    FuzzApp() : root_(scratch_folder()) {
        // The shipped tables of this build, unless the caller points elsewhere.
        if (qEnvironmentVariableIsEmpty("ZELK7_PROGRAM_DIR"))
            qputenv("ZELK7_PROGRAM_DIR", ZELK_FUZZ_PROGRAM_DIR);
        if (!root_.isValid()) die("no temporary folder");
        clock_ = new ManualClock(QDateTime(QDate(2024, 3, 7), QTime(13, 5, 8)));
        app_ = std::make_unique<App>(AppPaths::under(root_.path()), std::unique_ptr<Clock>(clock_));
        app_->hooks.end_program = [] {};
        set_folder_paths(app_->publics);
        const InstallResult installed = install_missing_tables();
        if (!installed.ok) die(installed.error.toLocal8Bit().constData());
        zelk_set();
        zelk_public();
        if (!zelk_use()) die(app_->publics.errormessage.constData());
        // The link reaches the store as install_all wires it.
        LinkHooks& link = link_context().hooks;
        link.ConnectionMade = [this] {
            ConnectionMade();
            return app_->publics.sys_connected;
        };
        link.ConnectionLost = [] { ConnectionLost(); };
        app_->publics.delaybeforecharsend = 0;
        transport_ = std::make_shared<ScriptedTransport>();
        app_->transport = transport_;
        app_->transport_kind = TransportKind::Serial;
    }
    ~FuzzApp() {
        app_->transport.reset();
        if (Tables* t = shared_tables()) t->close_all();
        app_.reset();
    }

    App& app() { return *app_; }
    Publics& publics() { return app_->publics; }
    Tables& tables() { return *shared_tables(); }
    dbf::Table& table(const char* alias) { return *tables().table(alias); }
    Catalogues catalogues() {
        return {table("logtype"), table("probes"), table("quanity"), table("units")};
    }
    ScriptedTransport& transport() { return *transport_; }

    // The registry holding one blank pair, current, flagged live and active: the record a
    // freshly connected logger's replies are decoded into.
    RegistryRecord blank_logger_record() {
        dbf::Table& m = table("master");
        dbf::Table& s = table("submaster");
        tables().close("active");
        if (!m.zap() || !s.zap() || !m.append_blank() || !s.append_blank()) die("registry");
        m.replace("filename", dbf::Value(QByteArray(kConnectedLogger)));
        m.replace("live", dbf::Value(true));
        m.replace("active", dbf::Value(true));
        publics().errormessage.clear();
        transport_->replies.clear();
        transport_->ClearSerialBuff();
        return RegistryRecord(m, s);
    }

    [[noreturn]] static void die(const char* why) {
        std::fprintf(stderr, "fuzz set-up failed: %s\n", why);
        std::abort();
    }

  private:
    // In memory where the machine offers it: the table writes flush to disk on every run.
    static QString scratch_folder() {
        const QString shm = QStringLiteral("/dev/shm");
        return (QDir(shm).exists() ? shm : QDir::tempPath()) + QStringLiteral("/zelk7_fuzz_XXXXXX");
    }

    QTemporaryDir root_;
    ManualClock* clock_ = nullptr; // owned by the App
    std::unique_ptr<App> app_;
    std::shared_ptr<ScriptedTransport> transport_;
};

// The one App of the process, made on first use.
inline FuzzApp& fuzz_app() {
    static FuzzApp instance;
    return instance;
}

} // namespace zelk::fuzz
