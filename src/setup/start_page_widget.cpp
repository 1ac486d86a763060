#include "setup/start_page_widget.h"

#include "app/app.h"
#include "setup/mode_select_widget.h"
#include "setup/start_condition_widget.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zelk {

namespace {

QWidget* channel_tab(const QList<ModeSelectWidget*>& editors, QWidget* parent) {
    auto* tab = new QWidget(parent);
    auto* rows = new QVBoxLayout(tab);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(1);
    rows->addWidget(ModeSelectWidget::headings(tab));
    for (ModeSelectWidget* e : editors) {
        // A hidden editor keeps its row, so the channels stay in their places.
        QSizePolicy keep = e->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        e->setSizePolicy(keep);
        rows->addWidget(e);
    }
    rows->addStretch(1);
    return tab;
}

} // namespace

StartLoggerPage::StartLoggerPage(const RegistryRecord& record, dbf::Table& probes, QWidget* parent)
    : QWidget(parent), has_remote_(record.logical("hasremote")) {
    setObjectName("Page2");
    auto* heading = new QLabel("Start Logger", this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    heading->setFont(big);

    speriod_ = new QTimeEdit(this);
    speriod_->setObjectName("speriod");
    speriod_->setDisplayFormat("HH:mm:ss");
    speriod_->setTimeRange(QTime(0, 0, 0), QTime(9, 59, 59));
    const qint64 period = record.integer("period");
    speriod_->setTime(QTime(int(period / 3600 % 10), int(period % 3600 / 60), int(period % 60)));
    auto* period_label = new QLabel("Sample Period", this);
    period_label->setBuddy(speriod_);

    startoption_ = new QButtonGroup(this);
    startoption_->setObjectName("startoption");
    auto* options = new QHBoxLayout;
    const std::pair<StartOption, const char*> choices[] = {
        {StartOption::Now, "Start Now"},
        {StartOption::OnTime, "Start on Time"},
        {StartOption::OnTrigger, "Start on Trigger"},
        {StartOption::OnCondition, "Start on Condition"}};
    for (const auto& [option, caption] : choices) {
        auto* button = new QPushButton(caption, this);
        button->setCheckable(true);
        startoption_->addButton(button, int(option));
        options->addWidget(button);
    }
    startoption_->button(int(StartOption::Now))->setChecked(true);

    timetostart_ = new QDateTimeEdit(this);
    timetostart_->setObjectName("timetostart");
    timetostart_->setAccessibleName("Start time");
    timetostart_->setDisplayFormat(app().environment.date_time.date_pattern() + " HH:mm:ss");
    timetostart_->setDateTime(app().clock().now());
    timetostart_->hide();

    label19_ = new QLabel(this);
    label19_->setObjectName("Label19");
    auto* estimate_caption = new QLabel("Estimated stop when full:", this);

    for (int n = 1; n <= 30; ++n) {
        auto* e = new ModeSelectWidget(n, this);
        e->editor().calculatestopdate = [this] {
            if (calculatestopdate) calculatestopdate();
        };
        editors_ << e;
    }
    channel_tabs_ = new QTabWidget(this);
    channel_tabs_->setObjectName("channel_tabs");
    channel_tabs_->addTab(channel_tab(editors_.mid(0, 15), channel_tabs_), "Internal Channels");
    if (has_remote_)
        channel_tabs_->addTab(channel_tab(editors_.mid(15), channel_tabs_), "Remote Channels");
    else
        channel_tabs_->tabBar()->hide();
    if (!has_remote_)
        for (ModeSelectWidget* e : editors_.mid(15))
            e->hide(); // not placed: the record has no remote channels

    start_condition_ = new StartConditionWidget(record, probes, this);
    start_condition_->hide();

    auto* top = new QGridLayout;
    top->addWidget(period_label, 0, 0);
    top->addWidget(speriod_, 0, 1);
    top->addLayout(options, 1, 0, 1, 3);
    top->addWidget(timetostart_, 2, 1);
    top->addWidget(estimate_caption, 3, 0);
    top->addWidget(label19_, 3, 1, 1, 2);
    top->setColumnStretch(2, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(channel_tabs_, 3);
    lower->addWidget(start_condition_, 2, Qt::AlignTop);

    auto* page = new QVBoxLayout(this);
    page->addWidget(heading);
    page->addLayout(top);
    page->addLayout(lower, 1);

    connect(speriod_, &QTimeEdit::timeChanged, this, [this] {
        if (calculatestopdate) calculatestopdate();
    });
    connect(timetostart_, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (calculatestopdate) calculatestopdate();
    });
    connect(startoption_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) start_option_chosen(StartOption(id));
    });
}

ModeSelectWidget* StartLoggerPage::mode_editor(int channel) const {
    return channel >= 1 && channel <= editors_.size() ? editors_[channel - 1] : nullptr;
}

void StartLoggerPage::activate(const RegistryRecord& record, dbf::Table& probes) {
    for (int n = 1; n <= 15; ++n)
        editors_[n - 1]->setup(record, probes);
    if (has_remote_)
        for (int n = 16; n <= 30; ++n)
            editors_[n - 1]->setup(record, probes);
    if (calculatestopdate) calculatestopdate();
}

StartOption StartLoggerPage::start_option() const {
    const int id = startoption_->checkedId();
    return id < 1 ? StartOption::Now : StartOption(id);
}

void StartLoggerPage::choose_start_option(StartOption option) {
    startoption_->button(int(option))->setChecked(true);
}

void StartLoggerPage::start_option_chosen(StartOption option) {
    if (option == StartOption::OnTime) {
        // A minute from now, no earlier than now.
        const QDateTime now = app().clock().now();
        timetostart_->setMinimumDateTime(now);
        timetostart_->setDateTime(QDateTime(timetostart_->date(), now.time().addSecs(60)));
    }
    timetostart_->setVisible(option == StartOption::OnTime);
    start_condition_->setVisible(option == StartOption::OnCondition);
    if (calculatestopdate) calculatestopdate();
}

qint64 StartLoggerPage::period_seconds() const {
    const QTime t = speriod_->time();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

QList<ModeTicks> StartLoggerPage::mode_ticks(bool remote) const {
    QList<ModeTicks> ticks;
    for (int n = 1; n <= (remote ? 30 : 15); ++n)
        ticks << editors_[n - 1]->editor().ticks();
    return ticks;
}

} // namespace zelk
