/*
 * Builds the Start Logger page and turns what the user sets on it into calls of the start, stop,
 * read and Logger ID functions. The constructor creates the controls and connects their signals
 * last; activate then fills them from a record and can run again for a newly read one. Control
 * handlers keep the entries within range and ask for a new stop estimate through
 * calculatestopdate. A press gathers the controls into StartChoices and StartParts, hands them to
 * start_logger and acts on its outcome. The page reaches its window only through callbacks, each
 * tested before use, so one that is not set is skipped.
 */
#include "setup/start_page_widget.h"

#include "app/app.h"
#include "app/status_display.h"
#include "app/table_access.h"
#include "logger_model/logger_texts.h"
#include "platform/cp1252.h"
#include "setup/control_record.h"
#include "setup/mode_select_widget.h"
#include "setup/start_condition_widget.h"
#include "views/battery_widget.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Button ids in the stop group. They are given explicitly because choices() and the toggle handler
// tell the two options apart by id alone.
constexpr int kStopWhenFull = 1, kLoop = 2;

// The limits named here repeat those in the code: 9 hours 59 minutes 59 seconds comes from
// period_hour, and 60 characters from the length set on newuser_. Change them together. The
// constructor converts the text with fromLatin1, so it has to stay within Latin-1.
constexpr char kHelp[] =
    "Starting the Logger\n\n"
    "Sample Period: the time between samples, from 1 second to 9 hours 59 minutes 59 "
    "seconds.\n\n"
    "Start Now starts logging as soon as the logger is started. Start on Time waits for the "
    "moment set in the start time box, which offers only moments from now on. Start on "
    "Trigger waits for the logger's trigger input, and Start on Condition for the channel "
    "chosen to cross the value set.\n\n"
    "Stop when Full stops logging when the memory is full; Loop goes on over the oldest "
    "samples.\n\n"
    "Stop on Time stops logging at the moment set in the stop time box.\n\n"
    "Logger Id: 60 characters of your own text kept in the logger. Click it with the right "
    "mouse button to write a new Logger Id without restarting the logger.\n\n"
    "The channel area lists each fitted channel with the readings it can log: Pnt the "
    "reading at the sample time, Avg the average, Max the maximum and Min the minimum over "
    "the sample period.\n\n"
    "HiRes stores a reading in 12 bits (two bytes) in place of 8 bits (one byte): finer "
    "readings, but the memory fills twice as fast.\n\n"
    "Start Logger checks the choices, sends the whole set-up to the logger and starts it.\n\n"
    "Stop Logger stops the logger; Read Configuration reads its set-up again.";

// The id is what the group later reports in checkedId and idToggled. A QButtonGroup is exclusive
// by default, so checking one of these buttons releases the one checked before.
QAbstractButton* option_button(const QString& caption, QButtonGroup* group, int id,
                               QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setCheckable(true);
    group->addButton(button, id);
    return button;
}

// The range also bounds values set from code: QSpinBox pulls a number outside 0 to maximum to the
// nearest end, so an out-of-range record field shows as that limit.
QSpinBox* number_entry(const char* name, int maximum, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, maximum);
    return box;
}

// Starts hidden by an explicit hide(), so showing the page does not bring the picker up; the
// option handlers show it when its option is chosen.
QDateTimeEdit* moment_picker(const char* name, const char* accessible, QWidget* parent) {
    auto* picker = new QDateTimeEdit(parent);
    picker->setObjectName(name);
    picker->setAccessibleName(accessible);
    picker->setDateTime(app().clock().now());
    picker->hide();
    return picker;
}

} // namespace

