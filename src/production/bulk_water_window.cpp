/*
 * Holds two windows: one drives a BulkWater station, the other shows the backup table in a grid.
 * The buttons call the station directly, and a pass stays inside its button's handler until it
 * ends, while the changed callback keeps colour and label current. The history button sorts the
 * backup table and then opens the grid on the station's folder. The grid window opens a table
 * object of its own and does not use the station's.
 */
#include "production/bulk_water_window.h"

#include "app/window_entry.h"
#include "output/printing_ui.h"
#include "platform/dbf/table.h"
#include "production/station_report.h"
#include "production/station_tables.h"
#include "production/station_window_parts_ui.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Becomes null by itself when the window is destroyed after closing, so the slot cannot dangle.
QPointer<BulkWaterWindow>& open_window() {
    static QPointer<BulkWaterWindow> window;
    return window;
}

QPointer<BulkWaterHistory>& open_history() {
    static QPointer<BulkWaterHistory> window;
    return window;
}

} // namespace

BulkWaterWindow::BulkWaterWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("bulkwater");
    setWindowTitle("Bulk Water");
    setAttribute(Qt::WA_DeleteOnClose);
    station_ = std::make_unique<BulkWater>();
    // refresh writes to label_, which is made at the end of the constructor, so the station must
    // not report a change before then.
    station_->changed = [this] { refresh(); };

    auto* layout = new QVBoxLayout(this);
    const auto button = [this, layout](const char* caption, auto action) {
        // Qt reads a single ampersand in a button's text as a shortcut mark, and the caption "Read
        // Bottom and Store Cal Batt & Zero Log" contains one.
        auto* b = new QPushButton(plain_caption(caption), this);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, action);
    };
    button("Backup Calibration Table and Clear", [this] { station_->backup_and_clear(); });
    button("Read Bottom and Store Cal Batt & Zero Log", [this] { station_->bottom_pass(); });
    button("Read Top and Calibrate", [this] { station_->top_pass(); });
    auto* group = new QGroupBox("Reference Height", this);
    auto* g = new QVBoxLayout(group);
    heights_ = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(kWaterHeights)); ++i) {
        auto* r = new QRadioButton(QString::number(kWaterHeights[i]) + "mm", group);
        // The first button matches the station's starting height of kWaterHeights[0]. The two have
        // to agree, because setChecked does not emit idClicked and so tells the station nothing.
        r->setChecked(i == 0);
        // The button's id is its index in kWaterHeights, which set_height_choice expects: id 2
        // selects 1000 mm.
        heights_->addButton(r, i);
        g->addWidget(r);
    }
    connect(heights_, &QButtonGroup::idClicked, this,
            [this](int id) { station_->set_height_choice(id); });
    layout->addWidget(group);
    button("Calibration Report", [this] {
        if (!station_->table()) return;
        StationReport report = bulkwater_report(*station_->table());
        preview_report(report);
    });
    button("Stop", [this] { station_->stop(); });
    button("Browse Cal History", [this] {
        // The sort comes before the opening so that the new grid reads the rewritten order. Its
        // result is not looked at, so the history opens after a failed sort as well.
        station_->sort_history();
        open_bulkwaterhistory(station_->folder());
    });
    label_ = new QLabel(this);
    layout->addWidget(label_);
    refresh();
}

BulkWaterWindow::~BulkWaterWindow() = default;

void BulkWaterWindow::refresh() {
    paint_station_colour(*this, station_->colour());
    label_->setText(QString::fromLatin1(station_->label()));
}

void BulkWaterWindow::closeEvent(QCloseEvent* event) {
    // A pass runs inside a button's handler: it is asked to end, and the window goes once it
    // has.
    if (station_->running()) {
        station_->stop();
        event->ignore();
        // The close is tried again every 50 ms until the pass has left its handler; destroying the
        // window earlier would take the station away from under the running pass.
        QTimer::singleShot(50, this, &QWidget::close);
        return;
    }
    QWidget::closeEvent(event);
}

BulkWaterHistory::BulkWaterHistory(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName("bulkwaterhistory");
    setWindowTitle("Bulk Water History");
    setAttribute(Qt::WA_DeleteOnClose);
    table_ = open_station_table("bulkwater_backup", folder);
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableView(this);
    // The model fetches the table through the lambda instead of keeping a pointer. setModel does
    // not take ownership, so grid_ is also passed as the parent that deletes the model.
    grid_->setModel(new StationGridModel([this] { return table_.get(); },
                                         {{"Logger", "logger"},
                                          {"Bottom", "bottom"},
                                          {"Top", "top"},
                                          {"Offset", "offset"},
                                          {"Gain", "gain"},
                                          {"Pass", "pass"},
                                          {"Topdone", "topdone"},
                                          {"Logtemp", "logtemp"},
                                          {"Watertemp", "watertemp"},
                                          {"Height", "height"},
                                          {"Confirm", "confirm"}},
                                         grid_));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid_);
}

BulkWaterHistory::~BulkWaterHistory() = default;

BulkWaterWindow* open_bulkwater() {
    return open_single_window(open_window());
}

BulkWaterHistory* open_bulkwaterhistory(const QString& folder) {
    if (BulkWaterHistory* w = open_history().data()) w->close();
    // A history window gets its folder at construction, so the factory carries a copy of it.
    return open_single_window(open_history(), [folder] { return new BulkWaterHistory(folder); });
}

} // namespace zelk
