/*
 * Shows a window in which a probe's two equations can be edited and run on typed-in values.
 * Choosing a row in the probe list moves the probes table to that record and loads its equations;
 * typing in an equation box writes the text straight back to the same record. Running takes the
 * text and numbers from the boxes and shows x between the equations and the final result. The
 * chosen record number in probe_record_ ties these steps together, with 0 meaning that no probe is
 * chosen.
 */
#include "logger_model/equation_test_window.h"

#include "app/app.h"
#include "app/status_display.h"
#include "app/table_access.h"
#include "app/tables.h"
#include "logger_model/equations.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr double kBoxLimit = 999999.99999; // six integer and five decimal digits
constexpr double kInputLimit = 999999999.0;

QString shown(double value) {
    // Fixed notation with five decimals, matching the number boxes, so large or tiny results do
    // not switch to an exponent.
    return QString::number(value, 'f', 5);
}

} // namespace

EquationTestWindow::EquationTestWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Equation Test Screen"));

    probes_ = new QTableWidget(0, 2, this);
    probes_->setHorizontalHeaderLabels({QStringLiteral("Number"), QStringLiteral("Name")});
    probes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    probes_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is for choosing only; number and name cannot be altered by typing in a cell.
    probes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    probes_->verticalHeader()->hide();
    probes_->horizontalHeader()->setStretchLastSection(true);
    auto* probes_label = new QLabel(QStringLiteral("&Probes"), this);
    probes_label->setBuddy(probes_);

    first_ = new QPlainTextEdit(this);
    second_ = new QPlainTextEdit(this);
    auto* first_label = new QLabel(QStringLiteral("&First Equation"), this);
    first_label->setBuddy(first_);
    auto* second_label = new QLabel(QStringLiteral("&Second Equation"), this);
    second_label->setBuddy(second_);

    auto* numbers = new QWidget(this);
    // add_number places its widgets in this grid, so the grid has to exist before the first call.
    numbers_ = new QGridLayout(numbers);
    // The input has a wider range than the other boxes, and the gains start at 1 and the offsets
    // at 0, so that an untouched window applies no calibration or scaling of its own.
    input_ = add_number(QStringLiteral("Input"), 32000, kInputLimit, 0);
    comp1_ = add_number(QStringLiteral("Comp 1"), 0, kBoxLimit, 1);
    comp2_ = add_number(QStringLiteral("Comp 2"), 0, kBoxLimit, 2);
    cal_offset_ = add_number(QStringLiteral("Cal Offset"), 0, kBoxLimit, 3);
    cal_gain_ = add_number(QStringLiteral("Cal Gain"), 1, kBoxLimit, 4);
    scale_offset_ = add_number(QStringLiteral("Scale Offset"), 0, kBoxLimit, 5);
    scale_gain_ = add_number(QStringLiteral("Scale Gain"), 1, kBoxLimit, 6);

    // The results are shown in full rather than clipped to the width of an input box.
    between_ = new QLineEdit(shown(0), this);
    between_->setReadOnly(true);
    auto* between_label = new QLabel(QStringLiteral("Value of  \"x\"  between Equations"), this);
    between_label->setBuddy(between_);
    numbers_->addWidget(between_label, 7, 0);
    numbers_->addWidget(between_, 7, 1);
    result_ = new QLineEdit(shown(0), this);
    result_->setReadOnly(true);
    result_->setAccessibleName(QStringLiteral("Result")); // the box has no caption
    numbers_->addWidget(result_, 8, 1);

    run_ = new QPushButton(QStringLiteral("&Run Equation"), this);
    numbers_->addWidget(run_, 9, 1);
    numbers_->setRowStretch(10, 1);

    auto* equations_column = new QVBoxLayout;
    equations_column->addWidget(first_label);
    equations_column->addWidget(first_);
    equations_column->addWidget(second_label);
    equations_column->addWidget(second_);
    // A catalogue installed for every user is read where it lies and takes no edits.
    const Tables* tables = shared_tables();
    // Without shared tables or a probes table there is no note. The equation boxes stay editable
    // even for a read-only catalogue, since a run uses their text and not the stored fields.
    if (const dbf::Table* catalogue = tables ? tables->table("probes") : nullptr;
        catalogue && catalogue->read_only()) {
        auto* note = new QLabel(QStringLiteral("The probe catalogue cannot be changed here: "
                                               "equations typed are run, not kept."),
                                this);
        note->setObjectName("read_only_note");
        note->setWordWrap(true);
        equations_column->addWidget(note);
    }
    auto* probes_column = new QVBoxLayout;
    probes_column->addWidget(probes_label);
    probes_column->addWidget(probes_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(probes_column, 2);
    layout->addLayout(equations_column, 3);
    layout->addWidget(numbers, 2);

    connect(run_, &QPushButton::clicked, this, &EquationTestWindow::run_equation);
    // Only the new row is used. The signal also comes when load_probes selects a row, so the first
    // display takes the same path as a click.
    connect(probes_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { choose_probe(row); });
    // This fires on each change of the text, not on leaving the box, so there is no separate save
    // step.
    connect(first_, &QPlainTextEdit::textChanged, this, [this] { store_text("firsteq", first_); });
    connect(second_, &QPlainTextEdit::textChanged, this,
            [this] { store_text("secondeq", second_); });

    // Comes last because selecting a row triggers choose_probe, which needs the connection above
    // and both equation boxes.
    load_probes();
}