// Keeps a pointer to the probes table, which press_start later passes to the mode editors, so the
// table must outlive the page. Whether there are remote channels is also fixed here: a record that
// differs in hasremote needs a new page.
StartLoggerPage::StartLoggerPage(const RegistryRecord& record, dbf::Table& probes, QWidget* parent)
    : QWidget(parent), probes_(&probes), has_remote_(record.logical("hasremote")) {
    setObjectName("Page2");
    auto* heading = new QLabel("Start Logger", this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    heading->setFont(big);

    // The hours run 0 to 9 and wrap (period_changed); the picker itself lets them pass 9.
    speriod_ = new QTimeEdit(this);
    speriod_->setObjectName("speriod");
    speriod_->setDisplayFormat("HH:mm:ss");
    speriod_->setWrapping(true);
    const qint64 period = record.integer("period");
    // Splits the seconds into a clock time: 5025 gives 1 h, 23 min, 45 s. The % 24 keeps the hour
    // within what QTime accepts, since an invalid QTime would be ignored by the picker.
    speriod_->setTime(QTime(int(period / 3600 % 24), int(period % 3600 / 60), int(period % 60)));
    // Applies the 0 to 9 hour rule by hand, because period_changed is not connected yet. A stored
    // period of 43200 s reads as 12 h and becomes 9 h; 36000 s reads as 10 h and becomes 0 h.
    speriod_->setTime(QTime(period_hour(speriod_->time().hour()), speriod_->time().minute(),
                            speriod_->time().second()));
    auto* period_label = new QLabel("Sample Period", this);
    period_label->setBuddy(speriod_);

    QWidget* options = build_options();

    estimate_caption_ = new QLabel("Estimated stop when full:", this);
    label19_ = new QLabel(this);
    label19_->setObjectName("Label19");

    newuser_ = new QLineEdit(from_cp1252(logger_id_text(record.text("user"))), this);
    newuser_->setObjectName("newuser");
    newuser_->setMaxLength(60);
    newuser_->setToolTip("Right click to write a new Logger Id without restarting the logger");
    // Routes the entry's mouse and menu events through eventFilter, where a right click becomes
    // the Logger ID write.
    newuser_->installEventFilter(this);
    auto* user_label = new QLabel("Logger Id", this);
    user_label->setBuddy(newuser_);

    QWidget* settings = build_settings();
    battery_ = new Batstat(this);
    battery_->setObjectName("Batstat1");

    // All 30 editors are created even without remote channels, so editors_ can be indexed by
    // channel number less one and mid(15) holds the remote ones.
    for (int n = 1; n <= 30; ++n) {
        auto* e = new ModeSelectWidget(n, this);
        // The page's callback is looked up when the editor calls, not copied now, so the window
        // may set calculatestopdate after the page is built.
        e->editor().calculatestopdate = [this] {
            if (calculatestopdate) calculatestopdate();
        };
        editors_ << e;
    }
    channel_tabs_ = new QTabWidget(this);
    channel_tabs_->setObjectName("channel_tabs");
    channel_tabs_->addTab(ModeSelectWidget::column(editors_.mid(0, 15), channel_tabs_),
                          "Internal Channels");
    if (has_remote_)
        channel_tabs_->addTab(ModeSelectWidget::column(editors_.mid(15), channel_tabs_),
                              "Remote Channels");
    else
        channel_tabs_->tabBar()->hide();
    // These editors are children of the page but in no layout; unless hidden they would appear on
    // top of its other controls.
    if (!has_remote_)
        for (ModeSelectWidget* e : editors_.mid(15))
            e->hide(); // not placed: the record has no remote channels

    start_condition_ = new StartConditionWidget(record, probes, this);
    start_condition_->hide();

    start_ = new QPushButton("Start Logger", this);
    start_->setObjectName("startlogger");
    read_ = new QPushButton("Read Configuration", this);
    read_->setObjectName("readconfig");
    stop_ = new QPushButton("Stop Logger", this);
    stop_->setObjectName("stoplogger");
    help_ = new QPlainTextEdit(QString::fromLatin1(kHelp), this);
    help_->setObjectName("help");
    help_->setAccessibleName("Start Logger help");

    auto* top = new QGridLayout;
    top->addWidget(period_label, 0, 0);
    top->addWidget(speriod_, 0, 1);
    top->addWidget(options, 1, 0, 1, 3);
    top->addWidget(estimate_caption_, 2, 0);
    top->addWidget(label19_, 2, 1, 1, 2);
    top->addWidget(user_label, 3, 0);
    top->addWidget(newuser_, 3, 1, 1, 2);
    top->setColumnStretch(2, 1);
    auto* upper = new QHBoxLayout;
    upper->addLayout(top, 1);
    upper->addWidget(settings, 0, Qt::AlignTop);
    upper->addWidget(battery_, 0, Qt::AlignTop);

    auto* side = new QVBoxLayout;
    side->addWidget(start_condition_);
    side->addWidget(help_, 1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(channel_tabs_, 3);
    lower->addLayout(side, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(read_);
    buttons->addWidget(stop_);
    buttons->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->addWidget(heading);
    page->addLayout(upper);
    page->addLayout(lower, 1);
    page->addLayout(buttons);

    // Settled once for the life of the page. activate sets the trigger and stop buttons again but
    // leaves this one alone.
    const bool condition = condition_enabled(record.integer("logtype"), record.number("firmware"));
    start_button(StartOption::OnCondition)->setEnabled(condition);

    // Connected only after the controls have their first values, so building the page runs none of
    // these handlers. Moving a connection up would let them run on a page that is only partly
    // made.
    connect(speriod_, &QTimeEdit::timeChanged, this, &StartLoggerPage::period_changed);
    connect(timetostart_, &QDateTimeEdit::dateTimeChanged, this,
            [this] { moment_changed(timetostart_, "Maximum Start Time Exceeded"); });
    connect(timetostop_, &QDateTimeEdit::dateTimeChanged, this,
            [this] { moment_changed(timetostop_, "Maximum Stop Date Time Exceeded"); });
    // A change of option signals twice, once for the button going off and once for the one going
    // on. Only the second is acted on, so each change is handled once.
    connect(startoption_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) start_option_chosen(StartOption(id));
    });
    connect(stopoption_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) stop_option_chosen(id == kLoop);
    });
    connect(stopontime_, &QAbstractButton::toggled, this, &StartLoggerPage::stop_on_time_toggled);
    connect(start_, &QPushButton::clicked, this, [this] { press_start(); });
    connect(read_, &QPushButton::clicked, this, [this] { press_read(); });
    connect(stop_, &QPushButton::clicked, this, [this] { press_stop(); });
}

// Lays out the start options with their picker in the first two rows and the stop options with
// theirs in the third. The default buttons are checked here, before the groups' signals are
// connected, so their handlers do not run for them.
QWidget* StartLoggerPage::build_options() {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    startoption_ = new QButtonGroup(this);
    startoption_->setObjectName("startoption");
    const std::pair<StartOption, const char*> starts[] = {
        {StartOption::Now, "Start Now"},
        {StartOption::OnTime, "Start on Time"},
        {StartOption::OnTrigger, "Start on Trigger"},
        {StartOption::OnCondition, "Start on Condition"}};
    int column = 0;
    for (const auto& [option, caption] : starts)
        grid->addWidget(option_button(caption, startoption_, int(option), area), 0, column++);
    startoption_->button(int(StartOption::Now))->setChecked(true);
    timetostart_ = moment_picker("timetostart", "Start time", area);
    grid->addWidget(timetostart_, 1, 1);

    stopoption_ = new QButtonGroup(this);
    stopoption_->setObjectName("stopoption");
    grid->addWidget(option_button("Stop when Full", stopoption_, kStopWhenFull, area), 2, 0);
    grid->addWidget(option_button("Loop", stopoption_, kLoop, area), 2, 1);
    stopoption_->button(kStopWhenFull)->setChecked(true);
    auto* stopontime = new QPushButton("Stop on Time", area);
    stopontime->setObjectName("stopontime");
    stopontime->setCheckable(true);
    stopontime_ = stopontime;
    grid->addWidget(stopontime_, 2, 2);
    timetostop_ = moment_picker("timetostop", "Stop time", area);
    grid->addWidget(timetostop_, 2, 3);
    return area;
}

// The values given here are placeholders until activate loads the record's own; set_up_settings
// then decides which rows are seen.
QWidget* StartLoggerPage::build_settings() {
    settings_ = new QGroupBox(this);
    settings_->setObjectName("settings");
    auto* grid = new QGridLayout(settings_);
    wdinc_ = number_entry("Wdinc", 65535, settings_);
    wdinc_->setValue(2048);
    wdinc_label_ = new QLabel("Channel 1  Incremental Smoothing", settings_);
    t1avgtime_ = number_entry("T1avgtime", 99999, settings_);
    t1avgtime_->setValue(10);
    t1avgtime_label_ = new QLabel("Timer 1 Average time", settings_);
    avgsubint_ = number_entry("Avgsubint", 99999, settings_);
    avgsubint_->setValue(1);
    avgsubint_label_ = new QLabel("sec Averaging Sub Interval", settings_);
    const std::pair<QSpinBox*, QLabel*> rows[] = {
        {wdinc_, wdinc_label_}, {t1avgtime_, t1avgtime_label_}, {avgsubint_, avgsubint_label_}};
    int row = 0;
    for (const auto& [box, label] : rows) {
        label->setBuddy(box);
        grid->addWidget(box, row, 0);
        grid->addWidget(label, row++, 1);
    }
    return settings_;
}

