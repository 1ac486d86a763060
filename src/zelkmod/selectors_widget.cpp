/*
 * Lists the datasets of master1 in one column and loads the one the user enters. refill rebuilds
 * the list and keeps each record number in its row; current_changed, reached by mouse, keyboard or
 * enter_row, hands that number and the cell's text to the derived panel's load and then emits
 * dataset_entered. The flag filling_ holds current_changed back while code itself moves the
 * current cell. The two derived panels add their own labels, loader and use of the extra button.
 */
#include "zelkmod/selectors_widget.h"

#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "zelkmod/block_select_window.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/location_edit_window.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/zelk2_module.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

QString shown_text(const QByteArray& text) {
    QString s = from_cp1252(text);
    // Pairs go first: if lone carriage returns were replaced before them, each CR LF would become
    // two line ends. "a\r\nb\rc" comes out as three lines.
    s.replace("\r\n", "\n");
    s.replace('\r', '\n');
    return s;
}

// What a newcomer finds in the empty list of logger datasets.
const QString kNoLoggerDatasets =
    "No logger datasets yet.\n\nTo read a logger: on the Logger page choose its link (RS232 "
    "and its Comm port, or USB) and press \"New / Update Data\". Its samples become a "
    "dataset here.";

SelectorPanel::SelectorPanel(const QString& heading, const QString& button, const QString& empty,
                             QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    list = new QTableWidget(0, 1, this);
    list->setObjectName("list");
    list->setAccessibleName(heading.trimmed());
    list->setHorizontalHeaderLabels({heading});
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    list->verticalHeader()->setDefaultSectionSize(20);
    // The record marker with the row's number, as wide as the numbers need.
    list->verticalHeader()->setMinimumWidth(14);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A child of the viewport, not of the table, so the hint lies over the empty row area and
    // leaves the heading and scroll bars free.
    empty_hint = new QLabel(empty, list->viewport());
    empty_hint->setObjectName("empty_hint");
    empty_hint->setWordWrap(true);
    empty_hint->setAlignment(Qt::AlignCenter);
    empty_hint->setMargin(12);
    (new QVBoxLayout(list->viewport()))->addWidget(empty_hint);
    logger_sets = new QPushButton("Logger Datasets", this);
    location_sets = new QPushButton("Location Datasets", this);
    hidden_button = new QPushButton(button, this);
    hidden_button->hide();
    channels = new QPlainTextEdit(this);
    channels->setReadOnly(true);
    auto* channels_label = new QLabel("Channels Logged :", this);
    channels_label->setBuddy(channels);
    labels_box = new QWidget(this);
    new QVBoxLayout(labels_box);
    labels_box->layout()->setContentsMargins(0, 0, 0, 0);
    labels_box->layout()->setSpacing(2);

    auto* sets = new QHBoxLayout;
    sets->addWidget(logger_sets);
    sets->addWidget(location_sets);
    layout->addLayout(sets, 0, 0);
    layout->addWidget(list, 1, 0, 4, 1);
    layout->addWidget(labels_box, 0, 1, 2, 1);
    layout->addWidget(channels_label, 2, 1);
    layout->addWidget(channels, 3, 1);
    layout->addWidget(hidden_button, 4, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);

    // This catches keyboard moves and clicks on another row; cellClicked below is needed to enter
    // the row that is already current. A click on another row raises both signals, so load has to
    // bear running twice for one record.
    connect(list, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { current_changed(row); });
    connect(list, &QTableWidget::cellClicked, this, [this](int row, int) { current_changed(row); });
}

// Labels stack in the order of the calls. The pointer is taken by reference so that the derived
// panel's own member is set; `design` stands in the label until a dataset is loaded.
void SelectorPanel::add_label(QLabel*& label, const char* design) {
    label = new QLabel(design, labels_box);
    labels_box->layout()->addWidget(label);
}

// Reading the titles moves master1, so its position is remembered and put back. filling_ is set
// throughout, because marking the current row would otherwise load its dataset.
void SelectorPanel::refill() {
    filling_ = true;
    dbf::Table* m1 = zelk2_table("master1");
    const std::vector<qint64> rows = zelk2().master1_rows();
    const qint64 current = m1 ? m1->recno() : 0;
    list->setRowCount(int(rows.size()));
    // Stays -1 when the current record is not among the rows, for instance when the filter hides
    // it; no row is then marked by code.
    int current_row = -1;
    for (int i = 0; i < int(rows.size()); ++i) {
        m1->go(rows[size_t(i)]);
        auto* item = new QTableWidgetItem(from_cp1252(m1->get("descript").text()));
        // The row number says nothing about the record once a filter or order applies: row 0 may
        // hold record 7. Everything that enters a row reads the number from here.
        item->setData(Qt::UserRole, rows[size_t(i)]);
        list->setItem(i, 0, item);
        if (rows[size_t(i)] == current) current_row = i;
    }
    // Only a real record is returned to. With 5 records, a remembered position of 0 or 6 is
    // skipped and the table stays where the loop left it.
    if (m1 && current >= 1 && current <= m1->reccount()) m1->go(current);
    if (current_row >= 0) list->setCurrentCell(current_row, 0);
    empty_hint->setVisible(rows.empty());
    filling_ = false;
}

// Gives -1 for a record that is not listed; enter_row ignores that value, so the result can be
// passed straight on.
int SelectorPanel::row_of(qint64 recno) const {
    for (int i = 0; i < list->rowCount(); ++i)
        if (list->item(i, 0)->data(Qt::UserRole).toLongLong() == recno) return i;
    return -1;
}

