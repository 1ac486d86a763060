/*
 * Gathers column choices, headings and a time range from the user and turns them into a previewed
 * or printed report. Both buttons take the same two steps: prepare() checks the range and writes
 * the rows, then layout() builds the report over those rows, so layout() is only right after a
 * prepare() that returned true. A step that fails ends the press there. Column choices travel as
 * bare list positions, so the boxes must keep the order in which open_values_report() gives them.
 */
#include "zelkmod/values_report_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/window_placement_ui.h"
#include "output/picture_button_widget.h"
#include "output/printing_ui.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "zelkmod/report_boxes_ui.h"
#include "zelkmod/values_report.h"
#include "zelkmod/zelk2_module.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeZone>
#include <QVBoxLayout>

namespace zelk {

values_report::values_report(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("values_report");
    setWindowTitle("Print / Preview Values ");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* kind = new QGroupBox("Report Layout", this);
    auto* kinds = new QVBoxLayout(kind);
    portrait = new QRadioButton("Portrait A4 (4 Data Columns)", kind);
    landscape = new QRadioButton("Landscape A4 (6 Data Columns)", kind);
    portrait->setChecked(true);
    landscape->setEnabled(false);
    kinds->addWidget(portrait);
    kinds->addWidget(landscape);
    layout->addWidget(kind);

    // Read once, here: a change to the work table while the window is open does not alter the
    // choices or the range boxes.
    const ValuesReportSetup setup = open_values_report();
    auto* form = new QFormLayout;
    for (size_t k = 0; k < columns.size(); ++k) {
        columns[k] = new QComboBox(this);
        // Items go in unsorted and none is left out, because prepare() passes on currentIndex() as
        // the choice itself; position 0 has to stay "None".
        for (const QByteArray& c : setup.choices)
            columns[k]->addItem(from_cp1252(c));
        columns[k]->setCurrentIndex(setup.columns[k]);
        form->addRow("Report Column " + QString::number(k + 1), columns[k]);
    }
    heading1 = new QLineEdit(from_cp1252(setup.heading1), this);
    heading2 = new QLineEdit(from_cp1252(setup.heading2), this);
    heading1->setMaxLength(60);
    heading2->setMaxLength(60);
    form->addRow("Report Heading", heading1);
    form->addRow("", heading2);
    heading2->setAccessibleName("Report Heading 2");
    from = new QLineEdit(this);
    to = new QLineEdit(this);
    // With a mask, an untouched box still reads as its separators and not as empty text, so
    // prepare() tests for a valid time instead of an empty string.
    for (QLineEdit* box : {from, to})
        box->setInputMask("99/99/9999 99:99:99");
    if (setup.from) from->setText(setup.from->toString(report_box_pattern()));
    if (setup.to) to->setText(setup.to->toString(report_box_pattern()));
    form->addRow("from", from);
    form->addRow("to", to);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    preview = new QPushButton("Preview", this);
    preview->setIcon(QIcon(app().publics.folder_exe + "preview.bmp"));
    print = new QPushButton("Print", this);
    print->setIcon(QIcon(app().publics.folder_exe + "print.bmp"));
    close_button = report_close_button(this);
    buttons->addWidget(preview);
    buttons->addWidget(print);
    buttons->addWidget(close_button);
    layout->addLayout(buttons);

    keep_report_headings(heading1, heading2);
    connect(preview, &QPushButton::clicked, this, &values_report::preview_pressed);
    connect(print, &QPushButton::clicked, this, &values_report::print_pressed);
}

// Keeps one window at a time: an earlier one is closed and the new one reads its setup afresh. The
// QPointer turns null once the closed window is deleted, so a dead window is not closed again.
values_report* values_report::open(QWidget* parent) {
    static QPointer<values_report> window;
    if (window) window->close();
    window = new values_report(parent);
    centre_on_screen(*window);
    window->show();
    return window;
}

QDateTime values_report::typed(const QLineEdit* box) const {
    return report_box_time(box->text());
}

bool values_report::prepare() {
    // Both times must be valid before check_report_range() compares them, since an unfilled box
    // has no place in an order.
    const QDateTime f = typed(from), t = typed(to);
    if (!f.isValid() || !t.isValid()) {
        app().display().message_box("Enter the FROM and TO Date-Times", "Can't Report",
                                    MessageIcon::Stop);
        return false;
    }
    if (!check_report_range(f, t)) return false;
    std::array<int, kValuesReportColumns> chosen{};
    for (size_t k = 0; k < columns.size(); ++k)
        chosen[k] = std::max(0, columns[k]->currentIndex());
    QString why;
    if (!fill_values_report(chosen, f, t, &why)) {
        app().display().message_box("The report could not be made\r\r" + to_cp1252(why),
                                    "Can't Report", MessageIcon::Stop);
        return false;
    }
    return true;
}

std::unique_ptr<TableReport> values_report::layout() {
    QString why;
    auto report = values_report_a4_port(&why);
    if (!report)
        app().display().message_box("The report could not be made\r\r" + to_cp1252(why),
                                    "Can't Report", MessageIcon::Stop);
    return report;
}

void values_report::preview_pressed() {
    if (!prepare()) return;
    // The report belongs to this statement and is destroyed when it ends, so preview_report() must
    // not keep a reference to it after returning.
    if (auto report = layout()) preview_report(*report);
}

void values_report::print_pressed() {
    if (!prepare()) return;
    if (auto report = layout()) print_report(*report);
}

} // namespace zelk