QDoubleSpinBox* EquationTestWindow::add_number(const QString& caption, double start, double limit,
                                               int row) {
    auto* box = new QDoubleSpinBox(this);
    // The order counts: a spin box rounds its range to the decimals set at the time, so with the
    // default of two the limit 999999.99999 would become 1000000. The range must precede the
    // value, or the start of 32000 would be cut to the default maximum of 99.99.
    box->setDecimals(5);
    box->setRange(-limit, limit);
    box->setValue(start);
    auto* label = new QLabel(caption, this);
    label->setBuddy(box);
    numbers_->addWidget(label, row, 0);
    numbers_->addWidget(box, row, 1);
    return box;
}

void EquationTestWindow::load_probes() {
    TableAccess& tables = app().tables();
    // The loop below moves the probes table through its records, so the position is noted to
    // select the same probe afterwards.
    const qint64 current = tables.recno("probes");
    const qint64 count = tables.reccount("probes");
    probes_->setRowCount(int(count));
    for (qint64 record = 1; record <= count; ++record) {
        // A record that cannot be reached leaves its row empty rather than shifting later ones, so
        // row and record number always differ by exactly 1.
        if (!tables.go("probes", record)) continue;
        const int row = int(record - 1);
        auto* number = new QTableWidgetItem(
            QString::number(tables.field("probes", "idnumber").toDouble(), 'f', 0));
        // The record number travels with the item, and choose_probe reads it from there; idnumber
        // is the probe's own code and need not equal it.
        number->setData(Qt::UserRole, record);
        probes_->setItem(row, 0, number);
        probes_->setItem(row, 1,
                         new QTableWidgetItem(
                             from_cp1252(tables.field("probes", "name").toByteArray().trimmed())));
    }
    // The position is put back before the row is selected. If it was outside the table, the first
    // row is chosen, and an empty table selects nothing.
    if (current >= 1 && current <= count) {
        tables.go("probes", current);
        probes_->setCurrentCell(int(current - 1), 0);
    } else if (count > 0) {
        probes_->setCurrentCell(0, 0);
    }
}

void EquationTestWindow::choose_probe(int row) {
    // The row is -1 when no cell is current, and a skipped record has no item; both end with
    // record 0, which empties the equation boxes.
    const QTableWidgetItem* item = row >= 0 ? probes_->item(row, 0) : nullptr;
    probe_record_ = item ? item->data(Qt::UserRole).toLongLong() : 0;
    if (probe_record_ > 0) app().tables().go("probes", probe_record_);
    show_probe();
}

void EquationTestWindow::show_probe() {
    TableAccess& tables = app().tables();
    QByteArray first, second;
    // If the record cannot be reached, both texts stay empty, so the previous probe's equations do
    // not remain on view.
    if (probe_record_ > 0 && tables.go("probes", probe_record_)) {
        first = tables.field("probes", "firsteq").toByteArray();
        second = tables.field("probes", "secondeq").toByteArray();
    }
    // Showing a record is not an edit of it.
    const QSignalBlocker block_first(first_);
    const QSignalBlocker block_second(second_);
    first_->setPlainText(from_cp1252(first));
    second_->setPlainText(from_cp1252(second));
}

void EquationTestWindow::store_text(const char* field, QPlainTextEdit* box) {
    TableAccess& tables = app().tables();
    // The table's position is shared through app().tables(), so it is set again before each write;
    // otherwise the text could land in another probe's record. With no probe chosen the text stays
    // in the box only.
    if (probe_record_ <= 0 || !tables.go("probes", probe_record_)) return;
    tables.replace("probes", field, to_cp1252(box->toPlainText()));
}

void EquationTestWindow::run_equation() {
    EquationTestValues values;
    values.input = input_->value();
    values.comp1 = comp1_->value();
    values.comp2 = comp2_->value();
    values.cal_offset = cal_offset_->value();
    values.cal_gain = cal_gain_->value();
    values.scale_offset = scale_offset_->value();
    values.scale_gain = scale_gain_->value();
    // The texts are converted to the code page in which the table stores them, so a trial run sees
    // the same bytes as a stored equation.
    const EquationTestRun run = run_equation_test(values, to_cp1252(first_->toPlainText()),
                                                  to_cp1252(second_->toPlainText()));
    // Each fault is told as it happens; the run has gone on with x as it was.
    for (const QString& fault : run.faults)
        app().display().message_box(to_cp1252(fault), {}, MessageIcon::Stop);
    // Both results are shown even after a fault, once its message boxes have been answered.
    between_->setText(shown(run.between));
    result_->setText(shown(run.result));
}

EquationTestWindow* open_equation_test_window(QWidget* parent) {
    auto* window = new EquationTestWindow(parent);
    // A widget with a parent would be placed inside it; this flag makes it a window of its own.
    // Changing the flag hides a widget, so showing it has to come afterwards.
    window->setWindowFlag(Qt::Window);
    // The window deletes itself on closing, so the returned pointer is valid only until then and
    // the caller must not delete it after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    return window;
}

} // namespace zelk
