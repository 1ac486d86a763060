/*
 * Builds the technician test windows and passes clicks and timer ticks on to the test logic, which
 * does one reading per call. Each clock window owns a test object whose table a grid model shows,
 * so the model has to be reloaded after a reading before the new record appears. A clock window
 * closes itself when its logger read fails. The windows delete themselves on close, so the openers
 * at the end keep them in guarded pointers that turn null when a window goes.
 */
#include "production/clock_testers_window.h"

#include "app/app.h"
#include "app/status_display.h"
#include "app/window_entry.h"
#include "platform/dbf/table.h"
#include "production/station_window_parts_ui.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

// One static pointer per window class W, so it outlives the window. QPointer turns null when
// WA_DeleteOnClose destroys the window, so no stale address is left behind for the next open.
template <class W> QPointer<W>& open_window() {
    static QPointer<W> window;
    return window;
}

void box(const QByteArray& text) {
    app().display().message_box(text, {}, MessageIcon::None);
}

// The whole style sheet is replaced on each call, so the shape has to be repeated with the colour.
// A 12px radius on the 24x24 label draws a circle.
void paint_light(QLabel& light, Rgb c) {
    light.setStyleSheet(QString("background-color: rgb(%1,%2,%3); border-radius: 12px;")
                            .arg(c.red)
                            .arg(c.green)
                            .arg(c.blue));
}

// The parent widget owns the button; the layout only places it. The button is returned so that the
// caller can connect its click.
QPushButton* add_button(QWidget* parent, QLayout* into, const char* caption) {
    auto* b = new QPushButton(caption, parent);
    into->addWidget(b);
    return b;
}

} // namespace

RtClockTestWindow::RtClockTestWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("rtclock_test");
    setWindowTitle("Realtime Clock Checker");
    setAttribute(Qt::WA_DeleteOnClose);
    // Made before the model below, whose table lookup goes through test_. Making it also empties
    // the result table, so opening the window discards the readings of an earlier run.
    test_ = std::make_unique<RtClockTest>();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    period_ = new QDoubleSpinBox(this);
    // The upper end is one day: 86400 s becomes 86,400,000 ms, which still fits the int that the
    // timer's interval is cast to. A period of 0 is allowed and gives a single reading.
    period_->setRange(0, 86400);
    period_->setDecimals(0);
    period_->setValue(5);
    form->addRow("Test Period (sec)", period_);
    layout->addLayout(form);
    connect(add_button(this, layout, "Start Test"), &QPushButton::clicked, this,
            &RtClockTestWindow::start_test);
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &RtClockTestWindow::tick);
    grid_ = new QTableView(this);
    model_ = new StationGridModel([this] { return test_->table(); },
                                  {{"Comp Time", "comptime"},
                                   {"Logger Time", "loggertime"},
                                   {"Time Diff", "timediff"},
                                   {"Time Diff Error", "timeerror"}},
                                  grid_);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid_);
}

RtClockTestWindow::~RtClockTestWindow() = default;

// Can be pressed again during a run: the old timer is stopped first, so no tick of the earlier run
// falls into the new one. A period of 5 comes back as an interval of 5000 ms.
void RtClockTestWindow::start_test() {
    timer_->stop();
    const std::optional<qint64> interval = test_->start(period_->value());
    // Reloaded before the result is checked, so the grid follows the table whether or not the read
    // succeeded.
    model_->reload();
    if (!interval) {
        close();
        return;
    }
    // An interval of 0 never ticks: the test keeps its first record.
    if (*interval > 0) {
        timer_->setInterval(int(*interval));
        timer_->start();
    }
}

void RtClockTestWindow::tick() {
    const bool read = test_->tick();
    model_->reload();
    if (!read) {
        // close() only schedules the deletion, so the timer is stopped first to keep another tick
        // from arriving before the object is gone.
        timer_->stop();
        close();
    }
}

LongRtcTestWindow::LongRtcTestWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("rtclock_longtest");
    setWindowTitle("Long Duration Real Time Clock Tester");
    setAttribute(Qt::WA_DeleteOnClose);
    test_ = std::make_unique<LongRtcTest>();
    auto* layout = new QVBoxLayout(this);
    connect(add_button(this, layout, "Update PC Clock and read logger time"), &QPushButton::clicked,
            this, &LongRtcTestWindow::update_and_read);
    connect(add_button(this, layout, "Browse other RTC Tests for this logger"),
            &QPushButton::clicked, this, &LongRtcTestWindow::browse);
    for (auto& l : labels_) {
        l = new QLabel(this);
        layout->addWidget(l);
    }
}

LongRtcTestWindow::~LongRtcTestWindow() = default;

void LongRtcTestWindow::update_and_read() {
    // The logic decides when to call back; until the new texts are set below, all three labels
    // then show the waiting text.
    const auto labels = test_->update([this] {
        for (QLabel* l : labels_)
            l->setText("Waiting... ");
    });
    if (!labels) {
        close();
        return;
    }
    for (int k = 0; k < 3; ++k)
        labels_[size_t(k)]->setText(QString::fromLatin1((*labels)[size_t(k)]));
}