QAbstractButton* StartLoggerPage::start_button(StartOption option) const {
    return startoption_->button(int(option));
}
QAbstractButton* StartLoggerPage::stop_full_button() const {
    return stopoption_->button(kStopWhenFull);
}
QAbstractButton* StartLoggerPage::loop_button() const {
    return stopoption_->button(kLoop);
}
QAbstractButton* StartLoggerPage::stopontime() const {
    return stopontime_;
}

// Channels count from 1, so channel 16 is editors_[15]. A number outside 1 to 30 gives nullptr.
// Editors 16 to 30 are returned even when the record has no remote channels, though they are then
// hidden and were not filled by activate.
ModeSelectWidget* StartLoggerPage::mode_editor(int channel) const {
    return channel >= 1 && channel <= editors_.size() ? editors_[channel - 1] : nullptr;
}

// Fills the page from the record, with repainting held off until the end so that the steps in
// between are not drawn. The record's numbers go in before set_up_settings runs, because that may
// replace the averaging time with 0 or 1; in the other order the record's value would overwrite
// the correction.
void StartLoggerPage::activate(const RegistryRecord& record, dbf::Table& probes) {
    setUpdatesEnabled(false);
    const qint64 dateformat = app().tables().field("options", "dateformat").toLongLong();
    const qint64 timeformat = app().tables().field("options", "timeformat").toLongLong();
    timetostart_->setDisplayFormat(start_picker_format(dateformat, timeformat));
    timetostop_->setDisplayFormat(timetostart_->displayFormat());

    const qint64 logtype = record.integer("logtype");
    const StartEnabling e =
        start_enabling(logtype, record.logical("hastrigger"), record.number("firmware"));
    start_button(StartOption::OnTrigger)->setEnabled(e.trigger);
    stop_full_button()->setEnabled(e.stop_group);
    loop_button()->setEnabled(e.stop_group);
    stopontime_->setEnabled(e.stop_group);

    wdinc_->setValue(int(record.integer("wdinc")));
    t1avgtime_->setValue(int(record.integer("t1avgtime")));
    avgsubint_->setValue(int(record.integer("avgsubint")));

    // Stops at 15 without remote channels. press_start uses the same bound when it writes the
    // modes back, so an editor that was never filled is not written to the record.
    for (int n = 1; n <= (has_remote_ ? 30 : 15); ++n)
        editors_[n - 1]->setup(record, probes);
    battery_->Refresh();
    if (calculatestopdate) calculatestopdate();
    set_up_settings(record);
    setUpdatesEnabled(true);
}

// Shows the rows the logger supports, and the whole box if at least one of the three flags is set.
// The averaging row has a further test: averaging_entry also weighs the logger type and the probes
// on channels 4 and 10, so hast1ave alone does not settle it.
void StartLoggerPage::set_up_settings(const RegistryRecord& record) {
    const bool wd = record.logical("haswdinc"), sub = record.logical("hasavesub");
    const bool t1 = record.logical("hast1ave");
    settings_->setVisible(wd || sub || t1);
    wdinc_->setVisible(wd);
    wdinc_label_->setVisible(wd);
    avgsubint_->setVisible(sub);
    avgsubint_label_->setVisible(sub);
    const AveragingEntry entry =
        averaging_entry(record.integer("logtype"), t1, record.channel_integer(4, "probe"),
                        record.channel_integer(10, "probe"));
    t1avgtime_->setVisible(entry.shown);
    t1avgtime_label_->setVisible(entry.shown);
    // A hidden averaging time is cleared so that a value left from an earlier record cannot travel
    // into the next start through choices().
    if (!entry.shown) {
        t1avgtime_->setValue(0);
        return;
    }
    t1avgtime_label_->setText(QString::fromLatin1(entry.caption));
    if (entry.zero_becomes_one && t1avgtime_->value() == 0) t1avgtime_->setValue(1);
}

