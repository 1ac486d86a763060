/*
 * Lays out the page where a start is prepared and passes its choices to the start logic. Showing
 * the page runs activate, which sets the interval from the record and lets load_record fill the
 * channel selectors. load_record remembers the record it last showed in loaded_ and skips an
 * unchanged one, so ticks not yet sent survive a change of page. press_start hands over a callback
 * that writes the selectors into the record, then loads the record again; results are reported
 * through the outcome callback.
 */
#include "usermode/user_start_widget.h"

#include "app/app.h"
#include "app/status_display.h"
#include "setup/control_record.h"
#include "setup/mode_select_widget.h"
#include "usermode/user_data_page_widget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

QLabel* heading(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Which record the selectors show: a new connection or a start makes another one.
QByteArray record_key(const RegistryRecord& r) {
    return QByteArray::number(r.master().recno()) + "/" + r.text("serialnum") + "/" +
           QByteArray::number(r.integer("trips")) + "/" + r.get("lastprog").text();
}

} // namespace

UserStartPage::UserStartPage(QWidget* parent) : QWidget(parent) {
    setObjectName("start_page");
    intervals_ = new QComboBox(this);
    intervals_->setObjectName("intervals");
    intervals_->setEditable(false);
    // Added in entry order, so the list index is always the entry less one.
    for (const UserInterval& i : user_intervals())
        intervals_->addItem(QString::fromLatin1(i.text));
    QLabel* interval_heading = heading("Select Logging Interval", this);
    interval_heading->setBuddy(intervals_);

    full_ = new QRadioButton("Stop when FULL", this);
    loop_ = new QRadioButton("Run LOOPING", this);
    auto* modes = new QButtonGroup(this);
    modes->addButton(full_);
    modes->addButton(loop_);
    full_->setChecked(true);

    // Channel n is kept at index n - 1. All 30 exist from the start, whether or not the logger has
    // remote channels.
    for (int n = 1; n <= 30; ++n) {
        auto* s = new ModeSelectWidget(n, this);
        // This window never undoes a tick and has no stop date to work out.
        s->editor().calculatestopdate = [] {};
        s->hide();
        selectors_ << s;
    }
    channels_ = new QTabWidget(this);
    channels_->setObjectName("channel_pages");
    channels_->addTab(ModeSelectWidget::column(selectors_.mid(0, 15), channels_),
                      "Internal Channels");
    // Channels 16 to 30. The page is built but not yet a tab, so it is hidden, or it would show as
    // a loose child on top of the tab widget.
    remote_page_ = ModeSelectWidget::column(selectors_.mid(15), channels_);
    remote_page_->hide();
    channels_->tabBar()->hide();

    start_ = user_button("", "start", this);
    start_->setObjectName("start_logger");
    calculate_ = user_button("Calculate Run Time with Current Setup", "calculate", this);
    calculate_->setObjectName("calculate_run_time");

    auto* left = new QVBoxLayout;
    left->addWidget(interval_heading);
    left->addWidget(intervals_);
    left->addSpacing(12);
    left->addWidget(heading("Select Logging Mode", this));
    left->addWidget(full_);
    left->addWidget(loop_);
    left->addSpacing(12);
    left->addWidget(heading("Start Logger", this));
    left->addWidget(start_);
    left->addWidget(calculate_);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(heading("Select Channels to be Logged", this));
    right->addWidget(channels_, 1);
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left, 0);
    whole->addLayout(right, 1);

    // Connected only after the list is filled: adding the first item already changes the index, at
    // a time when start_ did not exist. The call at the end sets the first caption instead.
    connect(intervals_, &QComboBox::currentIndexChanged, this, [this] { show_caption(); });
    connect(start_, &QPushButton::clicked, this, [this] { press_start(); });
    connect(calculate_, &QPushButton::clicked, this, [this] { press_calculate(); });
    show_caption();
}

int UserStartPage::entry() const {
    // With nothing selected the index is -1 and this gives 0, which user_interval brings up to 1.
    return intervals_->currentIndex() + 1;
}

void UserStartPage::show_caption() {
    start_->setText(QString::fromLatin1(start_button_caption(entry())));
}

void UserStartPage::load_record() {
    std::optional<ControlTables> t = go_control_record() ? control_tables() : std::nullopt;
    if (!t) return;
    const QByteArray key = record_key(t->record);
    // The same record again: setting up the selectors now would throw away ticks the user has made
    // since.
    if (key == loaded_) return;
    loaded_ = key;
    for (ModeSelectWidget* s : selectors_)
        s->setup(t->record, t->probes);
    const bool remote = t->record.logical("hasremote");
    // indexOf gives -1 while the page is not a tab, so the page is neither added twice nor removed
    // twice. removeTab does not delete it, and it can be added again for the next logger.
    const int at = channels_->indexOf(remote_page_);
    if (remote && at < 0) channels_->addTab(remote_page_, "Remote Channels");
    if (!remote && at >= 0) {
        channels_->removeTab(at);
        remote_page_->hide();
    }
    channels_->tabBar()->setVisible(remote);
}

void UserStartPage::activate() {
    std::optional<ControlTables> t = go_control_record() ? control_tables() : std::nullopt;
    if (!t) return;
    // The stored period wins over an earlier choice in the list each time the page is shown. A
    // period of 1200 gives entry 3, which is index 2.
    intervals_->setCurrentIndex(interval_for_period(t->record.integer("period")) - 1);
    show_caption();
    load_record();
}

UserStartResult UserStartPage::press_start() {
    UserStartChoices choices;
    choices.entry = entry();
    choices.stop_when_full = full_->isChecked();
    // Called back while user_start_logger fills the record. The record itself says how far to go,
    // so a logger without remote channels gets only selectors 1 to 15 written.
    choices.updatemode = [this](RegistryRecord& r, dbf::Table& probes) {
        const int last = r.logical("hasremote") ? 30 : 15;
        for (int n = 1; n <= last; ++n)
            selectors_[n - 1]->updatemode(r, probes);
    };
    // The start can put up a question and let events run, so a second click could otherwise begin
    // another start inside this one.
    start_->setEnabled(false);
    const UserStartResult result = user_start_logger(choices);
    start_->setEnabled(true);
    // After a sent start the key differs and the selectors are filled from the record. When
    // nothing was ticked, the trip count is put back and lastprog was never touched, so the page
    // keeps what it shows.
    load_record();
    if (outcome) outcome(result.text);
    return result;
}

void UserStartPage::press_calculate() {
    const QByteArrayList lines = run_time_lines(entry());
    if (lines.isEmpty()) {
        if (outcome) outcome("No Logger Connected");
        return;
    }
    // The lines are joined with nothing between them, as each already ends in its own carriage
    // return.
    app().display().message_box(lines.join(), kRunTimeTitle, MessageIcon::Information);
}

} // namespace zelk
