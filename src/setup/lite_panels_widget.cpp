#include "setup/lite_panels_widget.h"

#include "logger_model/logger_family.h"
#include "platform/cp1252.h"
#include "setup/lite_datasets.h"
#include "setup/logger_status.h"
#include "setup/record_fields_widget.h"
#include "setup/record_panel.h"
#include "views/battery_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace zelk {

namespace {

constexpr QColor kChosenBackground(49, 106, 197);

// The status fields with the line of the program and version that last started the logger.
constexpr auto kLitePanelFields = [] {
    std::array<RecordFieldSpec, std::size(kStatusPanelFields) + 1> all{};
    std::copy(std::begin(kStatusPanelFields), std::end(kStatusPanelFields), all.begin());
    all.back() = {"lastby", "Last Started by", 2};
    return all;
}();

} // namespace

LiteLogStatus::LiteLogStatus(QWidget* parent) : QWidget(parent) {
    setObjectName("lite_log_status");
    fields_ = new RecordFields(kLitePanelFields, 2, this);
    connect(fields_, &RecordFields::log_status_clicked, this, &show_current_status_summary);
    user_ = new QPlainTextEdit(this);
    user_->setObjectName("text12");
    user_->setReadOnly(true);
    user_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    user_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    user_->setMaximumHeight(user_->fontMetrics().height() * 3 + 12);
    auto* user_label = new QLabel("Logger Id", this);
    user_label->setBuddy(user_);
    battery_ = new Batstat(this);
    battery_->setObjectName("Batstat1");
    battery_->set_devicetype(BatteryDevice::Logger);

    auto* left = new QVBoxLayout;
    left->addWidget(fields_);
    left->addWidget(user_label);
    left->addWidget(user_);
    left->addStretch(1);
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left, 1);
    whole->addWidget(battery_, 0, Qt::AlignTop);

    if (const std::optional<RecordPanelValues> v = current_record_values())
        fields_->show_stop_at_setup(v->facts);
    Refresh();
}

void LiteLogStatus::Refresh() {
    bool battery = true;
    if (const std::optional<RecordPanelValues> v = current_record_values()) {
        fields_->show_texts(v->texts, true);
        // Always the current record's own stop: the older types have no stop rule, and a box
        // left as it was would show the record current when the panel was made.
        fields_->show_stop(lite_stop_field(v->facts, panel_date_format()));
        fields_->set("lastby", last_started_by(v->facts));
        user_->setPlainText(from_cp1252(v->texts.user));
        // As in Logger Control: the older types report no battery.
        battery = is_current_generation(v->facts.logtype);
    }
    battery_->setVisible(battery);
    if (battery) battery_->Refresh();
}

LiteDatasetGrid::LiteDatasetGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("lite_dataset_grid");
    grid_ = new QTableWidget(this);
    grid_->setObjectName("Grid1");
    grid_->setAccessibleName("DataSet");
    grid_->setColumnCount(1);
    grid_->setHorizontalHeaderLabels({"DataSet"});
    grid_->horizontalHeader()->setStretchLastSection(true);
    // The record marker in front of each row, no delete marker.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows draw the choice themselves (white and bold on blue), not the selection.
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    fill();
    grid_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void LiteDatasetGrid::fill() {
    const QList<DatasetRow> rows = dataset_rows();
    grid_->setRowCount(int(rows.size()));
    int current = 0;
    for (int k = 0; k < rows.size(); ++k) {
        auto* item = new QTableWidgetItem(from_cp1252(rows[k].filename));
        item->setData(Qt::UserRole, rows[k].recno);
        grid_->setItem(k, 0, item);
        grid_->setVerticalHeaderItem(k, new QTableWidgetItem(QString()));
        if (rows[k].active) current = k;
    }
    if (!rows.isEmpty()) grid_->setCurrentCell(current, 0);
    draw_rows(true);
}

void LiteDatasetGrid::Refresh() {
    fill();
}

qint64 LiteDatasetGrid::row_record(int row) const {
    const QTableWidgetItem* item = grid_->item(row, 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void LiteDatasetGrid::draw_rows(bool highlight) {
    const QList<DatasetRow> rows = dataset_rows();
    for (int k = 0; k < grid_->rowCount(); ++k) {
        QTableWidgetItem* item = grid_->item(k, 0);
        if (!item) continue;
        const qint64 recno = row_record(k);
        const bool chosen =
            highlight && std::any_of(rows.begin(), rows.end(), [recno](const DatasetRow& r) {
                return r.recno == recno && r.active;
            });
        QFont font = item->font();
        font.setBold(chosen);
        item->setFont(font);
        item->setForeground(chosen ? QColor(Qt::white) : QColor(Qt::black));
        item->setBackground(chosen ? kChosenBackground : QColor(Qt::white));
    }
}

void LiteDatasetGrid::left() {
    const int row = grid_->currentRow();
    if (row >= 0) choose_dataset(row_record(row));
    draw_rows(true);
}

bool LiteDatasetGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_) {
        if (event->type() == QEvent::FocusIn) draw_rows(false);
        if (event->type() == QEvent::FocusOut) left();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelk
