// A test's own App for the link: a temporary data root, a manual or a real clock, in-memory
// tables with an options record and the statuslog table, a recording display, and the link
// installed. Real-time waits for a peer's bytes use pump_until, whatever the App's clock.
#pragma once

#include "app/app.h"
#include "app/memory_tables.h"
#include "app/publics.h"
#include "link/link_context.h"
#include "platform/clock.h"
#include "recording_display.h"
#include "test_helpers.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

namespace zelk::test {

enum class ClockKind { Manual, Real };

class LinkApp {
  public:
    explicit LinkApp(ClockKind kind = ClockKind::Manual)
        : manual_(kind == ClockKind::Manual ? new ManualClock : nullptr),
          app_(AppPaths::under(root_.path()),
               manual_ ? std::unique_ptr<Clock>(manual_) : std::make_unique<SystemClock>()) {
        auto tables = std::make_unique<MemoryTables>();
        tables_ = tables.get();
        tables_->add_record("options", {{"baudrate1", 5.0}, {"commport", 1.0}});
        tables_->open("statuslog");
        app_.set_tables(std::move(tables));
        app_.set_display(&display_);
        link_context().hooks.ConnectionLost = [this] {
            ++connection_lost_calls;
            disconnects_seen << app_.publics.disconnects;
        };
        link_context().hooks.beep = [this] { ++beeps; };
    }
    ~LinkApp() { app_.transport.reset(); }

    App& app() { return app_; }
    Publics& publics() { return app_.publics; }
    MemoryTables& tables() { return *tables_; }
    ManualClock* manual_clock() { return manual_; }
    RecordingDisplay& display() { return display_; }

    void set_option(const char* name, const QVariant& value) {
        tables_->go("options", 1);
        tables_->replace("options", name, value);
    }
    QByteArrayList statuslog() const {
        QByteArrayList lines;
        for (const auto& record : tables_->records("statuslog"))
            lines << record.value("message").toByteArray();
        return lines;
    }

    int connection_lost_calls = 0;
    QList<qint64> disconnects_seen;
    int beeps = 0;

  private:
    QTemporaryDir root_;
    ManualClock* manual_; // owned by the App
    App app_;
    MemoryTables* tables_ = nullptr;
    RecordingDisplay display_;
};

} // namespace zelk::test
