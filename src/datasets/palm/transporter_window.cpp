/*
 * Builds the window that shows a transporter's record, a table of its loggers and its port
 * options, and wires them to the functions of transporter_control.h. The constructor opens the
 * transporter first, then reads the record and fills the widgets; closing stores the typed ID and
 * then calls transporter_closing. The port search runs inside a click handler and lets events
 * through, so the flags searching_ and close_pending_ keep port clicks and closing from disturbing
 * it. A static QPointer remembers the window, so a second request to open raises the one already
 * visible.
 */
#include "datasets/palm/transporter_window.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/tables.h"
#include "datasets/palm/transporter_control.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The QPointer turns null by itself when the window is deleted, so the deletion on close leaves no
// dangling pointer here.
QPointer<ZelkTransporter>& open_window() {
    static QPointer<ZelkTransporter> window;
    return window;
}

struct Column {
    const char* caption;
    const char* field;
};
// The grid's column count, its header and fill_grid all follow this array, in this order.
constexpr Column kColumns[] = {{"Logger Type", "logtypetxt"}, {"Serial#", "serialnum"},
                               {"Logger ID", "user"},         {"Status", "logstattxt"},
                               {"Samples", "totsamples"},     {"Last Programmed", "lastprog"}};

QString cell_text(const dbf::Value& v) {
    switch (v.kind()) {
    case dbf::Value::Kind::Number:
    case dbf::Value::Kind::Integer:
        return QString::number(v.integer());
    case dbf::Value::Kind::DateTime:
    case dbf::Value::Kind::Date:
        return app().environment.date_time.datetime_text(v.datetime());
    case dbf::Value::Kind::Null:
        return {};
    default:
        // Character fields of a DBF table are padded with blanks to their width; the trim takes
        // them off.
        return from_cp1252(v.text().trimmed());
    }
}

QLineEdit* labelled_box(QFormLayout* form, const QString& caption, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(box);
    form->addRow(label, box);
    return box;
}

} // namespace

ZelkTransporter::ZelkTransporter(QWidget* parent) : QWidget(parent) {
    setObjectName("zelk_transporter");
    setWindowTitle("Transporter Control ");
    // An accepted close deletes the object, so a pointer from open_zelk_transporter must not be
    // kept beyond it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Comes before the record is read below; closeEvent makes the matching transporter_closing
    // call.
    transporter_opening();

    auto* form = new QFormLayout;
    firmware_ = labelled_box(form, "Firmware", this);
    serial_ = labelled_box(form, "Serial Number", this);
    id_ = labelled_box(form, "Transporter ID", this);
    const TransporterRecord record = transporter_record();
    // One fixed decimal: a firmware of 2 shows as "2.0".
    firmware_->setText(QString::number(record.firmware, 'f', 1));
    serial_->setText(from_cp1252(record.serialnum));
    id_->setText(from_cp1252(record.user));
    firmware_->setReadOnly(true);
    serial_->setReadOnly(true);
    // editingFinished comes with Return or the loss of focus. closeEvent stores the ID once more,
    // for text typed just before closing.
    connect(id_, &QLineEdit::editingFinished, this,
            [this] { store_transporter_id(to_cp1252(id_->text())); });

    // The battery indicator of the views; it reads the transporter's record, as this window
    // is named "zelk_transporter".
    batstat_ = qobject_cast<QWidget*>(
        openers().run("batstat", {QVariant::fromValue<QObject*>(this)}).value<QObject*>());
    // The entry may give no widget; an empty one then takes its place, so the layout below has
    // something to add.
    if (!batstat_) batstat_ = new QWidget(this);

    grid_ = new QTableWidget(0, int(std::size(kColumns)), this);
    grid_->setAccessibleName("Loggers held by the transporter");
    QStringList captions;
    for (const Column& c : kColumns)
        captions << c.caption;
    grid_->setHorizontalHeaderLabels(captions);
    grid_->verticalHeader()->hide(); // no delete marks
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    fill_grid();

    auto* port_box = new QGroupBox("Transporter Comm Port", this);
    auto* port_layout = new QGridLayout(port_box);
    port_group_ = new QButtonGroup(this);
    // Ports count from 1, rows and arrays from 0: Comm3 has button id 3, but row 2 and index 2 in
    // ports_ and results_.
    for (int n = 1; n <= kTransporterPorts; ++n) {
        auto* option = new QRadioButton("Comm" + QString::number(n), port_box);
        auto* result = new QLabel(port_box);
        result->setAccessibleName("Comm" + QString::number(n) + " search result");
        port_group_->addButton(option, n);
        port_layout->addWidget(option, n - 1, 0);
        port_layout->addWidget(result, n - 1, 1);
        ports_[size_t(n - 1)] = option;
        results_[size_t(n - 1)] = result;
    }
    // Only marks the option: idClicked comes from a click, not from setChecked, so no port is
    // chosen here.
    ports_[0]->setChecked(true);
    // During a search a click still moves the mark but changes no port; search() puts the mark
    // right at its end.
    connect(port_group_, &QButtonGroup::idClicked, this, [this](int n) {
        if (!searching_) choose_transporter_port(n);
    });
    seek_ = new QPushButton("Auto Seek Comm Port", this);
    connect(seek_, &QPushButton::clicked, this, &ZelkTransporter::search);
    port_layout->addWidget(seek_, kTransporterPorts, 0, 1, 2);

    auto* commands = new QVBoxLayout;
    const char* inert[] = {"Clear Transporter Memory", "Download Data from ALL Loggers",
                           "Download Data from SELECTED Logger", "Refresh Transporter Date Time",
                           "Write Transporter ID"};
    // The bound is the size of inert_, so the caption list must have as many entries.
    for (size_t i = 0; i < inert_.size(); ++i) {
        inert_[i] = new QPushButton(inert[i], this);
        commands->addWidget(inert_[i]);
    }
    exit_ = new QPushButton("EXIT", this);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
    commands->addStretch();
    commands->addWidget(exit_);

    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(batstat_);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(grid_, 1);
    left->addWidget(port_box);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(commands);
    resize(760, 460);
}

