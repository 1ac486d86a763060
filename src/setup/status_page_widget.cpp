/*
 * Shows the connected logger's record in captioned read-only boxes and reads the logger again on
 * demand. Values come from page_values, which turns the current control record into facts and then
 * into texts, so between calls the page keeps only what its widgets display. setup fills a first
 * set of fields with drawing off; activate then reads the logger or, over a modem, only refreshes,
 * and turns drawing back on. A read runs through press_read_configuration, where refresh writes
 * the fields that follow the record and set_read_fields adds those that belong to a completed
 * read.
 */
#include "setup/status_page_widget.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "datasets/dataset_texts.h"
#include "logger_model/logger_family.h"
#include "platform/cp1252.h"
#include "setup/control_record.h"
#include "setup/logger_status.h"
#include "views/battery_widget.h"
#include "views/start_condition.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr char kHelp[] =
    "Logger Status\n\n"
    "Type: the model of the connected logger.\n"
    "Firmware: the version of the program inside the logger.\n"
    "Serial Number: the logger's own number.\n"
    "Trips: how many times the logger has been started.\n"
    "Log Status: what the logger is doing: Stopped, Waiting for Start on Time, Waiting for "
    "Start Trigger, Waiting for Start Condition, Running to Full, Running Looping, Running to "
    "Stop Time or Full, or Running Looping to Stop Time.\n"
    "Period: the time between samples, from 1 second to 9 hours 59 minutes 59 seconds.\n"
    "Total Samples: the samples logged since the logger was started.\n"
    "Last Started: when the logger was started, by the clock of the computer that started "
    "it.\n"
    "Log Time: the logger's own clock when its configuration was last read.\n"
    "Start: when logging began or begins.\n"
    "Stop: when logging ends or ended, as the logger is set to stop.\n"
    "Last Started by: the program and its version that started the logger (version 0.0 when "
    "the logger cannot tell).\n"
    "Logger Id: 60 characters of your own text kept in the logger.\n\n"
    "Click the coloured battery to see the battery voltage; click the words Log Status for a "
    "summary of the logger's memory and logging times.";

// Empty unless the facts say the logger waits for a start condition, so the alarm line gets no
// condition text in other states.
QByteArray start_condition_text(const LoggerStatusFacts& f) {
    return waits_for_start_condition(f) ? start_condition_display() : QByteArray();
}

// The connected record's values and their texts; nothing while the registry is not open.
struct PageValues {
    LoggerStatusFacts facts;
    LoggerStatusTexts texts;
};
std::optional<PageValues> page_values() {
    const std::optional<ControlTables> t = control_tables();
    if (!t) return std::nullopt;
    PageValues v;
    v.facts = logger_status_facts(t->record);
    // Made from the facts just stored, so that facts and texts describe the same record.
    v.texts =
        logger_status_texts(v.facts, logtypetext(v.facts.logtype), app().environment.date_time);
    return v;
}

} // namespace

LoggerStatusPage::LoggerStatusPage(QWidget* parent) : QWidget(parent) {
    setObjectName("Page1");
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The numbers are the caption's row and column and the columns the box spans; the box starts
    // one column right of its caption. Log Status at 2, 0 with span 3 has its caption in column 0
    // and its box over columns 1 to 3, while Type and Firmware share row 0 with boxes in columns 1
    // and 3.
    add_field("type", "Type", 0, 0);
    add_field("firmware", "Firmware", 0, 2);
    add_field("serialnum", "Serial Number", 1, 0);
    add_field("trips", "Trips", 1, 2);
    add_field("logstatus", "Log Status", 2, 0, 3);
    add_field("period", "Period h:m:s", 3, 0);
    add_field("totsamples", "Total Samples", 3, 2);
    add_field("lastprog", "Last Started", 4, 0);
    add_field("logtime", "Log Time", 4, 2);
    add_field("start", "Start", 5, 0);
    add_field("stop", "Stop", 5, 2);
    add_field("user", "Logger Id", 6, 0, 3);
    add_field("lastby", "Last Started by", 7, 0);
    add_field("timediff", "PC/Logger Time Diff", 7, 2);
    // Spare width goes to the two box columns; the caption columns do not stretch.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    QLabel* status = caption("logstatus");
    status->setCursor(Qt::PointingHandCursor);
    status->setToolTip("Click for a summary of the logger's memory and logging times");
    QFont underlined = status->font();
    underlined.setUnderline(true);
    status->setFont(underlined);
    // A QLabel has no clicked signal, so the page watches the caption's events in eventFilter.
    status->installEventFilter(this);

    alarm_line_ = new QLabel(this);
    alarm_line_->setObjectName("alarm_line");
    alarm_line_->setFrameShape(QFrame::Panel);
    alarm_line_->setFrameShadow(QFrame::Sunken);
    // Room for one line of text plus 8 pixels, so the panel keeps its height while it is empty.
    alarm_line_->setMinimumHeight(alarm_line_->fontMetrics().height() + 8);

    read_ = new QPushButton("Read Configuration", this);
    read_->setObjectName("readconfig");
    // The result can be dropped: a busy port or a failed read is dealt with inside the call.
    connect(read_, &QPushButton::clicked, this, [this] { press_read_configuration(); });

    battery_ = new Batstat(this);
    battery_->setObjectName("Batstat1");
    help_ = new QPlainTextEdit(QString::fromLatin1(kHelp), this);
    help_->setObjectName("help");
    help_->setAccessibleName("Logger Status help");
    help_->setMaximumWidth(290);

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addWidget(alarm_line_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(read_);
    buttons->addStretch(1);
    left->addLayout(buttons);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(battery_, 0, Qt::AlignHCenter);
    right->addWidget(help_, 1);
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left, 3);
    whole->addLayout(right, 2);

    // Each field with its caption in the grid at the place add_field noted.
    for (const auto& [name, box] : fields_) {
        const QVariant at = box->property("grid_at");
        const QList<QVariant> p = at.toList();
        grid->addWidget(captions_.at(name), p[0].toInt(), p[1].toInt());
        grid->addWidget(box, p[0].toInt(), p[1].toInt() + 1, 1, p[2].toInt());
    }
}

// Creates the box and its caption as children of the page, which owns them; the maps only point to
// them. The name becomes the box's object name and the key in both maps, so it must be unique. The
// grid is local to the constructor, so the place is left on the box as a property for the
// constructor's last loop.
QLineEdit* LoggerStatusPage::add_field(const char* name, const char* caption, int row, int column,
                                       int span) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setProperty("grid_at", QVariantList{row, column, span});
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    label->setObjectName(QString::fromLatin1(name) + "_caption");
    label->setBuddy(box);
    fields_[name] = box;
    captions_[name] = label;
    return box;
}

// Null for a name that add_field never registered; field turns that into an empty string.
QLineEdit* LoggerStatusPage::field_box(const char* name) const {
    const auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : it->second;
}

QString LoggerStatusPage::field(const char* name) const {
    const QLineEdit* box = field_box(name);
    return box ? box->text() : QString();
}

QLabel* LoggerStatusPage::caption(const char* name) const {
    const auto it = captions_.find(name);
    return it == captions_.end() ? nullptr : it->second;
}

QString LoggerStatusPage::stop_caption() const {
    return caption("stop")->text();
}

QString LoggerStatusPage::alarm_line() const {
    return alarm_line_->text();
}

// The name must be a registered one, as the box is used without a check. Setting text leaves the
// cursor at the end, so it is moved back to show the beginning of a long value.
void LoggerStatusPage::set_field(const char* name, const QByteArray& text) {
    field_box(name)->setText(from_cp1252(text));
    field_box(name)->setCursorPosition(0);
}

// Shared by setup and set_read_fields. refresh leaves period and type alone, so after a refresh
// without a read these two keep their earlier values.
void LoggerStatusPage::set_read_texts(const LoggerStatusTexts& texts) {
    set_field("period", texts.period);
    set_field("logstatus", texts.status);
    set_field("type", texts.type);
}

void LoggerStatusPage::setup() {
    // Stays off beyond this function, so the half-filled page is not drawn; activate or a read
    // that did not succeed turns it on again.
    setUpdatesEnabled(false);
    const std::optional<PageValues> v = page_values();
    if (!v) return;
    set_read_texts(v->texts);
    const StopField stop = stop_field_at_setup(v->facts, app().environment.date_time);
    caption("stop")->setText(from_cp1252(*stop.caption));
    set_field("stop", stop.value);
    set_field("logtime", v->texts.log_time);
    set_field("start", v->texts.start);
    alarm_line_->setText(from_cp1252(alarm_line_short(v->facts, start_condition_text(v->facts))));
}

