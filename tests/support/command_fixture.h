// A test's App for the logger commands: real DBF tables (options, statuslog, the registry pair,
// the factory pair and the shipped catalogues) in a temporary folder, a recording display, the
// link installed, and one transport rig over a simulated logger.
//
// Clocks: the USB rig answers at once, so it runs on a ManualClock and every time-out passes
// instantly. The pseudo-terminal and TCP rigs answer through the event loop in real time, so
// they run on a ScaledClock, on which program time runs ten times faster than real time and
// a wait for what does not come ends soon.
#pragma once

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "link/link_context.h"
#include "platform/clock.h"
#include "platform/dbf/table.h"
#include "recording_display.h"
#include "transport_rigs.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

// Program time runs `factor` times faster than real time; waits block in the event loop for
// the real share of their time, in short slices, so bytes arriving wake them. Once nothing but
// its own wake-up has come for kQuietJumpMs of real time, a wait is taken to be waiting for
// nothing and its time passes at once, so a time-out costs little real time.
class ScaledClock final : public Clock {
  public:
    static constexpr qint64 kQuietJumpMs = 50;

    explicit ScaledClock(int factor = 10) : factor_(factor) { timer_.start(); }
    qint64 elapsed_ms() const override {
        return timer_.nsecsElapsed() * factor_ / 1000000 + jumped_ms_;
    }
    QDateTime now() const override { return start_.addMSecs(elapsed_ms()); }
    void idle(qint64 ms) override {
        if (ms <= 0) return;
        if (quiet_real_ms_ >= kQuietJumpMs) {
            jumped_ms_ += ms;
            quiet_real_ms_ = 0;
            return;
        }
        const int slice = int(std::clamp<qint64>(ms / factor_, 1, 2));
        bool woke = false;
        QTimer wake;
        wake.setSingleShot(true);
        QObject::connect(&wake, &QTimer::timeout, [&woke] { woke = true; });
        QElapsedTimer spent;
        spent.start();
        wake.start(slice);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        quiet_real_ms_ = woke ? quiet_real_ms_ + std::max<qint64>(spent.elapsed(), slice) : 0;
    }

  private:
    int factor_;
    QElapsedTimer timer_;
    qint64 jumped_ms_ = 0;
    qint64 quiet_real_ms_ = 0;
    QDateTime start_ = QDateTime(QDate(2024, 3, 7), QTime(13, 5, 8));
};

inline std::unique_ptr<Clock> clock_for(RigKind kind) {
    if (kind == RigKind::Usb)
        return std::make_unique<ManualClock>(QDateTime(QDate(2024, 3, 7), QTime(13, 5, 8)));
    return std::make_unique<ScaledClock>();
}

class CommandApp {
  public:
    explicit CommandApp(RigKind kind)
        : app_(AppPaths::under(root_.path()), clock_for(kind)), rig_(make_rig(kind)) {
        auto tables = std::make_unique<Tables>();
        tables_ = tables.get();
        const QString program = app_.paths().program_dir;
        const QString system = program + "templates/system/";
        for (const char* alias : {"options", "statuslog", "master", "submaster", "freset",
                                  "subfreset", "quanity", "units"})
            open_copy(system + alias + ".dbf", alias,
                      alias != QByteArray("quanity") && alias != QByteArray("units"));
        for (const char* alias : {"logtype", "probes"})
            EXPECT_TRUE(tables_->open(alias, program + alias + ".dbf", dbf::OpenMode::ReadOnly))
                << alias << " (build the target shipped_tables)";
        tables_->set_relation("master", "submaster");
        tables_->set_relation("freset", "subfreset");
        app_.set_tables(std::move(tables));
        tables_->append_blank("options");
        tables_->replace("options", "baudrate1", 5.0);
        tables_->replace("options", "commport", 1.0);
        app_.set_display(&display_);
        app_.publics.delaybeforecharsend = 0;
        EXPECT_TRUE(tables_->append_registry());
        tables_->replace("master", "filename", QByteArray("Temp"));

        // The logger measures its request time-out on program time.
        rig_->logger.set_clock([] { return current_clock().elapsed_ms(); });
        rig_->logger.set_parameter_timeout_ms(800);
        std::string why;
        started_ = rig_->start(why);
        EXPECT_TRUE(started_) << why;
    }
    ~CommandApp() {
        rig_.reset();
        app_.transport.reset();
        app_.set_display(nullptr);
    }

    App& app() { return app_; }
    Publics& publics() { return app_.publics; }
    Tables& tables() { return *tables_; }
    dbf::Table& table(const char* alias) { return *tables_->table(alias); }
    sim::SimLogger& logger() { return rig_->logger; }
    TransportRig& rig() { return *rig_; }
    RecordingDisplay& display() { return display_; }
    bool started() const { return started_; }

    // Status texts as message_display wrote them, without the link status in front.
    QByteArrayList messages() const {
        QByteArrayList out;
        const QByteArray head = "  " + app_.publics.sys_status + "  ";
        for (const QByteArray& s : display_.status_texts)
            out << (s.startsWith(head) ? s.mid(head.size()) : s);
        return out;
    }
    QByteArrayList statuslog() {
        QByteArrayList lines;
        dbf::Table& log = table("statuslog");
        for (qint64 r = 1; r <= log.reccount(); ++r) {
            log.go(r);
            lines << log.get("message").text();
        }
        return lines;
    }

  private:
    void open_copy(const QString& template_path, const char* alias, bool empty) {
        dbf::Table shipped;
        ASSERT_TRUE(shipped.open(template_path, dbf::OpenMode::ReadOnly))
            << template_path.toStdString() << " (build the target shipped_tables)";
        const QString path = work_.path() + "/" + alias + ".dbf";
        if (empty)
            ASSERT_TRUE(shipped.copy_structure(path));
        else
            ASSERT_TRUE(shipped.copy_to(path));
        ASSERT_TRUE(tables_->open(alias, path));
    }

    QTemporaryDir root_;
    QTemporaryDir work_;
    App app_;
    Tables* tables_ = nullptr;
    RecordingDisplay display_;
    std::unique_ptr<TransportRig> rig_;
    bool started_ = false;
};

} // namespace zelk::test
