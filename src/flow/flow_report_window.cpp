/*
 * Shows the report wizard's controls and turns them into a printed or previewed report. The
 * constructor creates the wizard first and builds the controls only if it accepted the dataset. On
 * each press, report() copies the controls into the wizard and asks it for a fresh report, so
 * nothing has to be synchronised while the user edits. The ids given to the option buttons are the
 * values the wizard works with, so button order matters.
 */
#include "flow/flow_report_window.h"

#include "app/app.h"
#include "app/main_timers.h"
#include "app/options_model.h"
#include "flow/flow_report.h"
#include "flow/flow_window_opening_ui.h"
#include "output/printing_ui.h"
#include "output/report_pages.h"
#include "platform/cp1252.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The window deletes itself on close, and QPointer then turns null, so a closed window is never
// mistaken for an open one.
QPointer<FlowReportWindow>& open_window() {
    static QPointer<FlowReportWindow> window;
    return window;
}

QDateTimeEdit* picker(const QDateTime& start, QWidget* parent) {
    auto* p = new QDateTimeEdit(parent);
    // With UTC no local offset or daylight saving change shifts the time that is shown or picked.
    p->setTimeSpec(Qt::UTC); // the dataset's wall clock
    const DateTimeFormat& f = app().environment.date_time;
    p->setDisplayFormat(f.date_pattern() + " " + f.time_pattern());
    p->setCalendarPopup(true);
    p->setDateTime(start);
    return p;
}

// Button ids start at 1 in caption order, so the checked id is the option number itself. The first
// button is checked at once, so a choice exists from the start.
QButtonGroup* options(const QString& title, const QStringList& captions, QWidget* parent,
                      QBoxLayout* layout) {
    auto* box = new QGroupBox(title, parent);
    auto* inner = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], box);
        group->addButton(b, i + 1);
        inner->addWidget(b);
    }
    group->button(1)->setChecked(true);
    layout->addWidget(box);
    return group;
}

} // namespace

FlowReportWindow::FlowReportWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), wizard_(std::make_unique<FlowReportWizard>()) {
    setObjectName("zelk_flow_report_wizard");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(from_cp1252(wizard_->caption()));
    if (wizard_->noflow()) {
        // Closing waits for the event loop, so the constructor can finish and the opener can still
        // ask for noflow(). The control pointers stay null in this case.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    from_ = picker(wizard_->from, this);
    to_ = picker(wizard_->to, this);
    combo_ = new QComboBox(this);
    combo_->setObjectName("Combo1");
    // Labels go in unsorted, so the index in the combo is the wizard's channel entry even when two
    // labels are equal.
    for (const QByteArray& label : wizard_->channellist())
        combo_->addItem(from_cp1252(label));
    const std::pair<const char*, QWidget*> rows[] = {{"Report Start Date/Time", from_},
                                                     {"Report Finish Date/Time", to_},
                                                     {"Report Channel ", combo_}};
    for (int r = 0; r < 3; ++r) {
        auto* label = new QLabel(rows[r].first, this);
        label->setBuddy(rows[r].second);
        grid->addWidget(label, r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    layout->addLayout(grid);

    auto* groups = new QHBoxLayout;
    period_ = options("Reporting Period", {"Hourly", "Daily", "Weekly", "Monthly"}, this, groups);
    units_ = options("Units required for Totalised Volumes",
                     {"Litre", "UK Gallon", "US Gallon", "Cubic Meter"}, this, groups);
    layout->addLayout(groups);

    auto* toggles = new QHBoxLayout;
    totals_ = new QButtonGroup(this);
    totals_->setExclusive(true);
    // Id 1 is accumulated totals and id 2 period totals; report() tests for 1.
    int id = 1;
    for (const char* caption : {"Accumulated  Totals", "Period Totals"}) {
        auto* b = new QPushButton(caption, this);
        b->setCheckable(true);
        totals_->addButton(b, id++);
        toggles->addWidget(b);
    }
    totals_->button(1)->setChecked(true);
    layout->addLayout(toggles);

    auto* buttons = new QHBoxLayout;
    print_ = new QPushButton("Print", this);
    preview_ = new QPushButton("Preview", this);
    auto* cancel = new QPushButton("Cancel", this);
    print_->setObjectName("Command2");
    preview_->setObjectName("Command7");
    cancel->setObjectName("Command3");
    buttons->addStretch();
    for (QPushButton* b : {print_, preview_, cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(print_, &QPushButton::clicked, this, &FlowReportWindow::press_print);
    connect(preview_, &QPushButton::clicked, this, &FlowReportWindow::press_preview);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

FlowReportWindow::~FlowReportWindow() = default;

// The noflow test comes first because a refused wizard has no controls to read. The wizard has
// shown its own message when nothing is returned.
std::unique_ptr<ReportListener> FlowReportWindow::report() {
    if (wizard_->noflow()) return nullptr;
    FlowReportWizard& w = *wizard_;
    w.from = from_->dateTime();
    w.to = to_->dateTime();
    // A combo without a selection has index -1, which becomes the first channel.
    w.channel = std::max(combo_->currentIndex(), 0);
    // The cast needs the values of FlowPeriod to follow the button ids, 1 for Hourly up to 4 for
    // Monthly.
    w.period_kind = FlowPeriod(period_->checkedId());
    w.volume_units = units_->checkedId();
    w.accumulated = totals_->checkedId() == 1;
    // The paper option is looked up for each report, so a changed setting applies to the next
    // press.
    return w.make_report(option_value("a4").toBool());
}

// beforepreview and afterpreview stay paired: the second call also runs when the report was
// refused or no printer was chosen. The printer is asked for only once a report exists.
void FlowReportWindow::press_print() {
    beforepreview();
    std::unique_ptr<ReportListener> r = report();
    if (r && choose_printer(this)) print_report(*r);
    afterpreview();
}

void FlowReportWindow::press_preview() {
    std::unique_ptr<ReportListener> r = report();
    if (r) preview_report(*r);
}

// Hands over the shared pointer by reference, together with the test that tells a refused window
// from a usable one.
FlowReportWindow* open_zelk_flow_report_wizard() {
    return open_flow_window(open_window(), [](FlowReportWindow& w) { return w.wizard().noflow(); });
}

} // namespace zelk
