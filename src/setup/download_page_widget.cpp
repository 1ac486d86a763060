/*
 * Builds the download page and turns its controls into calls on the download logic. activate reads
 * the configuration, and range_setup then fills the sample boxes from what the logger holds;
 * refresh copies the boxes back into startsample_ and endsample_, from which the quick buttons get
 * their ranges. A quick button writes its range into the boxes and goes on as Download Data.
 * Handlers hold the window while they talk to the logger, because a failed read may close it.
 */
#include "setup/download_page_widget.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/port_in_use.h"
#include "app/status_message.h"
#include "logger_model/logger_family.h"
#include "logger_model/registry_record.h"
#include "setup/control_record.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kMostSamples = 10000000;

constexpr char kHelp[] =
    "Download Overview\n\n"
    "There are two ways to download. New in the File menu (the New icon of the toolbar, or "
    "Ctrl+N) downloads every sample the logger holds and saves the dataset at once. This page "
    "downloads all or part of the samples into the Connected Logger dataset, which you then "
    "save yourself.\n\n"
    "Range download: First Sample and Last Sample choose the samples; the dates beside them "
    "follow the numbers. On entering the page and after Read Configuration the range is set "
    "to the first and last samples the logger holds. Loggers that only allow whole downloads "
    "have these controls disabled. A logger that loops over its memory may hold a first "
    "sample other than 1. Download Data fetches the range; Cancel Download stops a download "
    "that runs.\n\n"
    "Quick select download: each button fetches the first or last stretch of time of the "
    "range. A button is disabled when the logger does not allow it or when the range does "
    "not span its time. For example, with a sample every 10 minutes and 3 days logged, Last "
    "24 Hours fetches the last 144 samples, and the Week and Month buttons are disabled.\n\n"
    "Update download: Update Data fetches only the samples logged since the last download and "
    "adds them to the Connected Logger dataset. For example, after a download of samples 1 to "
    "500, with 520 logged now, it fetches samples 501 to 520.\n\n"
    "Continual update download: for a logger left connected, Enable Continual Data Updates "
    "fetches the new samples and saves the dataset at the interval set in the Options "
    "window.";

// The range goes in before the value because a new QSpinBox stops at 99 and would cut a larger
// value down.
QSpinBox* sample_box(const char* name, int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(1, kMostSamples);
    box->setValue(value);
    return box;
}

} // namespace

