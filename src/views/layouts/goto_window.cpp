/*
 * Implements two small windows that move a view's current row by sample number or by date and
 * time. A derived constructor creates its field and passes it to finish(), which lays out the
 * window and fills the field through refresh(). OK moves the view, emits moved with the resulting
 * row and closes the window. Activation reads the view again, and deactivation closes the window.
 */
#include "views/layouts/goto_window.h"

#include "app/app.h"
#include "app/window_placement_ui.h"
#include "views/goto_row.h"
#include "views/view_data.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace zelk {

GotoWindow::GotoWindow(DatasetView& view, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      view_(view) {
    // Closing deletes the object, so these windows must be created with new and not used after
    // they close.
    setAttribute(Qt::WA_DeleteOnClose);
}

// Must be called from the derived constructor once its field exists: refresh() is pure virtual in
// the base and uses that field. The size is settled after the fill, and centring follows because
// it needs that size.
void GotoWindow::finish(const char* caption, QWidget* field, const QString& label) {
    setWindowTitle(QString::fromLatin1(caption));
    auto* form = new QFormLayout;
    auto* name = new QLabel(label, this);
    name->setBuddy(field);
    form->addRow(name, field);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* okay = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    okay->setObjectName("ok");
    okay->setDefault(true);
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancel");
    connect(okay, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);
    refresh();
    adjustSize();
    centre_on_screen(*this);
}

bool GotoWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) refresh();
    // Clicking elsewhere closes the window without moving the view.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) close();
    return QDialog::event(event);
}

GotoSampleWindow::GotoSampleWindow(DatasetView& view, QWidget* parent) : GotoWindow(view, parent) {
    setObjectName("gotosample");
    spin_ = new QSpinBox(this);
    spin_->setObjectName("sample");
    spin_->setSingleStep(kGotoSampleStep);
    spin_->setMinimumWidth(120);
    finish("Go to Sample", spin_, "Sample Number:");
}

void GotoSampleWindow::refresh() {
    const ViewProperties& p = view_.props();
    const GotoSampleRange r =
        goto_sample_range(p.firstsamplenum, p.lastsamplenum, view_.current_sample());
    // Sample numbers are 64-bit but the spin box holds an int, so limits and value are clamped: a
    // highest sample of 3000000000 becomes 2147483647. The range is set before the value, which
    // would otherwise be clamped to the old range.
    constexpr qint64 lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    spin_->setRange(int(std::clamp(r.lowest, lo, hi)), int(std::clamp(r.highest, lo, hi)));
    spin_->setValue(int(std::clamp(r.value, lo, hi)));
}

qint64 GotoSampleWindow::ok() {
    const qint64 row = view_.goto_sample(spin_->value());
    // Emitted before close(), so listeners still find the window open. The row is the one the view
    // reports, not the number typed.
    emit moved(row);
    close();
    return row;
}

GotoDateTimeWindow::GotoDateTimeWindow(DatasetView& view, QWidget* parent)
    : GotoWindow(view, parent) {
    setObjectName("gotodatetime");
    picker_ = new QDateTimeEdit(this);
    picker_->setObjectName("datetime");
    // In UTC the picker applies no local offset or daylight saving to the times it shows and
    // returns.
    picker_->setTimeSpec(Qt::UTC);
    const DateTimeFormat& f = app().environment.date_time;
    picker_->setDisplayFormat(f.date_pattern() + " " + f.time_pattern());
    picker_->setCalendarPopup(true);
    finish("Go to Date Time", picker_, "Date and Time:");
}

void GotoDateTimeWindow::refresh() {
    const QDateTime now = view_.current_datetime();
    // With no valid current time the picker keeps what it shows.
    if (now.isValid()) picker_->setDateTime(now);
}

qint64 GotoDateTimeWindow::ok() {
    const qint64 row = view_.goto_datetime(picker_->dateTime());
    emit moved(row);
    close();
    return row;
}

} // namespace zelk