// checkedId is -1 when no button is checked; that counts as Start Now.
StartOption StartLoggerPage::start_option() const {
    const int id = startoption_->checkedId();
    return id < 1 ? StartOption::Now : StartOption(id);
}

// Checking the button raises idToggled, so start_option_chosen runs just as for a click. If the
// option is already chosen there is no toggle and nothing happens.
void StartLoggerPage::choose_start_option(StartOption option) {
    startoption_->button(int(option))->setChecked(true);
}

void StartLoggerPage::show_estimate(bool shown) {
    label19_->setVisible(shown);
    estimate_caption_->setVisible(shown);
}

void StartLoggerPage::start_option_chosen(StartOption option) {
    if (option == StartOption::OnTime) {
        // A minute from now, no earlier than now.
        const QDateTime now = app().clock().now();
        // Raising the minimum first pulls a picker left in the past up to now, so the date read in
        // the next line is today or a later day the user had picked. At 14:30:20 today the picker
        // then shows 14:31:20.
        timetostart_->setMinimumDateTime(now);
        timetostart_->setDateTime(QDateTime(timetostart_->date(), now.time().addSecs(60)));
    }
    timetostart_->setVisible(option == StartOption::OnTime);
    start_condition_->setVisible(option == StartOption::OnCondition);
    show_estimate(option != StartOption::OnTrigger);
    // Asked for on each change of option, since the picker's own signal comes only when its moment
    // changes.
    if (calculatestopdate) calculatestopdate();
}

// Loop writes over the oldest samples and so has no moment of being full; the estimate is hidden
// for it.
void StartLoggerPage::stop_option_chosen(bool loop) {
    show_estimate(!loop);
}

// Sets the stop picker in the same way as the start picker: minimum first, then a minute ahead on
// the date it holds. With a fixed stop moment the estimated stop when full gives way to the
// picker.
void StartLoggerPage::stop_on_time_toggled(bool ticked) {
    if (ticked) {
        const QDateTime now = app().clock().now();
        timetostop_->setMinimumDateTime(now);
        timetostop_->setDateTime(QDateTime(timetostop_->date(), now.time().addSecs(60)));
    }
    timetostop_->setVisible(ticked);
    show_estimate(!ticked);
}

// Keeps the hour within 0 to 9 and refreshes what depends on the period. Stepping up from 9:30:00
// gives 10:30:00, which becomes 0:30:00; stepping the hour down from 0 wraps to 23, which becomes
// 9.
void StartLoggerPage::period_changed() {
    const QTime t = speriod_->time();
    if (const int hour = period_hour(t.hour()); hour != t.hour()) {
        speriod_->setTime(QTime(hour, t.minute(), t.second())); // comes back here
        // The corrected time has already been handled in the nested call; going on would do the
        // same work twice.
        return;
    }
    if (calculatestopdate) calculatestopdate();
    // A new period replaces a sub-interval the user typed: 45 s sets 5, and 2 minutes sets 15. A
    // hidden entry keeps its value.
    if (!avgsubint_->isHidden()) avgsubint_->setValue(avgsubint_for_period(period_seconds()));
}

// Serves both pickers. The replacement moment is worked out before the message box opens, so
// however long the box stays up the moment still lies within reach of the clock when it is set,
// and the nested call raises no second box.
void StartLoggerPage::moment_changed(QDateTimeEdit* picker, const char* warning) {
    if (const std::optional<QDateTime> back =
            pulled_back_moment(picker->dateTime(), app().clock().now())) {
        app().display().message_box(warning, "Zelk7", MessageIcon::Warning);
        picker->setDateTime(*back); // comes back here, within the span
        return;
    }
    // Only the start moment is passed on to the estimate; while Stop on Time is ticked, its
    // handler has hidden the estimate.
    if (picker == timetostart_ && calculatestopdate) calculatestopdate();
}