// logtype_ is read once here, so the page keeps the controls of that generation for its whole
// life.
DownloadPage::DownloadPage(const RegistryRecord& record, QWidget* parent)
    : QWidget(parent), logtype_(record.integer("logtype")) {
    setObjectName("Page3");
    const bool older = is_older_generation(logtype_);
    auto* heading = new QLabel("Download Data from Logger", this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    heading->setFont(big);

    from_ = sample_box("from", 1, this);
    to_ = sample_box("to", 4, this);
    auto* from_label = new QLabel("First Sample", this);
    from_label->setBuddy(from_);
    auto* to_label = new QLabel("Last Sample", this);
    to_label->setBuddy(to_);
    fromdate_ = new QLabel(this);
    fromdate_->setObjectName("fromdate");
    todate_ = new QLabel(this);
    todate_->setObjectName("todate");
    read_ = new QPushButton("Read Configuration", this);
    read_->setObjectName("readconfig");
    download_ = new QPushButton("Download Data", this);
    download_->setObjectName("download");
    cancel_ = new QPushButton("Cancel Download", this);
    cancel_->setObjectName("cancel");
    cancel_->setVisible(!older);

    auto* range = new QGridLayout;
    range->addWidget(from_label, 0, 0);
    range->addWidget(from_, 0, 1);
    range->addWidget(fromdate_, 0, 2);
    range->addWidget(to_label, 1, 0);
    range->addWidget(to_, 1, 1);
    range->addWidget(todate_, 1, 2);
    range->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(read_);
    buttons->addWidget(download_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);

    quick_group_ = new QGroupBox("Quick Select Download ", this);
    quick_group_->setObjectName("quickselect");
    auto* grid = new QGridLayout(quick_group_);
    for (const QuickSelect& q : quick_selects()) {
        auto* button = new QPushButton(QString::fromLatin1(q.caption), quick_group_);
        button->setObjectName(QStringLiteral("Q%1").arg(q.number));
        // Numbers 1 to 9 fill the left column and 10 to 18 the right, so each First button faces
        // its Last twin: number 12 gets row 11 % 9 = 2, column 1, beside number 3.
        grid->addWidget(button, (q.number - 1) % 9, q.last ? 1 : 0);
        const int number = q.number;
        connect(button, &QPushButton::clicked, this, [this, number] { press_quick(number); });
        // Appending in table order puts button n at quick_[n - 1], which quick() and enable_quick
        // rely on.
        quick_ << button;
    }
    quick_group_->setEnabled(!older);

    update_group_ = new QGroupBox("Update Download", this);
    auto* update_row = new QHBoxLayout(update_group_);
    update_ = new QPushButton("Update Data", update_group_);
    update_->setObjectName("update");
    update_->setVisible(!older);
    update_row->addWidget(update_);
    update_row->addStretch(1);
    update_group_->setEnabled(!older);

    continual_group_ = new QGroupBox("Continual Update Download ", this);
    auto* continual_row = new QHBoxLayout(continual_group_);
    continual_ = new QCheckBox("Enable Continual Data Updates", continual_group_);
    continual_->setObjectName("continual");
    // Set before toggled is connected, so showing the stored option does not write it again or
    // restart Timer3.
    continual_->setChecked(continual_updates_enabled());
    continual_->setVisible(!older);
    continual_row->addWidget(continual_);
    continual_row->addStretch(1);
    continual_group_->setEnabled(!older);
    follow_continual_updates();

    help_ = new QPlainTextEdit(QString::fromLatin1(kHelp), this);
    help_->setObjectName("help");
    help_->setAccessibleName("Download help");

    auto* left = new QVBoxLayout;
    left->addLayout(range);
    left->addLayout(buttons);
    left->addWidget(quick_group_);
    left->addWidget(update_group_);
    left->addWidget(continual_group_);
    left->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addWidget(help_, 2);
    auto* page = new QVBoxLayout(this);
    page->addWidget(heading);
    page->addLayout(body, 1);

    // Connected last, so the starting values 1 and 4 do not ask for dates; the labels stay empty
    // until range_setup runs or a box changes.
    connect(from_, &QSpinBox::valueChanged, this, [this](int n) { show_date(fromdate_, n); });
    connect(to_, &QSpinBox::valueChanged, this, [this](int n) { show_date(todate_, n); });
    connect(read_, &QPushButton::clicked, this, [this] { press_read(); });
    connect(download_, &QPushButton::clicked, this, [this] { press_download(); });
    connect(cancel_, &QPushButton::clicked, this, &DownloadPage::press_cancel);
    connect(update_, &QPushButton::clicked, this, [this] { press_update(); });
    connect(continual_, &QCheckBox::toggled, this, [](bool on) { set_continual_updates(on); });
}

QString DownloadPage::fromdate() const {
    return fromdate_->text();
}

QString DownloadPage::todate() const {
    return todate_->text();
}

// The date comes from whichever registry record is current, so the tables must stand on the
// connected logger's record.
void DownloadPage::show_date(QLabel* label, qint64 n) {
    label->setText(app().environment.date_time.datetime_text(current_sample_date(n)));
}

void DownloadPage::activate() {
    const std::shared_ptr<void> held = hold_window ? hold_window() : nullptr;
    if (is_older_generation(logtype_)) {
        from_->setEnabled(false);
        to_->setEnabled(false);
        cancel_->setEnabled(false);
        for (QPushButton* q : quick_)
            q->setEnabled(false);
    }
    // A failed read has already asked the window to close, so the range is left alone. A busy port
    // is no failure: the range is then set from the record as it stands, as it is over a modem.
    if (!app().publics.comm_mode_modem && read_or_close() == ControlRead::Failed) return;
    range_setup();
}

void DownloadPage::range_setup() {
    if (!go_control_record()) return;
    const SampleRange r = current_held_range();
    // The limits must come first, or the old ones would clamp the new values. min and max cover an
    // empty logger: with totsamples 0 the range is 1 to 0, the limits become 0 and 1, and the last
    // box shows 0, which download_range answers with its no-samples box.
    for (QSpinBox* box : {from_, to_})
        box->setRange(int(std::min(r.first, r.last)), int(std::max(r.first, r.last)));
    from_->setValue(int(r.first));
    to_->setValue(int(r.last));
    // Called directly because valueChanged stays silent when a number is unchanged, though
    // lastprog or period may have changed with the read.
    show_date(fromdate_, r.first);
    show_date(todate_, r.last);
    startsample_ = r.first;
    endsample_ = r.last;
    starttimedate_ = current_sample_date(r.first);
    endtimedate_ = current_sample_date(r.last);
    enable_quick();
    if (refresh_window) refresh_window();
}

void DownloadPage::refresh() {
    if (!go_control_record()) return;
    // The user may have narrowed the range by hand; the quick buttons now count from these
    // numbers, not from what the logger holds.
    startsample_ = from_->value();
    endsample_ = to_->value();
    starttimedate_ = current_sample_date(startsample_);
    endtimedate_ = current_sample_date(endsample_);
    enable_quick();
}

void DownloadPage::enable_quick() {
    if (is_older_generation(logtype_)) return;
    // Samples 1 to 432 at 10 minutes span 431 * 600 = 258600 seconds, which enables Last 2 Days
    // (172800) and leaves Last Week (604800) disabled. Invalid dates give a span of 0, below every
    // threshold.
    const qint64 span = starttimedate_.secsTo(endtimedate_);
    for (const QuickSelect& q : quick_selects())
        quick_[q.number - 1]->setEnabled(quick_enabled(q, span, logtype_));
}

void DownloadPage::follow_continual_box() {
    // Without the blocker a changed tick would emit toggled, and set_continual_updates would store
    // the option and set Timer3 again on a mere refresh.
    const QSignalBlocker quiet(continual_);
    continual_->setChecked(continual_updates_enabled());
    follow_continual_updates();
}

ControlRead DownloadPage::read_or_close() {
    // No record to read into counts as a failed read, so the window closes then too. A busy port
    // leaves it open.
    const ControlRead read =
        go_control_record() ? read_control_configuration() : ControlRead::Failed;
    if (read == ControlRead::Failed && close_window) close_window();
    return read;
}

bool DownloadPage::press_read() {
    const std::shared_ptr<void> held = hold_window ? hold_window() : nullptr;
    const ControlRead read = read_or_close();
    // Refused while another exchange owns the line: the range of the record as it stands.
    if (read != ControlRead::Failed) range_setup();
    return read == ControlRead::Read;
}

RangeOutcome DownloadPage::press_download() {
    const std::shared_ptr<void> held = hold_window ? hold_window() : nullptr;
    qint64 first = from_->value();
    const RangeOutcome outcome = download_range(first, to_->value());
    if (first != from_->value()) {
        // Raised to the first sample the logger still holds; its date stays as it was.
        const QSignalBlocker quiet(from_);
        from_->setValue(int(first));
    }
    return outcome;
}

RangeOutcome DownloadPage::press_quick(int number) {
    if (number < 1 || number > int(quick_selects().size())) return RangeOutcome::NoSamples;
    const std::optional<ControlTables> t = go_control_record() ? control_tables() : std::nullopt;
    const qint64 period = t ? t->record.integer("period") : 0;
    const SampleRange r =
        quick_range(quick_selects()[size_t(number - 1)], startsample_, endsample_, period);
    // The boxes clamp what quick_range leaves unbounded. With samples 1 to 4400 at 10 minutes,
    // First Month is enabled after 30 days but spans 31, giving 1 + 4464 = 4465; the box cuts that
    // to 4400. press_download then reads the boxes, so the cut values are the ones used.
    from_->setValue(int(r.first));
    to_->setValue(int(r.last));
    return press_download();
}

void DownloadPage::press_cancel() {
    cancel_download();
}

bool DownloadPage::press_update() {
    // Another exchange owns the line: said so, and nothing else done.
    if (!port_free_for_exchange()) return false;
    // Taken before the update because activate may close the window, and refresh_window is still
    // called after that.
    const std::shared_ptr<void> held = hold_window ? hold_window() : nullptr;
    const bool updated = update_download();
    // Runs whether or not the update succeeded, so the boxes and quick buttons are set anew from
    // the record.
    activate();
    if (refresh_window) refresh_window();
    message_display("Finished Update");
    return updated;
}

} // namespace zelk
