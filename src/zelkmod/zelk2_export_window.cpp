/*
 * Exports a chosen time range of the loaded dataset to Excel or CSV. Opening the window removes
 * the filter and offers the whole dataset; either export button then goes through set_range, which
 * checks the boxes and sets the filter that limits the exported rows. The Excel export runs inside
 * its click handler and lets events through at each progress point, so exporting_ blocks a second
 * start and the shared export_bailout flag carries a stop request from the buttons to the running
 * export.
 */
#include "zelkmod/zelk2_export_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/values_report.h"
#include "zelkmod/zelk2_module.h"
#include "zelkmod/zelk2_workbooks.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The '\r' separates lines for the message box; the label in the constructor needs it turned into
// '\n'.
constexpr char kNoDataToExport[] = "This dataset holds no data\rThere is nothing to Export";

} // namespace

zelk2_export::zelk2_export(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("export");
    setWindowTitle("Export");
    // close() also disposes of the window, but the deletion waits for the event loop, so a handler
    // may still finish its work after calling close().
    setAttribute(Qt::WA_DeleteOnClose);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    auto* title = new QLabel("Export Data ", frame);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    layout->addWidget(title);

    auto* range = new QGridLayout;
    from = new QLineEdit(frame);
    to = new QLineEdit(frame);
    // The mask has to match the text made with report_box_pattern() and read back by
    // report_box_time(), character for character.
    for (QLineEdit* box : {from, to})
        box->setInputMask("99/99/9999 99:99:99");
    range->addWidget(new QLabel("From", frame), 0, 0);
    range->addWidget(from, 0, 1);
    range->addWidget(new QLabel("To", frame), 1, 0);
    range->addWidget(to, 1, 1);
    layout->addLayout(range);

    auto* buttons = new QGridLayout;
    to_excel = new QPushButton("Export to Excel", frame);
    stop = new QPushButton("Stop Export to Excel", frame);
    to_csv = new QPushButton("Export to CSV", frame);
    cancel = new QPushButton("Cancel", frame);
    stop->hide();
    buttons->addWidget(to_excel, 0, 0);
    buttons->addWidget(stop, 0, 1);
    buttons->addWidget(to_csv, 1, 0);
    buttons->addWidget(cancel, 1, 1);
    layout->addLayout(buttons);
    status = new QLabel(frame);
    status->setObjectName("status");
    information = new QLabel(frame);
    information->setObjectName("information");
    information->setWordWrap(true);
    // Room for three lines is reserved so that short messages do not shrink the label and longer
    // ones have space to wrap.
    information->setMinimumHeight(information->fontMetrics().lineSpacing() * 3);
    layout->addWidget(status);
    layout->addWidget(information);

    connect(to_excel, &QPushButton::clicked, this, &zelk2_export::export_to_excel);
    connect(to_csv, &QPushButton::clicked, this, &zelk2_export::export_to_csv);
    // Only sets a flag. The click arrives during an export because keep_going processes events,
    // and the same call then reads the flag.
    connect(stop, &QPushButton::clicked, this, [] { zelk2().publics.export_bailout = true; });
    connect(cancel, &QPushButton::clicked, this, &zelk2_export::cancel_pressed);

    // The whole dataset is offered when the window opens (not at every activation, which
    // would drop the range of an export under way).
    WorkDataset& d = zelk2().dataset;
    // The filter goes first; otherwise first_visible and last_visible would offer the limits of an
    // earlier range.
    d.clear_filter();
    const auto first = d.first_visible(), last = d.last_visible();
    if (first) from->setText(d.sam_dt(*first).toString(report_box_pattern()));
    if (last) to->setText(d.sam_dt(*last).toString(report_box_pattern()));
    if (!first || !last) {
        // An empty dataset has no range to offer.
        for (QWidget* w : {static_cast<QWidget*>(from), static_cast<QWidget*>(to),
                           static_cast<QWidget*>(to_excel), static_cast<QWidget*>(to_csv)})
            w->setEnabled(false);
        // With the mask in place an empty box would still show the slashes and colons.
        for (QLineEdit* box : {from, to})
            box->setInputMask({});
        information->setText(QString::fromLatin1(kNoDataToExport).replace('\r', '\n'));
    }
    // Cancel sets the flag even when it merely closes the window, so each new window starts by
    // clearing it.
    zelk2().publics.export_bailout = false;
}

