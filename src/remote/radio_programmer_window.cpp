/*
 * Puts the radio programmer's settings, actions and set-up table into one window. The controls
 * take their starting values from the programmer and pass changes back to it, and the buttons call
 * its actions, which show their own message boxes. The grid is a view of the table on disk: a
 * typed value is stored at once, and after a read or a refused value the cells are set again from
 * the table. Since setting cells in code raises the same signal as typing, filling_ marks the
 * times when that signal must be ignored.
 */
#include "remote/radio_programmer_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"
#include "remote/port_choice_widget.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

// A QPointer turns null by itself when the window is deleted on closing, so no stale pointer is
// left for the next opening.
QPointer<RadioProgrammerWindow>& open_window() {
    static QPointer<RadioProgrammerWindow> window;
    return window;
}

} // namespace

RadioProgrammerWindow::RadioProgrammerWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("radioprg");
    setWindowTitle("Radio Module Programmer");
    setAttribute(Qt::WA_DeleteOnClose);
    // A table that is already there keeps its values; only a newly made one starts with zeros.
    if (!QFileInfo::exists(app().publics.folder_system + "radiomemmap.dbf")) reload_radiomemmap();

    auto* kind_box = new QGroupBox("Module", this);
    auto* kind_layout = new QVBoxLayout(kind_box);
    rs232_ = new QRadioButton("RS232 Radio Module", kind_box);
    rs485_ = new QRadioButton("RS485 Radio Module", kind_box);
    rs232_->setChecked(true);
    kind_layout->addWidget(rs232_);
    kind_layout->addWidget(rs485_);
    ports_ = new PortChoice("Comm Port", int(kRadioModulePorts), this);
    ports_->show_value(int(programmer_.port()));
    destination_ = new QSpinBox(this);
    destination_->setRange(0, 255);
    destination_->setValue(programmer_.destination());
    destination_->setAccessibleName("New destination address");
    change_ = new QPushButton("Change Destination to", this);
    read_ = new QPushButton("Read Radio Setup", this);
    write_ = new QPushButton("Write Radio Setup", this);
    finish_ = new QPushButton("Finish", this);

    grid_ = new QTableWidget(0, 2, this);
    grid_->setAccessibleName("Radio set-up bytes");
    grid_->setHorizontalHeaderLabels({"Description", "Value"});
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setMinimumSize(360, 300);

    auto* destination_row = new QHBoxLayout;
    destination_row->addWidget(change_);
    destination_row->addWidget(destination_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(read_);
    buttons->addWidget(write_);
    buttons->addWidget(finish_);
    auto* left = new QVBoxLayout;
    left->addWidget(kind_box);
    left->addWidget(ports_);
    left->addLayout(destination_row);
    left->addStretch();
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(grid_, 1);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Filled before cellChanged is connected further down, so the first fill cannot reach
    // value_typed.
    fill_grid();

    connect(rs232_, &QRadioButton::clicked, this,
            [this] { programmer_.set_kind(ModuleKind::Rs232); });
    connect(rs485_, &QRadioButton::clicked, this,
            [this] { programmer_.set_kind(ModuleKind::Rs485); });
    connect(ports_, &PortChoice::chosen, this, [this](int port) { programmer_.set_port(port); });
    connect(destination_, &QSpinBox::valueChanged, this,
            [this](int v) { programmer_.set_destination(v); });
    connect(change_, &QPushButton::clicked, this, [this] { programmer_.change_destination(); });
    connect(read_, &QPushButton::clicked, this, [this] {
        programmer_.read_setup();
        // Done whatever the outcome: a good read has changed the table, and after a bad one the
        // grid shows the old values again.
        fill_grid();
    });
    connect(write_, &QPushButton::clicked, this, [this] { programmer_.write_setup(); });
    connect(finish_, &QPushButton::clicked, this, &QWidget::close);
    connect(grid_, &QTableWidget::cellChanged, this, &RadioProgrammerWindow::value_typed);
    open_window() = this;
    centre_on_screen(*this);
}

void RadioProgrammerWindow::fill_grid() {
    // Without this, each setItem in the value column would come back through value_typed and be
    // written to the table again.
    filling_ = true;
    const std::vector<SetupRowValue> rows = radiomemmap_rows();
    grid_->setRowCount(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* d = new QTableWidgetItem(from_cp1252(rows[i].descript));
        // Descriptions are fixed text, so only the value column can be edited.
        d->setFlags(d->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(int(i), 0, d);
        grid_->setItem(int(i), 1, new QTableWidgetItem(QString::number(rows[i].value)));
    }
    grid_->scrollToTop();
    filling_ = false;
}

void RadioProgrammerWindow::value_typed(int row, int column) {
    if (filling_ || column != 1) return;
    bool number = false;
    const qint64 value = grid_->item(row, 1)->text().trimmed().toLongLong(&number);
    // Grid rows count from 0 and table rows from 1, so grid row 4 stores set-up byte 5. Text such
    // as "12x" or an empty cell fails the conversion, while 300 converts but is refused by the
    // table function; both end in the message below.
    if (number && set_radiomemmap_value(row + 1, value)) return;
    // Refused: the byte keeps its value.
    app().display().message_box("A set-up byte is a whole number from 0 to 255.\r"
                                "The value typed was not taken.",
                                "Radio Setup", MessageIcon::Warning);
    // The cell already holds the refused text, so the old value has to come from the table.
    const std::vector<SetupRowValue> rows = radiomemmap_rows();
    filling_ = true;
    // The table may now give fewer rows than the grid, or none if it cannot be opened; the cell is
    // then left as typed.
    if (size_t(row) < rows.size())
        grid_->item(row, 1)->setText(QString::number(rows[size_t(row)].value));
    filling_ = false;
}

// Keeps to one window: one that is still open is brought back instead of a second being made. A
// new window has no parent and deletes itself on closing, so callers must not delete it or keep
// the pointer beyond that.
RadioProgrammerWindow* open_radioprg() {
    if (RadioProgrammerWindow* open = bring_back_open_window(open_window())) return open;
    auto* w = new RadioProgrammerWindow;
    w->show();
    return w;
}

} // namespace zelk
