/*
 * Shows the `palm` table in a read-only grid and starts downloads for all datasets or for the
 * selected one. Grid and table match by position: grid row r stands for record r + 1, and
 * refresh() copies the records across. The table's current record carries the selection in both
 * directions, and busy_ keeps a second download from starting while one runs. run_zelk_palm()
 * publishes the window through a shared guarded pointer that find_zelk_palm() reads.
 */
#include "datasets/palm/palm_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "datasets/palm/palm_dialogue.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Set while a download runs; cleared however it ends (an abandoned action leaves by an
// exception), so the buttons work again afterwards.
struct BusyGuard {
    bool& busy;
    explicit BusyGuard(bool& flag) : busy(flag) { busy = true; }
    ~BusyGuard() { busy = false; }
};

// QPointer turns null by itself when the dialog is destroyed, so nothing has to reset it after
// run_zelk_palm() ends.
QPointer<ZelkPalm>& open_window() {
    static QPointer<ZelkPalm> window;
    return window;
}

struct Column {
    const char* caption;
    const char* field;
};
constexpr Column kColumns[] = {{"Logger Type", "logtypetxt"},
                               {"Serial Num", "serialtxt"},
                               {"Samples", "samples"},
                               {"Trips", "trips"},
                               {"Filename", "filename"}};

} // namespace

ZelkPalm::ZelkPalm(QWidget* parent) : QDialog(parent) {
    setObjectName("zelk_palm");
    setWindowTitle("Palm Data Transporter");
    setModal(true);
    heading_ = new QLabel("Datasets available on the connected Palm Data Transporter " +
                              from_cp1252(app().publics.zelkdtverbuff.trimmed()),
                          this);
    grid_ = new QTableWidget(0, int(std::size(kColumns)), this);
    grid_->setAccessibleName("Datasets on the Palm");
    heading_->setBuddy(grid_);
    QStringList captions;
    for (const Column& c : kColumns)
        captions << c.caption;
    grid_->setHorizontalHeaderLabels(captions);
    grid_->verticalHeader()->hide(); // no delete marks
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    all_ = new QPushButton("Download All Datasets", this);
    selected_ = new QPushButton("Download Selected Dataset", this);
    exit_ = new QPushButton("Exit", this);
    connect(all_, &QPushButton::clicked, this, [this] {
        // The test has to come before the guard: a second guard's destructor would clear the flag
        // while the first download still runs.
        if (busy_) return;
        const BusyGuard guard(busy_);
        palm_download_all();
    });
    connect(selected_, &QPushButton::clicked, this, &ZelkPalm::download_selected_row);
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all_);
    buttons->addWidget(selected_);
    buttons->addStretch();
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(620, 320);
    refresh();
}

void ZelkPalm::refresh() {
    dbf::Table* palm = palm_table();
    const qint64 rows = palm ? palm->reccount() : 0;
    // The loop below moves the table's current record, so its position is kept here and put back
    // afterwards.
    const qint64 keep = palm ? palm->recno() : 0;
    grid_->setRowCount(int(rows));
    for (qint64 r = 1; r <= rows; ++r) {
        palm->go(r);
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            const dbf::Value v = palm->get(kColumns[c].field);
            const bool number =
                v.kind() == dbf::Value::Kind::Number || v.kind() == dbf::Value::Kind::Integer;
            const QString text = number ? QString::number(v.integer()) : from_cp1252(v.text());
            // The grid owns the new item and deletes the one it replaces, so repeated refreshes do
            // not pile up items.
            grid_->setItem(int(r - 1), c, new QTableWidgetItem(text));
        }
    }
    if (palm && keep >= 1 && keep <= rows) palm->go(keep);
    // Record 3 selects grid row 2; a position of 0 is raised to 1 and selects the first row.
    if (rows > 0) grid_->selectRow(int(std::max<qint64>(keep, 1) - 1));
}

void ZelkPalm::download_selected_row() {
    dbf::Table* palm = palm_table();
    const int row = grid_->currentRow();
    // Row -1 means that no cell is current, and the count is read again because the table may have
    // shrunk since the last refresh. Testing busy_ before go() also keeps a click from moving the
    // record under a running download.
    if (busy_ || !palm || row < 0 || row >= palm->reccount()) return;
    palm->go(row + 1);
    const BusyGuard guard(busy_);
    palm_download_1();
}

ZelkPalm* find_zelk_palm() {
    return open_window().data();
}

void run_zelk_palm() {
    ZelkPalm window(QApplication::activeWindow());
    // Must be set before exec(), which does not return until the dialog closes; otherwise
    // find_zelk_palm() would give null while the window is showing.
    open_window() = &window;
    window.exec();
}

} // namespace zelk