void LoggerStatusPage::activate() {
    const bool debug = app().publics.debugmode;
    caption("timediff")->setVisible(debug);
    field_box("timediff")->setVisible(debug);
    // Every visit reads the logger anew (the read refreshes the fields), but for a modem link,
    // where a read takes too long: the last read's values then.
    if (app().publics.comm_mode_modem)
        refresh();
    else if (!press_read_configuration())
        return;
    battery_->Refresh();
    // The early return above needs no such call, because press_read_configuration has already
    // turned drawing on in both cases where it returns false.
    setUpdatesEnabled(true);
}

// Works from the record alone, without talking to the logger, which is why it also serves the
// modem link and a busy port.
void LoggerStatusPage::refresh() {
    const std::optional<PageValues> v = page_values();
    if (!v) return;
    const LoggerStatusFacts& f = v->facts;
    const LoggerStatusTexts& texts = v->texts;
    set_field("firmware", texts.firmware);
    set_field("serialnum", texts.serial);
    set_field("trips", texts.trips);
    set_field("logstatus", texts.status);
    set_field("totsamples", texts.total);
    set_field("lastprog", texts.last_started);
    set_field("logtime", texts.log_time);
    set_field("start", texts.start);
    set_field("user", texts.user);
    // The older types keep their set-up value, in the date format chosen since.
    const StopField stop = stop_field_now(f, app().environment.date_time);
    // Without a new caption the label keeps the one it had, from setup or an earlier refresh.
    if (stop.caption) caption("stop")->setText(from_cp1252(*stop.caption));
    set_field("stop", stop.value);
    field_box("stop")->setVisible(stop_value_shown(f));
    battery_->setVisible(is_current_generation(f.logtype));
}

// Fills what refresh leaves out, so it runs after it on a successful read. The long alarm line
// replaces the short one from setup.
void LoggerStatusPage::set_read_fields() {
    const std::optional<PageValues> v = page_values();
    if (!v) return;
    const LoggerStatusFacts& f = v->facts;
    set_read_texts(v->texts);
    set_field("lastby", last_started_by(f));
    // Taken against the computer's clock at this moment, so the figure means something only
    // straight after a read; refresh therefore does not touch it.
    set_field("timediff", QByteArray::number(pc_logger_time_diff(f, app().clock().now())));
    alarm_line_->setText(from_cp1252(alarm_line_long(f, start_condition_text(f))));
}

bool LoggerStatusPage::press_read_configuration() {
    // Taken before the read and held until the function returns, because the lines after the read
    // still use the page's members.
    const std::shared_ptr<void> held = hold_window ? hold_window() : nullptr;
    // A connected record that cannot be made current counts as a failed read and closes the window
    // too.
    const ControlRead read =
        go_control_record() ? read_control_configuration() : ControlRead::Failed;
    if (read == ControlRead::PortBusy) {
        // Another exchange owns the line: the page shows the record as it stands.
        refresh();
        setUpdatesEnabled(true);
        return false;
    }
    // Drawing is restored before the window is asked to close, and no field is changed.
    if (read == ControlRead::Failed) {
        setUpdatesEnabled(true);
        if (close_window) close_window();
        return false;
    }
    refresh();
    set_read_fields();
    return true;
}

// The same two steps as a successful read, without the exchange. The battery is refreshed here as
// well, which press_read_configuration leaves to its caller.
void LoggerStatusPage::show_configuration() {
    refresh();
    set_read_fields();
    battery_->Refresh();
}

void LoggerStatusPage::click_log_status() {
    // Held until the message box has returned.
    const std::shared_ptr<void> held = hold_window ? hold_window() : nullptr;
    if (!go_control_record()) return;
    app().display().message_box(control_status_summary(), kStatusSummaryTitle,
                                MessageIcon::Information);
}

bool LoggerStatusPage::eventFilter(QObject* watched, QEvent* event) {
    // Any mouse button counts. Returning true consumes the press, so the label does not handle it;
    // other events take the usual path.
    if (watched == caption("logstatus") && event->type() == QEvent::MouseButtonPress) {
        click_log_status();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelk
