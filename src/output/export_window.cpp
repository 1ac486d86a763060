/*
 * Shows the export buttons and runs one export at a time, right inside the button's click. While
 * it runs, events still get through, so the busy flag turns away a second press and makes closing
 * or Escape a cancel request. When the export returns, the window closes itself and then reports a
 * failure or left-out rows.
 */
#include "output/export_window.h"

#include "app/app.h"
#include "app/error_handler.h"
#include "app/status_display.h"
#include "app/window_placement_ui.h"
#include "output/export_progress.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

QPointer<ExportWindow>& the_window() {
    // The window deletes itself on closing, which sets this pointer to null, so the next opening
    // builds a new one.
    static QPointer<ExportWindow> window;
    return window;
}

constexpr int kFileWriteError = 1105;
constexpr int kHelpContext = 469;

} // namespace

ExportWindow::ExportWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("zelk_export");
    setWindowTitle("Export");
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("help_context", kHelpContext); // F1 of the main window reads it
    auto* layout = new QVBoxLayout(this);
    for (const ExportButtonInfo& info : export_buttons()) {
        auto* b = new QPushButton(QString::fromLatin1(info.caption), this);
        b->setObjectName("export_" + QString::number(int(info.kind)));
        // Push buttons in a dialog are auto-default otherwise, and Enter would start the focused
        // export.
        b->setAutoDefault(false);
        const ExportKind kind = info.kind;
        connect(b, &QPushButton::clicked, this, [this, kind] { press(kind); });
        layout->addWidget(b);
        buttons.push_back(b);
    }
    cancel_button = new QPushButton("Cancel", this);
    cancel_button->setObjectName("cancel_export");
    cancel_button->setVisible(false);
    connect(cancel_button, &QPushButton::clicked, this, [] { request_export_cancel(); });
    layout->addWidget(cancel_button);
    buttons.back()->setFocus();
}

ExportOutcome ExportWindow::press(ExportKind kind) {
    if (busy_) return {};
    busy_ = true;
    // Other windows wait while the export runs (it lets events through for its progress).
    if (isVisible() && !isModal()) {
        // Qt applies a changed modality only when a window is shown anew.
        hide();
        setWindowModality(Qt::ApplicationModal);
        show();
    }
    for (QPushButton* b : buttons)
        b->setEnabled(false);
    cancel_button->setVisible(true);
    const ExportOutcome o = run_export(kind);
    // Must come before close(), which goes through reject(): while busy that would merely ask for
    // a cancel and leave the window open.
    busy_ = false;
    cancel_button->setVisible(false);
    for (QPushButton* b : buttons)
        b->setEnabled(true);
    close();
    // Works on the local outcome alone, as the window is already closed. A cancelled export or
    // save dialog falls to the default and shows nothing.
    switch (o.state) {
    case ExportOutcome::State::Failed:
        set_current_error(kFileWriteError, o.message, {"zelk_export", "press"});
        zelk_error();
        break;
    case ExportOutcome::State::Written:
        if (o.rows_left_out > 0)
            app().display().message_box(left_out_text(o), "Export", MessageIcon::Warning);
        break;
    default:
        break;
    }
    return o;
}

void ExportWindow::keyPressEvent(QKeyEvent* event) {
    if (busy_ && event->key() == Qt::Key_Escape) {
        request_export_cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog also sends the title bar's close button here, so both ways of closing meet the same
// test.
void ExportWindow::reject() {
    // Closing while an export runs asks it to stop; the export closes the window at its end.
    if (busy_) {
        request_export_cancel();
        return;
    }
    QDialog::reject();
}

ExportWindow* zelk_export_window() {
    return the_window();
}

ExportWindow* open_zelk_export() {
    QPointer<ExportWindow>& window = the_window();
    if (!window) {
        window = new ExportWindow;
        window->adjustSize();
        centre_on_screen(*window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->buttons.back()->setFocus();
    return window;
}

} // namespace zelk
