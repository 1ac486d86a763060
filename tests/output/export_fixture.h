// A dataset to export and the outside readers that check the files: one logger dataset of four
// readings (a point and a minimum of one channel, a humidity channel, an on/off input) with a
// negative value and a no-data reading, and tests/data/output/read_exports.py, which reads each
// file with its own program and prints the cells as JSON.
#pragma once

#include "app/publics.h"
#include "datasets/dataset_texts.h"
#include "output/export_actions.h"
#include "output/export_progress.h"
#include "output/export_table.h"
#include "platform/cp1252.h"
#include "platform/sheets/sheet.h"
#include "view_fixture.h"
#include "workbook_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace zelk::test {

inline const std::vector<FixtureChannel> kExportChannels = {
    {1, 9, "Air Temp",
     "\xB0"
     "C",
     2, 1}, // Pnt and Min
    {2, 1, "RH%", "%", 1, 1},
    {3, 1, "Door", "", 0, 62},
};
constexpr int kExportReadings = 4;
constexpr qint64 kExportSamples = 6;

// Reading k of sample s; sample 2's minimum is missing.
inline double export_value(qint64 s, int k) {
    switch (k) {
    case 0:
        return 20.0 + double(s) * 1.25 - (s == 3 ? 40 : 0); // one negative
    case 1:
        return s == 2 ? kNoDataValue : -5.5 * double(s);
    case 2:
        return 40.0 + double(s) * 0.3;
    default:
        return s % 2 ? 1 : 0;
    }
}

class ExportTest : public ViewTest {
  protected:
    ExportTest() { export_state().show_after_ms = 0; }

    void make_export_dataset(qint64 samples = kExportSamples) {
        make_dataset("Export Logger", kExportChannels,
                     fixture_rows(1, samples, kExportReadings, export_value));
    }

    QString out(const QString& name) const { return root_.path() + "/" + name; }

    // Runs a button, answering its save dialog with `path` (empty: Cancel).
    ExportOutcome press(ExportKind kind, const QString& path = {}) {
        s().chosen.clear();
        s().chosen.push_back(path);
        return run_export(kind);
    }

    // The cells of the files as the outside readers see them.
    static QJsonObject read_exports(const QStringList& kind_paths) {
        return read_with("read_exports.py", kind_paths);
    }
    // What a reader script of tests/data/output prints, as JSON.
    static QJsonObject read_with(const QString& script, const QStringList& kind_paths) {
        return run_reader(script, kind_paths);
    }

    static QByteArray program_text(const QDateTime& when) {
        return sheets::datetime_text(wall_msecs(when), program_datetime_style());
    }
};

} // namespace zelk::test

namespace zelk::test {

// A status bar that asks the export under way to stop once it shows a text beginning with
// `at` (the progress of a phase), as the Export window's Cancel button would.
class CancellingDisplay final : public StatusDisplay {
  public:
    explicit CancellingDisplay(QByteArray at) : at_(std::move(at)) {}
    void set_status_text(const QByteArray& text) override {
        texts << text;
        port_held = port_held || app().publics.comm_port_in_use;
        if (text.trimmed().contains(at_)) request_export_cancel();
    }
    void set_status_bar_visible(bool) override {}
    void show_wait_window(const QByteArray&, qint64, qint64) override {}
    void clear_wait_window() override {}
    void start_message_timer() override {}
    void start_timer1() override {}
    void message_box(const QByteArray&, const QByteArray&, MessageIcon) override {}
    QByteArrayList texts;
    bool port_held = false; // comm_port_in_use was set while the progress showed

  private:
    QByteArray at_;
};

} // namespace zelk::test
