/*
 * Three small windows over the logic of reference_calibration.h, differing in when they fetch
 * their data. The gain is read from the logger each time its window becomes active, the watch text
 * is taken at opening and on Refresh, and the sync listing is taken once, in the constructor. Each
 * window deletes itself on closing, and each class has its own pointer to the open one.
 */
#include "production/reference_calibration_window.h"

#include "app/window_entry.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Each window class W gets a static pointer of its own from this template. It turns null when the
// window is deleted, so the next opening does not meet a stale address.
template <class W> QPointer<W>& open_window() {
    static QPointer<W> window;
    return window;
}

// The texts end their lines with CR, while the text box is given line feeds: "a\rb\r" becomes
// "a\nb\n".
QString shown(const QByteArray& text) {
    return QString::fromLatin1(text).replace('\r', '\n');
}

} // namespace

CalibrateReferenceWindow::CalibrateReferenceWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("calibratereference");
    setWindowTitle("Calibrate Reference");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    gain_ = new QLineEdit("0", this);
    // This limits only the form of the input. Ten digits always fit a qint64, and a number out of
    // range, such as 70000 or -5, can be typed but is refused by cal_.write with a box.
    gain_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,10}"), gain_));
    form->addRow("Gain", gain_);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    for (const char* caption : {"Read", "Write", "Calibrate"}) {
        auto* b = new QPushButton(caption, this);
        row->addWidget(b);
        if (QByteArray(caption) == "Read")
            connect(b, &QPushButton::clicked, this, [this] { read(); });
        if (QByteArray(caption) == "Write")
            connect(b, &QPushButton::clicked, this,
                    [this] { cal_.write(gain_->text().toLongLong()); });
    }
    layout->addLayout(row);
}

// A failed read leaves the number in the field as it was; cal_ has already shown the box.
void CalibrateReferenceWindow::read() {
    if (const std::optional<qint64> gain = cal_.read()) gain_->setText(QString::number(*gain));
}

// The first activation after opening counts too, so the gain appears and a page is kept for Write
// without a press of Read. The zero timer lets the event finish before the logger is asked.
void CalibrateReferenceWindow::changeEvent(QEvent* event) {
    // Back at the window: the logger is read again, over any edit not written.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] { read(); });
    QWidget::changeEvent(event);
}

WatchWindow::WatchWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("zelk_watch");
    setWindowTitle("Watch Window");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setAccessibleName("Watch");
    layout->addWidget(text_);
    auto* refresh_button = new QPushButton("Refresh", this);
    layout->addWidget(refresh_button);
    connect(refresh_button, &QPushButton::clicked, this, &WatchWindow::refresh);
    refresh();
}

// The whole text is replaced, so anything typed into the box is lost.
void WatchWindow::refresh() {
    text_->setPlainText(shown(watch_text()));
}

SyncWindow::SyncWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("zelk_sync");
    setWindowTitle("Master - Submaster Sync");
    setAttribute(Qt::WA_DeleteOnClose);
    // Taken before the widgets are built, as the labels and the text all show this one listing; a
    // fresh one needs the window to be opened anew.
    const SyncListing listing = sync_listing();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    master_ = new QLabel(QString::number(listing.master_records), this);
    submaster_ = new QLabel(QString::number(listing.submaster_records), this);
    form->addRow("Rec's in Master", master_);
    form->addRow("Rec's in Sub-Master", submaster_);
    layout->addLayout(form);
    text_ = new QPlainTextEdit(shown(listing.text), this);
    text_->setAccessibleName("Sync");
    layout->addWidget(text_);
}

CalibrateReferenceWindow* open_calibratereference() {
    return open_single_window(open_window<CalibrateReferenceWindow>());
}

WatchWindow* open_zelk_watch() {
    return open_single_window(open_window<WatchWindow>());
}

SyncWindow* open_zelk_sync() {
    return open_single_window(open_window<SyncWindow>());
}

} // namespace zelk
