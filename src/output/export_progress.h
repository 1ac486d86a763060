// Progress and cancel of one export. An export that runs longer than about a second shows
// "<label> n%" on the status bar, lets events run (so the Export window's Cancel button and
// Escape are heard) and stops at the next step once cancel is asked.
#pragma once

#include <QByteArray>

#include <functional>

namespace zelk {

struct ExportState {
    bool running = false;
    bool cancel = false;
    // How long an export runs before it shows its progress (tests set 0).
    qint64 show_after_ms = 1000;
};

// The current App's export state.
ExportState& export_state();
// Asks the export under way to stop; nothing when none runs.
void request_export_cancel();

class ExportProgress {
  public:
    // Marks an export running and clears an earlier cancel request.
    explicit ExportProgress(QByteArray label);
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    // A new phase shows its text at the next step.
    void set_label(QByteArray label) {
        label_ = std::move(label);
        shown_ms_ = -1;
    }
    // `done` of `total` steps; false once the user has cancelled.
    bool step(qint64 done, qint64 total);
    bool cancelled() const;
    // step() as a callback for the sheet writers.
    std::function<bool(qint64, qint64)> callback() {
        return [this](qint64 done, qint64 total) { return step(done, total); };
    }

  private:
    QByteArray label_;
    qint64 start_ms_ = 0;
    qint64 shown_ms_ = -1;
};

} // namespace zelk
