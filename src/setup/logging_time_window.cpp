/*
 * Shows the logging time calculator and keeps its two result lines in step with the inputs. The
 * constructor builds the editors and the family buttons, then connects their signals to calculate,
 * which gathers the inputs afresh, passes them to logging_time and writes the labels. Period edits
 * go through period_changed first, which corrects the hour. open_totaltimecalc goes through a
 * shared guarded pointer meant for a single window.
 */
#include "setup/logging_time_window.h"

#include "app/window_entry.h"
#include "platform/cp1252.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The window deletes itself on close, and QPointer then turns null, so no dangling pointer is left
// for the next opening.
QPointer<LoggingTimeWindow>& the_window() {
    static QPointer<LoggingTimeWindow> window;
    return window;
}

QSpinBox* reading_count(int start, QWidget* parent) {
    // At the top of both ranges a sample takes 30 + 2 * 30 = 90 bytes; two zeros are allowed and
    // give the no-reading text.
    auto* box = new QSpinBox(parent);
    box->setRange(0, 30);
    box->setValue(start);
    return box;
}

QLabel* wrapped(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

LoggingTimeWindow::LoggingTimeWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("totaltimecalc");
    setWindowTitle(QString::fromLatin1(kCalculatorCaption));
    setAttribute(Qt::WA_DeleteOnClose);

    low_ = reading_count(0, this);
    low_->setObjectName("low_res");
    high_ = reading_count(1, this);
    high_->setObjectName("high_res");
    period_ = new QTimeEdit(QTime(0, 1, 0), this);
    period_->setObjectName("period");
    period_->setDisplayFormat("H:mm:ss");
    // Wrapping lets a step below hour 0 arrive as 23, which calculator_hour turns into 9.
    period_->setWrapping(true);

    auto* form = new QFormLayout;
    const auto add = [&](const char* caption, QWidget* box) {
        QLabel* label = wrapped(caption, this);
        label->setBuddy(box);
        form->addRow(label, box);
    };
    add("Number of Low Resolution (8 bit) Channels including Point, Average, Max and Min", low_);
    add("Number of High Resolution (12 bit) Channels including Point, Average, Max and Min", high_);
    add("Sample Period HH:MM:SS", period_);

    auto* group = new QGroupBox("Select the Logger Type", this);
    auto* options = new QVBoxLayout(group);
    families_ = new QButtonGroup(this);
    for (size_t k = 0; k < kLoggerFamilies.size(); ++k) {
        auto* option = new QRadioButton(QString::fromLatin1(kLoggerFamilies[k].caption), group);
        // Ids start at 1 to match the family numbers logging_time expects; checkedId uses -1 for
        // no selection.
        families_->addButton(option, int(k) + 1);
        options->addWidget(option);
    }
    // A default choice, so family() has a valid id from the start.
    families_->button(1)->setChecked(true);

    samples_ = new QLabel(this);
    samples_->setObjectName("samples");
    total_ = new QLabel(this);
    total_->setObjectName("total_time");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addWidget(samples_);
    layout->addWidget(total_);
    resize(520, sizeHint().height());

    connect(low_, &QSpinBox::valueChanged, this, &LoggingTimeWindow::calculate);
    connect(high_, &QSpinBox::valueChanged, this, &LoggingTimeWindow::calculate);
    connect(period_, &QTimeEdit::timeChanged, this, &LoggingTimeWindow::period_changed);
    connect(families_, &QButtonGroup::idClicked, this, &LoggingTimeWindow::calculate);
    // The starting values were set before the connections, so the labels must be filled once by
    // hand: family 1 with one high reading gives 32000 / 2 = 16000 samples.
    calculate();
}

void LoggingTimeWindow::choose_family(int family) {
    // A click, unlike setChecked, emits idClicked and so recalculates. An unknown number finds no
    // button and changes nothing.
    if (QAbstractButton* b = families_->button(family)) b->click();
}

int LoggingTimeWindow::family() const {
    return families_->checkedId();
}

QString LoggingTimeWindow::samples_text() const {
    return samples_->text();
}

QString LoggingTimeWindow::total_time_text() const {
    return total_->text();
}

void LoggingTimeWindow::period_changed() {
    const QTime t = period_->time();
    const int hour = calculator_hour(t.hour());
    if (hour != t.hour()) {
        // Writing the corrected time back would emit timeChanged and enter this handler again;
        // with the signal blocked, the single calculate below covers the change.
        const QSignalBlocker quiet(period_);
        period_->setTime(QTime(hour, t.minute(), t.second()));
    }
    calculate();
}

void LoggingTimeWindow::calculate() {
    LoggingTimeInputs in;
    in.family = family();
    in.low_res = low_->value();
    in.high_res = high_->value();
    const QTime t = period_->time();
    // With hours kept to 0-9 the longest period is 9:59:59, or 35999 seconds. 0:00:00 is possible
    // and makes the total time zero.
    in.period = t.hour() * 3600 + t.minute() * 60 + t.second();
    const LoggingTimeTexts texts = logging_time(in);
    samples_->setText(from_cp1252(texts.samples));
    total_->setText(from_cp1252(texts.total_time));
}

void LoggingTimeWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange arrives on losing activation as well as on gaining it, hence the second
    // test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) calculate();
}

LoggingTimeWindow* open_totaltimecalc() {
    // The factory is passed as a function, so building the window is left to open_single_window.
    return open_single_window(the_window(), [] { return new LoggingTimeWindow; });
}

} // namespace zelk