void SelectorPanel::enter_row(int row) {
    if (row < 0 || row >= list->rowCount()) return;
    // The move is silenced and current_changed called by hand, so the dataset loads exactly once,
    // even when the row was already current and the table would send no signal.
    filling_ = true;
    list->setCurrentCell(row, 0);
    filling_ = false;
    current_changed(row);
}

void SelectorPanel::current_changed(int row) {
    // Row -1 comes from the table when it loses its current cell, as when its rows are removed.
    if (filling_ || row < 0 || row >= list->rowCount()) return;
    const QTableWidgetItem* item = list->item(row, 0);
    load(item->data(Qt::UserRole).toLongLong(), item->text());
    // Sent after a failed load as well, since load's result is not looked at; a receiver cannot
    // take it as proof that new data is there.
    emit dataset_entered();
}

// --- dataset_grid ------------------------------------------------------------------------------

dataset_grid::dataset_grid(QWidget* parent)
    : SelectorPanel("   Logger Dataset Selector", "Remove from Dataset Selector", kNoLoggerDatasets,
                    parent) {
    setObjectName("dataset_grid");
    add_label(logger_type, "Logger Type");
    add_label(from, "From:");
    add_label(samples, "Samples");
    add_label(to, "To:");
    add_label(period, "Logging Period");
    add_label(serial, "Serial Number");
    add_label(trip, "Trip");
    add_label(location, "Location");
    // The flag is false for the button of the panel's own kind and true for the one that leads to
    // the other selector; location_grid passes the two the other way round.
    connect(logger_sets, &QPushButton::clicked, this, [] { show_logger_datasets(false); });
    connect(location_sets, &QPushButton::clicked, this, [] { show_location_datasets(true); });
    connect(hidden_button, &QPushButton::clicked, this, [] { remove_logger_dataset(); });
}

bool dataset_grid::load(qint64 recno, const QString&) {
    const LoadResult r = load_logger_dataset(recno);
    // Every outcome but Loaded returns before a label is touched, so the labels go on showing the
    // dataset loaded before.
    if (r.outcome != LoadOutcome::Loaded) return false;
    const SelectorLabels& l = r.labels;
    logger_type->setText(from_cp1252(l.logger_type));
    from->setText(from_cp1252(l.from));
    samples->setText(from_cp1252(l.samples));
    to->setText(from_cp1252(l.to));
    period->setText(from_cp1252(l.period));
    serial->setText(from_cp1252(l.serial));
    channels->setPlainText(shown_text(l.channels));
    trip->setText(from_cp1252(l.trip));
    location->setText(from_cp1252(l.location));
    hidden_button->show();
    return true;
}

// --- location_grid -----------------------------------------------------------------------------

location_grid::location_grid(QWidget* parent)
    : SelectorPanel("Descript", "Location Editor", "No location datasets yet.", parent) {
    setObjectName("location_grid");
    add_label(location, "Location");
    add_label(from, "From:");
    add_label(samples, "Samples");
    add_label(to, "To:");
    add_label(comment, "Comment");
    blocks = new QPlainTextEdit(this);
    blocks->setObjectName("blocks");
    blocks->setReadOnly(true);
    blocks->setAccessibleName("Data Blocks");
    // The list lines its counts up by blanks.
    blocks->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Mouse events of a scroll area arrive at its viewport, so a filter on `blocks` itself would
    // miss the double click.
    blocks->viewport()->installEventFilter(this);
    // Row 5 lies below the rows 0 to 4 filled by SelectorPanel and spans both its columns. The
    // cast relies on that constructor having installed a QGridLayout.
    static_cast<QGridLayout*>(layout())->addWidget(blocks, 5, 0, 1, 2);
    connect(logger_sets, &QPushButton::clicked, this, [] { show_logger_datasets(true); });
    connect(location_sets, &QPushButton::clicked, this, [] { show_location_datasets(false); });
    connect(hidden_button, &QPushButton::clicked, this, &location_grid::open_location_edit);
}

// Finds the dataset by the cell's text and ignores the record number, so rows with the same
// descript cannot be told apart here. The text goes back to cp1252, the encoding refill read it
// from.
bool location_grid::load(qint64, const QString& cell) {
    const LoadResult r = load_location_dataset(to_cp1252(cell));
    if (r.outcome != LoadOutcome::Loaded) return false;
    const SelectorLabels& l = r.labels;
    location->setText(from_cp1252(l.location));
    from->setText(from_cp1252(l.from));
    samples->setText(from_cp1252(l.samples));
    to->setText(from_cp1252(l.to));
    comment->setText(from_cp1252(l.comment));
    channels->setPlainText(shown_text(l.channels));
    blocks->setPlainText(shown_text(l.blocks));
    hidden_button->show();
    return true;
}

bool location_grid::eventFilter(QObject* watched, QEvent* e) {
    // Returning true swallows the event, so the text box does not also select the word under the
    // pointer.
    if (watched == blocks->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        open_block_select();
        return true;
    }
    return SelectorPanel::eventFilter(watched, e);
}

void location_grid::open_block_select() {
    block_select::open(window());
}

void location_grid::open_location_edit() {
    // Other work may have moved master1 since the row was entered; this puts it back on the chosen
    // record before the editor opens.
    go_active();
    location_edit::open(window());
}

} // namespace zelk
