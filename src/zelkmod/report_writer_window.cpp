/*
 * Lets the user set up an interval report and turns the state of the boxes into one
 * IntervalReportRequest. The constructor fills the boxes from open_values_report before it
 * connects the buttons. Both output buttons go through request, which checks the range and
 * translates the choices, and they stop when it returns false. The printer path builds the report,
 * lays it out and previews it; the Excel path hands the same kind of request to the workbook
 * writer. Each path puts up a wait notice first and takes it down before it tells the outcome.
 */
#include "zelkmod/report_writer_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/window_placement_ui.h"
#include "output/picture_button_widget.h"
#include "output/printing_ui.h"
#include "output/value_reports.h"
#include "platform/cp1252.h"
#include "zelkmod/report_boxes_ui.h"
#include "zelkmod/values_report.h"
#include "zelkmod/values_view_window.h"
#include "zelkmod/zelk2_workbooks.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// An option group of `captions` giving 1, 2 ...; the first chosen.
QButtonGroup* options_in(QGroupBox* box, const std::vector<const char*>& captions,
                         bool across = false) {
    auto* group = new QButtonGroup(box);
    QBoxLayout* layout = across ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    layout->setContentsMargins(6, 2, 6, 2);
    // Ids run from 1 in caption order, so checkedId is the number of the choice; QButtonGroup
    // keeps -1 for "none checked".
    int id = 0;
    for (const char* caption : captions) {
        auto* b = new QRadioButton(caption, box);
        group->addButton(b, ++id);
        layout->addWidget(b);
    }
    // Needs at least one caption: without a button 1 this would dereference null.
    group->button(1)->setChecked(true);
    return group;
}

void cant_report(const QString& why) {
    app().display().message_box("The report could not be made\r\r" + to_cp1252(why), "Can't Report",
                                MessageIcon::Stop);
}

} // namespace

report::report(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("report");
    setWindowTitle("Report Writer");
    // Closing destroys the window, so a pointer kept beyond that must be guarded, as the QPointer
    // in open is.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* periods = new QGroupBox("Time Period", this);
    period = options_in(
        periods, {"Per Minute", "Hourly", "Daily", "Weekly", "Monthly", "Per Logging Period"});
    // Replaces the first choice that options_in ticked; kHourly has to equal the place of "Hourly"
    // in the list above, counted from 1.
    period->button(kHourly)->setChecked(true);
    // The sixth caption has id 6. Being disabled it cannot be picked, so the user's choice of
    // period stays within 1 to 5.
    per_logging_period = qobject_cast<QRadioButton*>(period->button(6));
    per_logging_period->setEnabled(false);
    top->addWidget(periods);
    auto* layouts = new QGroupBox("Report Layout", this);
    auto* layout_group =
        options_in(layouts, {"Portrait A4 (4 Data Columns)", "Landscape A4 (6 Data Columns)"});
    portrait = qobject_cast<QRadioButton*>(layout_group->button(1));
    landscape = qobject_cast<QRadioButton*>(layout_group->button(2));
    // With this one disabled Portrait stays chosen, which is why request can write layout 1
    // without asking the group.
    landscape->setEnabled(false);
    auto* right = new QVBoxLayout;
    right->addWidget(layouts);
    auto* headings = new QGroupBox("Report Heading", this);
    auto* heading_rows = new QVBoxLayout(headings);
    heading1 = new QLineEdit(headings);
    heading2 = new QLineEdit(headings);
    heading2->setAccessibleName("Report Heading 2");
    for (QLineEdit* box : {heading1, heading2}) {
        box->setMaxLength(60);
        heading_rows->addWidget(box);
    }
    right->addWidget(headings);
    auto* range = new QGridLayout;
    from = new QLineEdit(this);
    to = new QLineEdit(this);
    range->addWidget(new QLabel("from", this), 0, 0);
    range->addWidget(from, 0, 1);
    range->addWidget(new QLabel("to", this), 1, 0);
    range->addWidget(to, 1, 1);
    // The mask admits only digits between fixed separators, but a box can still be half filled or
    // hold a month 13, so request tests the dates again. Text written with report_box_pattern has
    // to fit this mask.
    for (QLineEdit* box : {from, to})
        box->setInputMask("99/99/9999 99:99:99");
    right->addLayout(range);
    right->addStretch();
    top->addLayout(right, 1);
    layout->addLayout(top);

    const ValuesReportSetup setup = open_values_report();
    auto* columns = new QGroupBox("Report Columns", this);
    auto* grid = new QGridLayout(columns);
    for (size_t k = 0; k < channels.size(); ++k) {
        const int row = int(k);
        channels[k] = new QComboBox(columns);
        channels[k]->setEditable(false);
        for (const QByteArray& c : setup.choices)
            channels[k]->addItem(from_cp1252(c));
        // The stored choice is a position in setup.choices, so the items must be added first and
        // in that order.
        channels[k]->setCurrentIndex(setup.columns[k]);
        channels[k]->setMinimumContentsLength(24);
        grid->addWidget(new QLabel("Column " + QString::number(k + 1), columns), row, 0);
        grid->addWidget(channels[k], row, 1);
        auto* stat = new QGroupBox(columns);
        stat->setObjectName("R" + QString::number(k + 1) + "ops");
        ops[k] = options_in(stat, {"Average", "Maximum", "Minimum"}, true);
        grid->addWidget(stat, row, 2);
        vol_flow_boxes[k] = new QGroupBox(columns);
        vol_flow_boxes[k]->setObjectName("vol_flow_op_group_" + QString::number(k + 1));
        vol_flow_ops[k] = options_in(
            vol_flow_boxes[k],
            {"Volume", "Accumulated Vol", "Flow / Sec", "Flow / Min", "Flow / Hour"}, true);
        grid->addWidget(vol_flow_boxes[k], row, 3);
        // Connected only after the index is set: refresh_vol_flow_op walks all four columns, and a
        // signal during this loop would reach columns whose boxes are still null.
        connect(channels[k], &QComboBox::currentIndexChanged, this, &report::refresh_vol_flow_op);
    }
    grid->setColumnStretch(4, 1);
    layout->addWidget(columns);

    heading1->setText(from_cp1252(setup.heading1));
    heading2->setText(from_cp1252(setup.heading2));
    // A missing limit leaves its box blank, and the user has to fill it in before a report can be
    // made.
    if (setup.from) from->setText(setup.from->toString(report_box_pattern()));
    if (setup.to) to->setText(setup.to->toString(report_box_pattern()));

    auto* buttons = new QHBoxLayout;
    to_printer = new QPushButton("Report to Printer", this);
    to_printer->setIcon(QIcon(app().publics.folder_exe + "print.bmp"));
    to_excel = new QPushButton("Report to Excel", this);
    to_excel->setIcon(QIcon(app().publics.folder_exe + "excel.bmp"));
    close_button = report_close_button(this);
    buttons->addWidget(to_printer);
    buttons->addWidget(to_excel);
    buttons->addStretch();
    buttons->addWidget(close_button);
    layout->addLayout(buttons);

    keep_report_headings(heading1, heading2);
    connect(to_printer, &QPushButton::clicked, this, &report::report_to_printer);
    connect(to_excel, &QPushButton::clicked, this, &report::report_to_excel);
    // Gives the volume and flow groups their first state, since the stored choices were set before
    // the signals were connected.
    refresh_vol_flow_op();
}

