/*
 * Limits how often a running export shows its percentage, and carries the cancel request in one
 * state record shared through the app. An ExportProgress object marks the run from its
 * construction to its destruction. Its step() shows the text and lets events run, during which a
 * cancel request can be set.
 */
#include "output/export_progress.h"

#include "app/app.h"
#include "app/status_message.h"
#include "platform/wait.h"

namespace zelk {

namespace {
constexpr qint64 kShowEveryMs = 200;
}

ExportState& export_state() {
    return app().service<ExportState>();
}

void request_export_cancel() {
    ExportState& s = export_state();
    if (s.running) s.cancel = true;
}

ExportProgress::ExportProgress(QByteArray label) : label_(std::move(label)) {
    ExportState& s = export_state();
    s.running = true;
    s.cancel = false;
    start_ms_ = app().clock().elapsed_ms();
}

ExportProgress::~ExportProgress() {
    ExportState& s = export_state();
    s.running = false;
    s.cancel = false;
}

bool ExportProgress::step(qint64 done, qint64 total) {
    const ExportState& s = export_state();
    const qint64 now = app().clock().elapsed_ms();
    if (now - start_ms_ >= s.show_after_ms && (shown_ms_ < 0 || now - shown_ms_ >= kShowEveryMs)) {
        shown_ms_ = now;
        const qint64 percent = total > 0 ? done * 100 / total : 100;
        message_display(label_ + " " + QByteArray::number(percent) + "%");
        pump_events();
    }
    // Read after the events have run, so a cancel made during them stops the export at this step.
    return !s.cancel;
}

bool ExportProgress::cancelled() const {
    return export_state().cancel;
}

} // namespace zelk
