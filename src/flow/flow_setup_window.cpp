/*
 * Builds the controls of all the wizard's steps once, then shows or hides them as the wizard's
 * view says. Input handlers write straight into wizard_.choices, while the navigation buttons call
 * the wizard and then show_step, which reads the new state back. While Finish runs, busy_ disables
 * navigation and holds off closing; close_asked_ remembers a close requested meanwhile.
 */
#include "flow/flow_setup_window.h"

#include "app/openers.h"
#include "flow/flow_window_opening_ui.h"
#include "platform/cp1252.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

// A QPointer turns null by itself when the window is deleted on close, so no stale pointer is left
// here for the next opening.
QPointer<FlowSetupWindow>& open_window() {
    static QPointer<FlowSetupWindow> window;
    return window;
}

QLabel* note(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    return label;
}

// A label and its input in one row, shown and hidden together.
QWidget* labelled_row(const QString& caption, QWidget* input, QWidget* parent) {
    // The combo box and the spin box are created without a parent; this row takes them over, so
    // hiding the row hides caption and input as one.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, row);
    label->setBuddy(input);
    input->setParent(row);
    layout->addWidget(label);
    layout->addWidget(input);
    layout->addStretch();
    return row;
}

} // namespace

FlowSetupWindow::FlowSetupWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("flow_setup_wizard");
    setWindowTitle("Flow Setup Wizard");
    setProperty("help_context", kFlowSetupHelp);
    setAttribute(Qt::WA_DeleteOnClose);
    // The close is queued because the constructor is still running; it takes effect once the event
    // loop turns. No control has been built on this path, so controls_ is empty and show_step must
    // not run.
    if (wizard_.shutdown()) {
        // Refused: the box has been shown; no step is.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // The option groups keep pointers into this struct, which stay good because wizard_ is a
    // member of the window that owns the groups.
    FlowChoices& c = wizard_.choices;
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(from_cp1252(wizard_.heading()), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    controls_["heading"] = heading;
    steplabel_ = new QLabel(this);
    steplabel_->setFont(bold);
    question_ = new QLabel(this);
    question_->setWordWrap(true);
    controls_["steplabel"] = steplabel_;
    controls_["question"] = question_;
    layout->addWidget(steplabel_);
    layout->addWidget(question_);

    layout->addWidget(option_group("sensortypeselect", "Sensor Type", sensor_type_captions(), 1,
                                   &c.sensortypeselect));
    for (const auto& [name, text] : {std::pair{"comment2", kComment2}, {"comment3", kComment3}}) {
        QLabel* n = note(text, this);
        controls_[name] = n;
        layout->addWidget(n);
    }

    channelselect_ = new QComboBox;
    channelselect_->setObjectName("channelselect");
    QWidget* channel_row = labelled_row("Logger Channel", channelselect_, this);
    controls_["channelselect"] = channel_row;
    layout->addWidget(channel_row);
    // An emptied combo box reports index -1, which is no channel and must not overwrite the
    // choice.
    connect(channelselect_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) wizard_.choices.channelselect = wizard_.channellist().value(i);
    });
    // Set before the first step can be left, so that the list is filled when step 2 is first
    // entered.
    wizard_.channels_changed = [this] { refill_channels(); };

    for (const auto& g : {std::tuple{"pulseunitsselect", "Sensor Volume Units",
                                     &pulse_unit_captions, 1, &c.pulseunitsselect},
                          {"analogunitsselect", "Sensor Flow Units", &analog_unit_captions, 3,
                           &c.analogunitsselect}}) {
        const auto& [name, title, captions, columns, choice] = g;
        layout->addWidget(option_group(name, title, captions(), columns, choice));
    }

    maxunitsselect_ = new QDoubleSpinBox;
    maxunitsselect_->setObjectName("maxunitsselect");
    // The decimals come before the range because the spin box rounds its limits to the current
    // decimals; at the default two, the maximum would become 1000000.
    maxunitsselect_->setDecimals(6);
    maxunitsselect_->setRange(0, 999999.999999);
    maxunitsselect_->setValue(0);
    QWidget* value_row = labelled_row("Value", maxunitsselect_, this);
    controls_["maxunitsselect"] = value_row;
    layout->addWidget(value_row);
    connect(maxunitsselect_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { wizard_.choices.maxunitsselect = v; });

    for (const auto& g :
         {std::tuple{"mainsfreq", "Mains Frequency", &mains_captions, 1, &c.mainsfreq},
          {"reportunitsselect", "Report Volume Units", &report_unit_captions, 1,
           &c.reportunitsselect},
          {"reporttimesselect", "Report Time Period", &report_time_captions, 1,
           &c.reporttimesselect}}) {
        const auto& [name, title, captions, columns, choice] = g;
        layout->addWidget(option_group(name, title, captions(), columns, choice));
    }

    summary_ = new QPlainTextEdit(this);
    summary_->setObjectName("summary");
    summary_->setAccessibleName("Summary");
    summary_->setReadOnly(true);
    summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summary_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summary_->setMinimumHeight(180);
    controls_["summary"] = summary_;
    layout->addWidget(summary_);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    back_ = new QPushButton("<< Back", this);
    next_ = new QPushButton("Next >>", this);
    finished_ = new QPushButton("Finish", this);
    cancel_ = new QPushButton("Cancel", this);
    auto* help = new QPushButton("Help", this);
    back_->setObjectName("back");
    next_->setObjectName("next");
    finished_->setObjectName("finished");
    cancel_->setObjectName("Cancel");
    help->setObjectName("help");
    for (QPushButton* b : {back_, next_, finished_, cancel_, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(next_, &QPushButton::clicked, this, &FlowSetupWindow::press_next);
    connect(back_, &QPushButton::clicked, this, &FlowSetupWindow::press_back);
    connect(finished_, &QPushButton::clicked, this, &FlowSetupWindow::press_finish);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    connect(help, &QPushButton::clicked, this,
            [] { openers().run("show_help", {kFlowSetupHelp}); });
    // Everything built so far counts as visible; this first call hides what does not belong to the
    // opening step.
    show_step();
}

// Keeps choice for as long as the group lives and writes the clicked option's number to it. The
// number it holds at the call must lie between 1 and the count of captions, since it selects the
// button checked at the start.
QWidget* FlowSetupWindow::option_group(const QByteArray& name, const QString& title,
                                       const QByteArrayList& captions, int columns, int* choice) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    // Rounds up so that a last, partly filled column still fits: 10 captions in 3 columns give 12
    // / 3 = 4 rows, and the sixth caption (i = 5) lands in row 1, column 1.
    const int rows = int((captions.size() + columns - 1) / columns);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(from_cp1252(captions[i]), box);
        group->addButton(b, i + 1);
        // Volume-major options run down the columns.
        grid->addWidget(b, i % rows, i / rows);
    }
    group->button(*choice)->setChecked(true);
    // idClicked fires on user clicks only, so checking the initial button above writes nothing
    // back.
    connect(group, &QButtonGroup::idClicked, this, [choice](int id) { *choice = id; });
    controls_[name] = box;
    groups_[name] = group;
    return box;
}

void FlowSetupWindow::refill_channels() {
    // Clearing and adding entries would otherwise fire currentIndexChanged, and its handler would
    // write to choices.channelselect in the middle of the refill.
    const QSignalBlocker block(channelselect_);
    channelselect_->clear();
    for (const QByteArray& entry : wizard_.channellist())
        channelselect_->addItem(from_cp1252(entry));
    channelselect_->setCurrentIndex(0);
}

// Brings the whole window in line with the wizard, and so has to follow every change of step or of
// busy_. Each name in the list needs an entry in controls_, as the looked-up pointer is used
// unchecked.
void FlowSetupWindow::show_step() {
    const FlowStepView v = wizard_.view();
    steplabel_->setText(from_cp1252(v.steplabel));
    question_->setText(from_cp1252(v.question));
    for (const char* name : {"sensortypeselect", "comment2", "comment3", "channelselect",
                             "pulseunitsselect", "analogunitsselect", "maxunitsselect", "mainsfreq",
                             "reportunitsselect", "reporttimesselect", "summary"})
        controls_.value(name)->setVisible(v.shown.contains(name));
    // The summary is fetched afresh at each showing, so choices changed after going back appear in
    // it. Its carriage returns become the line feeds used for plain text here.
    if (v.shown.contains("summary"))
        summary_->setPlainText(from_cp1252(wizard_.summary()).replace('\r', '\n'));
    back_->setEnabled(v.back && !busy_);
    next_->setEnabled(v.next && !busy_);
    finished_->setEnabled(v.finished && !busy_);
}

void FlowSetupWindow::press_next() {
    // The buttons are disabled while busy, but this method is public and can also be called
    // directly.
    if (busy_) return;
    wizard_.next();
    show_step();
}

void FlowSetupWindow::press_back() {
    if (busy_) return;
    wizard_.back();
    show_step();
}

void FlowSetupWindow::press_finish() {
    if (busy_) return;
    // The writes let events through: no second Finish, and a close waits for the end.
    busy_ = true;
    // Redrawn with busy_ set, this disables Back, Next and Finish before the writes start. Cancel
    // stays enabled; its close goes through closeEvent and is held there.
    show_step();
    const bool done = wizard_.finish();
    // Cleared before the redraw, so a failed Finish gets its buttons back, and before the queued
    // close, which closeEvent would otherwise refuse again.
    busy_ = false;
    show_step();
    // A close asked for during the writes is honoured even when Finish failed.
    if (done || close_asked_) QTimer::singleShot(0, this, &QWidget::close);
}

// An accepted close deletes the window, and wizard_ with it, which must not happen while
// wizard_.finish() is still running. The request is noted instead, and press_finish carries it
// out.
void FlowSetupWindow::closeEvent(QCloseEvent* event) {
    if (busy_) {
        close_asked_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// The lambda lets the shared opening code ask whether the wizard refused to start, in which case
// the window is already due to close.
FlowSetupWindow* open_flow_setup_wizard() {
    return open_flow_window(open_window(),
                            [](FlowSetupWindow& w) { return w.wizard().shutdown(); });
}

} // namespace zelk