// Record numbers are collected first because the grid needs its row count before it can take
// items. Without the table the list stays empty, the grid gets no rows and the loop never touches
// the null pointer.
void ZelkTransporter::fill_grid() {
    Tables* tables = shared_tables();
    dbf::Table* loggers = tables ? tables->table("transport_loggers") : nullptr;
    QList<qint64> rows;
    if (loggers)
        loggers->scan([&](const dbf::RecordView& r) {
            rows << r.recno();
            return true;
        });
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        loggers->go(rows[i]);
        for (int c = 0; c < int(std::size(kColumns)); ++c)
            grid_->setItem(i, c, new QTableWidgetItem(cell_text(loggers->get(kColumns[c].field))));
    }
    // The loop moved the shared table's pointer; it is left on the first record, not where it
    // stood before.
    if (loggers) loggers->go_top();
}

void ZelkTransporter::search() {
    // The search lets events through while it pings: a click meanwhile must not reopen the
    // port under it, and the options show the port chosen before until one is found.
    if (searching_) return;
    searching_ = true;
    // Kept because a click during the search moves the mark without changing the port.
    const int before = port_group_->checkedId();
    // Clears the flag on leaving the function by any way, an exception included; otherwise port
    // clicks and closing would stay blocked.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{searching_};
    const int found = transporter_port_search([this](int n, const QByteArray& text) {
        results_[size_t(n - 1)]->setText(from_cp1252(text));
    });
    {
        QSignalBlocker block(port_group_);
        // 0 means that no port was found. With Comm2 marked before and Comm4 clicked meanwhile, a
        // result of 0 marks Comm2 again and a result of 3 marks Comm3.
        const int shown = found ? found : before;
        // checkedId gives -1 when nothing is marked; the range test keeps that out of the index.
        if (shown >= 1 && shown <= kTransporterPorts) ports_[size_t(shown - 1)]->setChecked(true);
    }
    // Must come before close(), or closeEvent would take the search as still running and put the
    // close off again.
    searching_ = false;
    // Deletion on close is deferred to the event loop, so the guard above can still write its flag
    // when this function returns.
    if (close_pending_) close();
}

void ZelkTransporter::closeEvent(QCloseEvent* event) {
    // A close during the search (its waits let events through) would delete the window under
    // it: the window closes once the search has ended.
    if (searching_) {
        close_pending_ = true;
        event->ignore();
        return;
    }
    // closed_ keeps a further close event from storing the ID and closing the transporter twice.
    if (!closed_) {
        closed_ = true;
        store_transporter_id(to_cp1252(id_->text()));
        transporter_closing();
    }
    QWidget::closeEvent(event);
}

// The new window has no parent and deletes itself on close, so the caller does not own the
// pointer.
ZelkTransporter* open_zelk_transporter() {
    if (ZelkTransporter* open = find_zelk_transporter()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new ZelkTransporter;
    open_window() = window;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

ZelkTransporter* find_zelk_transporter() {
    // A closed window waits for its deletion hidden: it is not open any more.
    ZelkTransporter* window = open_window().data();
    // A minimised window still counts as visible to Qt, so it is found and raised rather than
    // opened twice.
    return window && window->isVisible() ? window : nullptr;
}

} // namespace zelk
