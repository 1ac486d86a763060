/*
 * Builds the station's window and keeps it in step with the BootLoadStation it owns. The model
 * list and the check boxes hand their changes straight to the station, while the buttons and the
 * timer go through run(), which copies the serial-number boxes in before the action and back out
 * after it. During an action the station calls back through `changed`, so the window is redrawn
 * while a cycle is still going on. The timer ticks only while the station stands by, and a close
 * asked for during a cycle is put off until run() has control again.
 */
#include "production/bootload_station_window.h"

#include "app/app.h"
#include "app/window_entry.h"
#include "datasets/connection.h"
#include "platform/cp1252.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The window deletes itself on close; a QPointer then turns null by itself, so no stale pointer is
// left here.
QPointer<BootLoadStationWindow>& open_window() {
    static QPointer<BootLoadStationWindow> window;
    return window;
}

} // namespace

BootLoadStationWindow::BootLoadStationWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("log_setup");
    setWindowTitle(kBootLoadCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    layout->addLayout(top);
    list_ = new QListWidget(this);
    list_->setAccessibleName("Logger model");
    top->addWidget(list_, 0, 0, 5, 1);
    do_it_ = new QPushButton("DO IT", this);
    top->addWidget(do_it_, 0, 1);
    struct Check {
        const char* caption;
        bool BootLoadStation::*flag;
    };
    const Check checks[] = {
        {"Calibrate Battery Voltage", &BootLoadStation::calibrate_battery},
        {"Allocate New Serial Number", &BootLoadStation::allocate_serial},
        {"Pause for Current Test", &BootLoadStation::pause_for_current},
        {"Reset to Factory Default", &BootLoadStation::factory_reset},
    };
    // The boxes fill rows 1 to 4 beside the list, which spans rows 0 to 4, so the serial-number
    // boxes below start at row 5.
    int row = 1;
    for (const Check& c : checks) {
        auto* box = new QCheckBox(c.caption, this);
        box->setChecked(station_.*c.flag);
        // The member pointer is copied into the handler because `checks` and `c` are gone by the
        // time a box is toggled.
        connect(box, &QCheckBox::toggled, this,
                [this, flag = c.flag](bool on) { station_.*flag = on; });
        checks_ << box;
        top->addWidget(box, row++, 1);
    }
    // In a label with a buddy a single '&' marks the shortcut key, so it is doubled to show as
    // text. The family's integer value is the index into serial_, which has two entries.
    for (SerialFamily f : {SerialFamily::Kvrx, SerialFamily::Zn}) {
        auto* label = new QLabel(QString::fromLatin1(serial_box_label(f)).replace('&', "&&"), this);
        serial_[int(f)] = new QLineEdit(this);
        label->setBuddy(serial_[int(f)]);
        top->addWidget(label, row, 0);
        top->addWidget(serial_[int(f)], row++, 1);
    }
    auto* internal = new QPushButton("Set KV-ZN-UJ Internal Temp", this);
    auto* test = new QPushButton("Set KV-ZN-UJ Test ", this);
    top->addWidget(internal, row, 0);
    top->addWidget(test, row, 1);
    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    log_->setAccessibleName("Log");
    layout->addWidget(log_);
    record_ = new QLabel(this);
    record_->setAccessibleName("Record");
    layout->addWidget(record_);
    timer_ = new QTimer(this);
    timer_->setInterval(int(kAutoDetectMs));

    connect(list_, &QListWidget::currentRowChanged, this, [this](int k) { station_.choose(k); });
    connect(do_it_, &QPushButton::clicked, this, [this] { run([this] { station_.do_it(); }); });
    connect(internal, &QPushButton::clicked, this,
            [this] { run([this] { station_.set_factory_record(72); }); });
    connect(test, &QPushButton::clicked, this,
            [this] { run([this] { station_.set_factory_record(77); }); });
    connect(timer_, &QTimer::timeout, this, [this] { run([this] { station_.tick(); }); });
    // Set only now because show_state() uses the log, the record label, the button and the timer,
    // which must exist before open() can report a change.
    station_.changed = [this] { show_state(); };
    station_.open();
    for (const HexFileRow& r : station_.models())
        list_->addItem(from_cp1252(r.display));
    for (SerialFamily f : {SerialFamily::Kvrx, SerialFamily::Zn})
        serial_[int(f)]->setText(from_cp1252(station_.serials.box(f)));
    show_state();
}

QCheckBox* BootLoadStationWindow::check_box(const QString& caption) const {
    for (QCheckBox* b : checks_)
        if (b->text() == caption) return b;
    return nullptr;
}

// The station works on its own copy of the serial numbers, so what the user typed reaches it only
// through this call.
void BootLoadStationWindow::take_boxes() {
    for (SerialFamily f : {SerialFamily::Kvrx, SerialFamily::Zn})
        station_.serials.box(f) = to_cp1252(serial_[int(f)]->text());
}

// Events are handled while an action runs, so a click or a tick can arrive in the middle of one;
// the check on running() drops it instead of starting a second action inside the first.
void BootLoadStationWindow::run(const std::function<void()>& action) {
    if (station_.running()) return;
    take_boxes();
    action();
    // An action may change the numbers, so the boxes are filled again from the station.
    for (SerialFamily f : {SerialFamily::Kvrx, SerialFamily::Zn})
        serial_[int(f)]->setText(from_cp1252(station_.serials.box(f)));
    show_state();
    // Comes last: the station no longer runs, so closeEvent() now accepts, and the window is on
    // its way to deletion.
    if (close_asked_) close();
}

void BootLoadStationWindow::show_state() {
    setWindowTitle(from_cp1252(station_.caption()));
    log_->setPlainText(from_cp1252(station_.log().join("\n")));
    record_->setText(from_cp1252(station_.record_label()));
    // Starting an active timer begins its interval again, so frequent redraws could keep putting
    // off the tick; hence it is started only when idle.
    if (station_.auto_detect() && !station_.running()) {
        if (!timer_->isActive()) timer_->start();
    } else {
        timer_->stop();
    }
    do_it_->setEnabled(!station_.running());
}

void BootLoadStationWindow::closeEvent(QCloseEvent* event) {
    // A cycle runs inside a handler: the window goes once it has ended.
    if (station_.running()) {
        close_asked_ = true;
        event->ignore();
        return;
    }
    timer_->stop();
    if (has_app()) CommsOn(true);
    QWidget::closeEvent(event);
}

BootLoadStationWindow* open_log_setup() {
    return open_single_window(open_window());
}

} // namespace zelk
