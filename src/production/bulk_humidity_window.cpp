/*
 * Puts a BulkHumidity station behind a window of buttons, number boxes and one label. A press
 * copies the boxes into the station, runs the station call and then repaints. The station also
 * reports its own changes through its changed callback, so colour and label follow a pass that is
 * still running inside a button's handler. The reading rh54 travels both ways: typing goes in
 * through take_boxes, and a value changed by the station comes back through refresh.
 */
#include "production/bulk_humidity_window.h"

#include "app/window_entry.h"
#include "output/printing_ui.h"
#include "production/station_report.h"
#include "production/station_window_parts_ui.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The window deletes itself on close, and the QPointer then turns null, so no dangling pointer is
// left for the next opening.
QPointer<BulkHumidityWindow>& open_window() {
    static QPointer<BulkHumidityWindow> window;
    return window;
}

QDoubleSpinBox* number_box(QWidget* parent, int decimals, double top) {
    auto* b = new QDoubleSpinBox(parent);
    b->setDecimals(decimals);
    // The range is symmetric: a top of 9999.9 admits -9999.9 to 9999.9.
    b->setRange(-top, top);
    b->setValue(0);
    return b;
}

} // namespace

BulkHumidityWindow::BulkHumidityWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("bulkhumidity");
    setWindowTitle("Humidity Calibration");
    setAttribute(Qt::WA_DeleteOnClose);
    station_ = std::make_unique<BulkHumidity>();
    // refresh uses rh54_ and label_, which are made further down, so nothing before that point may
    // make the station report a change.
    station_->changed = [this] { refresh(); };

    auto* layout = new QVBoxLayout(this);
    const auto button = [this, layout](const char* caption, auto action) {
        auto* b = new QPushButton(caption, this);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, action] {
            // The boxes go in before the action, which works from the station's fields and not
            // from the widgets.
            take_boxes();
            action();
            refresh();
        });
    };
    button("Clear Calibration Table", [this] { station_->clear_table(); });
    button("Auto Start on Connect", [this] { station_->start_pass(); });
    button("Auto Download and Graph on Connect", [this] { station_->download_pass(); });
    button("Write Calibration, Redownload, Regraph", [this] { station_->request_write(); });
    button("Save Humidity at 54% to Calibration Table", [this] { station_->request_store(); });
    button("Stop Logger and Check ", [this] { station_->check_pass(); });
    button("Calibration Report", [this] {
        if (!station_->table()) return;
        StationReport report = bulkhumidity_report(*station_->table());
        preview_report(report);
    });
    button("Stop", [this] { station_->stop(); });

    auto* form = new QFormLayout;
    rh54_ = number_box(this, 1, 9999.9);
    batch_ = number_box(this, 1, 9999.9);
    group_ = number_box(this, 0, 9999);
    form->addRow("%RH @ 54", rh54_);
    form->addRow("Batch", batch_);
    form->addRow("Group", group_);
    layout->addLayout(form);
    // The boxes are read at every press and whenever they change, so a pass that runs takes
    // what the technician typed meanwhile.
    for (QDoubleSpinBox* b : {rh54_, batch_, group_})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { take_boxes(); });
    label_ = new QLabel(this);
    layout->addWidget(label_);
    refresh();
}

BulkHumidityWindow::~BulkHumidityWindow() = default;

void BulkHumidityWindow::take_boxes() {
    station_->rh54 = rh54_->value();
    station_->batch = batch_->value();
    station_->group = group_->value();
}

void BulkHumidityWindow::refresh() {
    paint_station_colour(*this, station_->colour());
    label_->setText(QString::fromLatin1(station_->label()));
    // The store clears the reading once it is kept.
    if (station_->rh54 != rh54_->value()) {
        // Without the blocker setValue would fire take_boxes and send the box's rounded value
        // back: a station value of 54.26 shows as 54.3 at one decimal, and 54.3 would then replace
        // it in the station.
        const QSignalBlocker quiet(rh54_);
        rh54_->setValue(station_->rh54);
    }
}

void BulkHumidityWindow::closeEvent(QCloseEvent* event) {
    // A pass runs inside a button's handler: it is asked to end, and the window goes once it
    // has.
    if (station_->running()) {
        station_->stop();
        event->ignore();
        // The retry enters closeEvent again and repeats every 50 ms until running() is false. With
        // this as the timer's context, a retry is dropped if the window is destroyed first.
        QTimer::singleShot(50, this, &QWidget::close);
        return;
    }
    QWidget::closeEvent(event);
}

BulkHumidityWindow* open_bulkhumidity() {
    return open_single_window(open_window());
}

} // namespace zelk