// The new window is a child of this one and is deleted with it at the latest, which the model's
// captured `this` relies on. The record numbers are gathered once, at opening; a later reading
// shows only in a window opened after it.
QWidget* LongRtcTestWindow::browse() {
    auto* w = new QWidget(this, Qt::Window);
    w->setWindowTitle("longrtc");
    w->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(w);
    auto* grid = new QTableView(w);
    auto* model = new StationGridModel([this] { return test_->table(); },
                                       {{"Logger", "logger"},
                                        {"PC Time", "pctime"},
                                        {"Logger Time", "loggertime"},
                                        {"Diff", "diff"},
                                        {"Start Time", "starttime"},
                                        {"Trips", "trips"}},
                                       grid);
    model->reload(test_->this_loggers_records());
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection belongs to the view's link with its model, so this has to follow setModel.
    // Four readings have rows 0 to 3 and row 3 is selected; with no readings there is no row to
    // select.
    if (model->rowCount() > 0) grid->selectRow(model->rowCount() - 1);
    layout->addWidget(grid);
    w->show();
    return w;
}

TimeTestWindow::TimeTestWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("time_test");
    setWindowTitle("Time Test");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(this);
    // The ping runs to its end inside the click handler, and its text is boxed afterwards.
    connect(add_button(this, layout, "Ping X"), &QPushButton::clicked, this,
            [] { box(time_test_ping_x()); });
    connect(add_button(this, layout, "Ping XP"), &QPushButton::clicked, this,
            [] { box(time_test_ping_xp()); });
}

CableTesterWindow::CableTesterWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("vr3cabletest");
    setWindowTitle("Vr3 Cable Tester");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    const char* captions[] = {"High Baud Rate Link", "Communication Lines", "Cable"};
    for (int k = 0; k < 3; ++k) {
        auto* row = new QHBoxLayout;
        lights_[size_t(k)] = new QLabel(this);
        lights_[size_t(k)]->setFixedSize(24, 24);
        lights_[size_t(k)]->setAccessibleName(captions[k]);
        // Grey stands for "not tested yet" until the first tick, half a second after opening.
        paint_light(*lights_[size_t(k)], {192, 192, 192});
        row->addWidget(lights_[size_t(k)]);
        row->addWidget(new QLabel(captions[k], this));
        layout->addLayout(row);
    }
    layout->addWidget(new QLabel(this));
    // Finish only raises the flag; the next tick, at most about 500 ms later, stops the timer and
    // closes the window.
    connect(add_button(this, layout, "Finish"), &QPushButton::clicked, this,
            [this] { bailout = true; });
    // The port is opened before the timer starts, so that the first tick finds it set up.
    open_cable_tester_port();
    timer_ = new QTimer(this);
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &CableTesterWindow::tick);
    timer_->start();
}

void CableTesterWindow::tick() {
    // Tested before the reading, so the port is not used again once Finish was pressed.
    if (bailout) {
        timer_->stop();
        close();
        return;
    }
    const CableLights l = cable_tester_tick();
    // The indexes must keep the order of the captions in the constructor: high baud, lines, cable.
    paint_light(*lights_[0], l.high_baud);
    paint_light(*lights_[1], l.lines);
    paint_light(*lights_[2], l.cable);
}

DTesterWindow::DTesterWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName("dtester");
    setWindowTitle("D Tester");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    pause_ = new QDoubleSpinBox(this);
    // The spin box clamps what the run shows: a pause of 12 would read 10.00 here, while the trial
    // itself would still use 12.
    pause_->setRange(0, 10);
    pause_->setDecimals(2);
    pause_->setValue(0);
    pause_->setAccessibleName("Pause");
    layout->addWidget(pause_);
    auto* row = new QHBoxLayout;
    connect(add_button(this, row, "Test"), &QPushButton::clicked, this, &DTesterWindow::test);
    connect(add_button(this, row, "Stop"), &QPushButton::clicked, this,
            [this] { thisstop = true; });
    layout->addLayout(row);
}

// Clears an earlier Stop, then runs the trials inside this call. The window may be destroyed while
// they run, so the callbacks go through a guarded pointer: once it is null, `stop` answers true
// and the run ends. Nothing after the run touches a member, for the same reason.
void DTesterWindow::test() {
    thisstop = false;
    QPointer<DTesterWindow> self(this);
    const std::optional<double> failed = dtester_run({[self] { return !self || self->thisstop; },
                                                      [self](double d) {
                                                          if (self) self->pause_->setValue(d);
                                                      }});
    // A box appears only when a failing pause came back.
    if (failed) box("Failed at " + QByteArray::number(*failed));
}

RtClockTestWindow* open_rtclock_test() {
    // Each opener passes the pointer of its own class, so the window kinds are tracked
    // independently of one another.
    return open_single_window(open_window<RtClockTestWindow>());
}

LongRtcTestWindow* open_rtclock_longtest() {
    return open_single_window(open_window<LongRtcTestWindow>());
}

TimeTestWindow* open_time_test() {
    return open_single_window(open_window<TimeTestWindow>());
}

CableTesterWindow* open_vr3cabletest() {
    return open_single_window(open_window<CableTesterWindow>());
}

DTesterWindow* open_dtester() {
    return open_single_window(open_window<DTesterWindow>());
}

} // namespace zelk