// Keeps one window at a time. An idle one is closed and replaced, so the range offered comes from
// the dataset as it is now. The QPointer turns null when the window deletes itself, which makes
// the test valid after a close.
zelk2_export* zelk2_export::open(QWidget* parent) {
    static QPointer<zelk2_export> window;
    if (window && window->exporting()) {
        window->raise(); // the export under way keeps its window
        return window;
    }
    if (window) window->close();
    window = new zelk2_export(parent);
    centre_on_screen(*window);
    window->show();
    window->raise();
    return window;
}

// Checks everything before changing anything: on false the filter and the stored block range are
// as they were. The filter it sets stays on the dataset after the export.
bool zelk2_export::set_range() {
    if (zelk2().dataset.row_count() == 0) {
        app().display().message_box(kNoDataToExport, "Nothing to Export", MessageIcon::Information);
        return false;
    }
    const QDateTime f = report_box_time(from->text()), t = report_box_time(to->text());
    // Validity is tested before the comparison, which means nothing for an invalid time. Equal
    // times pass: both ends are included, so rows at exactly that time can be exported.
    if (!f.isValid() || !t.isValid() || t < f) {
        app().display().message_box(
            "The 'To' date-time is before the 'From' date-time\rThere is nothing to Export",
            "Nothing to Export", MessageIcon::Information);
        return false;
    }
    Zelk2Publics& p = zelk2().publics;
    p.block_from_dt = f;
    p.block_to_dt = t;
    zelk2().dataset.set_filter(f, t);
    return true;
}

void zelk2_export::export_to_excel() {
    // exporting_ is tested first so that a second call cannot reach set_range and move the filter
    // under the running export.
    if (exporting_ || !set_range()) return;
    exporting_ = true;
    // A flag left true would stop the new export at its first keep_going.
    zelk2().publics.export_bailout = false;
    stop->show();
    to_excel->setEnabled(false);
    to_csv->setEnabled(false);
    ExportSteps steps;
    // The callbacks hold `this`, so the window has to last until make_xls returns; cancel_pressed
    // and open() leave it in place while exporting_ is set.
    steps.status = [this](const QByteArray& text) { status->setText(from_cp1252(text)); };
    steps.info = [this](const QByteArray& text) {
        information->setText(from_cp1252(text).replace('\r', '\n'));
    };
    // Without processEvents the labels would not repaint and the Stop and Cancel clicks would wait
    // until the export had ended.
    steps.keep_going = [] {
        QApplication::processEvents();
        return !zelk2().publics.export_bailout;
    };
    const WorkbookResult w = make_xls(steps);
    exporting_ = false;
    switch (w.state) {
    case WorkbookResult::State::Saved:
        if (w.rows_left_out > 0)
            app().display().message_box("Only the first " + QByteArray::number(w.rows) +
                                            " rows fit into the sheet; " +
                                            QByteArray::number(w.rows_left_out) + " were left out.",
                                        "Export to Excel", MessageIcon::Warning);
        // The window stays on top of others, so it is closed before the workbook is shown. `w` is
        // a local and remains valid.
        close();
        show_saved_workbook(w.path, "Export to Excel");
        return;
    case WorkbookResult::State::Stopped:
        app().display().message_box("The export was stopped; no workbook was saved.",
                                    "Export to Excel", MessageIcon::Information);
        close();
        return;
    // The window stays open with its range, and the buttons return to their idle state for another
    // try.
    case WorkbookResult::State::Failed:
        stop->hide();
        to_excel->setEnabled(true);
        to_csv->setEnabled(true);
        status->clear();
        app().display().message_box("The workbook could not be written\r\r" + to_cp1252(w.why),
                                    "Export to Excel", MessageIcon::Warning);
        return;
    }
}

void zelk2_export::export_to_csv() {
    if (exporting_ || !set_range()) return;
    // Takes no arguments: the range reaches it through what set_range has just stored.
    makecsv();
}

void zelk2_export::cancel_pressed() {
    // During an export this runs inside keep_going's processEvents, with export_to_excel still on
    // the stack. keep_going then returns false, and closing is left to the Stopped case there.
    zelk2().publics.export_bailout = true;
    // An export under way stops at its next progress point and closes the window then.
    if (!exporting_) close();
}

} // namespace zelk