report* report::open(QWidget* parent) {
    // At most one Report Writer stays open. The QPointer becomes null when the window is deleted,
    // so a window the user has closed is not closed again here; one that is still open goes before
    // its successor is made.
    static QPointer<report> window;
    if (window) window->close();
    window = new report(parent);
    // Centred at the size it opens with, not the size before its layout has run.
    window->adjustSize();
    centre_on_screen(*window);
    window->show();
    return window;
}

// Shows a column's volume and flow group only while its chosen reading comes from a flow probe. An
// empty combo box has index -1, which is taken as 0.
void report::refresh_vol_flow_op() {
    // A hidden group keeps its choice for when it shows again.
    for (size_t k = 0; k < channels.size(); ++k)
        vol_flow_boxes[k]->setVisible(flow_reading(std::max(0, channels[k]->currentIndex())));
}

// Writes to `r` only after both range checks have passed, so a refused request leaves it
// untouched.
bool report::request(IntervalReportRequest* r) const {
    const QDateTime f = report_box_time(from->text()), t = report_box_time(to->text());
    if (!f.isValid() || !t.isValid()) {
        app().display().message_box("Enter the FROM and TO Date-Times", "Can't Report",
                                    MessageIcon::Stop);
        return false;
    }
    if (!check_report_range(f, t)) return false;
    // checkedId is -1 when nothing is checked; the period then falls back to 1, "Per Minute".
    r->period = std::max(1, period->checkedId());
    r->layout = 1;
    for (size_t k = 0; k < channels.size(); ++k) {
        r->columns[k] = std::max(0, channels[k]->currentIndex());
        // isHidden asks about the box itself, whereas isVisible would also be false whenever the
        // window is not on screen. A hidden group gives 0, no flow form, though its choice is
        // kept: "Flow / Sec" gives 3 while shown and 0 while hidden.
        r->flow[k] = vol_flow_boxes[k]->isHidden() ? 0 : vol_flow_ops[k]->checkedId();
        r->stats[k] = ops[k]->checkedId();
    }
    // The window offers four columns; the request's fifth and sixth get 0, the same value as a
    // column with no choice.
    r->columns[4] = r->columns[5] = 0;
    r->from = f;
    r->to = t;
    return true;
}

void report::report_to_printer() {
    IntervalReportRequest r;
    if (!request(&r)) return;
    open_make_report_wait();
    QString why;
    // The closing function is passed in and also called afterwards, so it may run more than once
    // and has to bear that. It comes down before cant_report, so the notice does not stand beside
    // the message.
    const bool built = build_interval_report(r, nullptr, &why, close_make_report_wait);
    close_make_report_wait();
    if (!built) return cant_report(why);
    // zelk2report is given no request, only a place for its reason, so it has to follow a
    // successful build.
    auto layout = zelk2report(&why);
    if (!layout) return cant_report(why);
    preview_report(*layout);
}

void report::report_to_excel() {
    IntervalReportRequest r;
    if (!request(&r)) return;
    open_make_report_wait();
    const WorkbookResult w = zelk2reports2xl(r, close_make_report_wait);
    close_make_report_wait();
    // Any state but Saved ends here with the writer's reason, so the path below belongs to a file
    // that was written.
    if (w.state != WorkbookResult::State::Saved) return cant_report(w.why);
    // A shortened workbook still counts as saved: the user is told how many lines are missing, and
    // then the file is shown as usual.
    if (w.rows_left_out > 0)
        app().display().message_box("Only the first " + QByteArray::number(w.rows) +
                                        " lines fit into the sheet; " +
                                        QByteArray::number(w.rows_left_out) + " were left out.",
                                    "Report to Excel", MessageIcon::Warning);
    show_saved_workbook(w.path, "Report to Excel");
}

} // namespace zelk