// The inverse of the split in the constructor: 1:23:45 gives 3600 + 1380 + 45 = 5025. With the
// hour held to 9 the largest result is 35999.
qint64 StartLoggerPage::period_seconds() const {
    const QTime t = speriod_->time();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

// The list follows channel order, so entry 0 belongs to channel 1. The caller chooses between 15
// and 30 entries; has_remote_ is not consulted here.
QList<ModeTicks> StartLoggerPage::mode_ticks(bool remote) const {
    QList<ModeTicks> ticks;
    for (int n = 1; n <= (remote ? 30 : 15); ++n)
        ticks << editors_[n - 1]->editor().ticks();
    return ticks;
}

// Takes a plain copy of the controls, so the checks in start_logger need no widgets. Both pickers
// are copied even when hidden; option and stop_on_time tell whether their moments count.
StartChoices StartLoggerPage::choices() const {
    StartChoices c;
    c.option = start_option();
    c.stop_when_full = stopoption_->checkedId() == kStopWhenFull;
    c.stop_on_time = stopontime_->isChecked();
    c.start_moment = timetostart_->dateTime();
    c.stop_moment = timetostop_->dateTime();
    c.no_condition = start_condition_->editor().row() == 0;
    c.period = period_seconds();
    c.user = to_cp1252(newuser_->text());
    // Taken from the typed text rather than from the converted bytes, because characters without a
    // code can no longer be told from the result of the conversion.
    c.user_uncoded = uncoded_characters(newuser_->text());
    c.wdinc = wdinc_->value();
    c.t1avgtime = t1avgtime_->value();
    // isHidden reports the entry's own state. isVisible would also be false while the window or a
    // parent is not shown, and the entry would then wrongly count as not offered.
    c.t1avgtime_shown = !t1avgtime_->isHidden();
    c.avgsubint = avgsubint_->value();
    c.avgsubint_shown = !avgsubint_->isHidden();
    return c;
}

// The hold is declared first and so released last, after start_logger and the refresh that may
// follow. The functions in parts capture the page, which therefore has to stay alive until
// start_logger returns.
StartOutcome StartLoggerPage::press_start() {
    const std::shared_ptr<void> held = hold_window ? hold_window() : nullptr;
    StartParts parts;
    parts.start_condition_process = [this] { return start_condition_->start_condition_process(); };
    parts.updatemode = [this](RegistryRecord& record) {
        for (int n = 1; n <= (has_remote_ ? 30 : 15); ++n)
            editors_[n - 1]->updatemode(record, *probes_);
    };
    // Without this callback the parts keep their defaults: empty alarm bytes and a wait of 1.
    if (alarm_conditions) alarm_conditions(parts);
    const StartOutcome outcome = start_logger(choices(), parts);
    // The record was read again from the logger.
    if ((outcome == StartOutcome::Started || outcome == StartOutcome::ConditionInvalid) &&
        show_started)
        show_started();
    return outcome;
}

// Returns whether the configuration was read. On failure close_window runs from inside the
// exchange, while the hold is still in place; when the port is busy the result is also false but
// the window stays open. The refresh follows success only.
bool StartLoggerPage::press_read() {
    const std::shared_ptr<void> held = hold_window ? hold_window() : nullptr;
    const bool ok = read_start_configuration([this] {
        if (close_window) close_window();
    });
    if (ok && refresh_window) refresh_window();
    return ok;
}

// The read that follows the stop is the full press_read, with its refresh or closing of the
// window. It takes a hold of its own while this one is still held, so hold_window must allow two
// at once.
bool StartLoggerPage::press_stop() {
    const std::shared_ptr<void> held = hold_window ? hold_window() : nullptr;
    return stop_logger([this] { return press_read(); });
}

bool StartLoggerPage::write_logger_id() {
    const std::shared_ptr<void> held = hold_window ? hold_window() : nullptr;
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return zelk::write_logger_id(newuser_->text());
}

bool StartLoggerPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == newuser_) {
        // The right click has its own meaning here, so the line edit's usual context menu is
        // swallowed. This event comes apart from the button press, so stopping the press alone
        // would still let the menu open.
        if (event->type() == QEvent::ContextMenu) return true;
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            write_logger_id();
            // Consumed, so the press does not also reach the line edit. Other buttons fall through
            // and place the cursor as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelk
