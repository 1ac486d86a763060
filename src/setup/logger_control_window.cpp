#include "setup/logger_control_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/window_placement_ui.h"
#include "link/memory_model.h"
#include "logger_model/logger_family.h"
#include "setup/alarm_page_widget.h"
#include "setup/alarm_select_widget.h"
#include "setup/channel_page_widget.h"
#include "setup/control_pages.h"
#include "setup/control_record.h"
#include "setup/download_page_widget.h"
#include "setup/pager_page_widget.h"
#include "setup/start_page_widget.h"
#include "setup/status_page_widget.h"
#include "views/battery_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelk {

// Marks a handler of the window running; the last one out deletes a closed window.
class ControlBusy {
  public:
    explicit ControlBusy(ZelkControl* w) : w_(w) { ++w_->busy_; }
    ~ControlBusy() {
        if (--w_->busy_ == 0 && w_->delete_when_idle_) w_->deleteLater();
    }
    ControlBusy(const ControlBusy&) = delete;
    ControlBusy& operator=(const ControlBusy&) = delete;

  private:
    ZelkControl* w_;
};

namespace {

ZelkControl* the_window = nullptr;

} // namespace

ZelkControl::ZelkControl()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint) {
    setObjectName("zelk_control");
    setWindowTitle(QString::fromLatin1(kControlCaption));
    setProperty("help_context", kControlPages[0].help_context);
    the_window = this;
    app().publics.zelk_control = this;

    const std::optional<ControlTables> t = control_tables();
    pages_ = new QTabWidget(this);
    pages_->setObjectName("Pageframe1");
    pages_->setProperty("help_context", kPageFrameHelpContext);
    status_ = new LoggerStatusPage(pages_);
    status_->close_window = [this] { close(); };
    status_->hold_window = [this] { return std::make_shared<ControlBusy>(this); };
    start_ = new StartLoggerPage(t->record, t->probes, pages_);
    start_->calculatestopdate = [this] { calculatestopdate(); };
    start_->alarm_conditions = [this](StartParts& parts) {
        for (int k = 0; k < alarms_->editors().size() && k < 6; ++k)
            parts.alarms[size_t(k)] = alarms_->editors()[k]->editor().bytes();
        parts.alarmwait = alarms_->alarmwait()->value();
    };
    start_->close_window = [this] { close(); };
    start_->refresh_window = [this] { refresh(); };
    start_->show_started = [this] {
        // The new record: the alarm editors and every field from it. A logger that did not
        // answer after its start leaves no connected record, and so no window.
        if (closing_) return;
        if (!go_control_record()) {
            close();
            return;
        }
        alarms_->load();
        refresh();
        status_->show_configuration();
    };
    start_->hold_window = [this] { return std::make_shared<ControlBusy>(this); };
    download_ = new DownloadPage(t->record, pages_);
    download_->close_window = [this] { close(); };
    download_->refresh_window = [this] { refresh(); };
    download_->hold_window = [this] { return std::make_shared<ControlBusy>(this); };
    channels_ = new ChannelSetupPage(pages_);
    alarms_ = new AlarmConditionsPage(pages_);
    pager_ = new PagerStringsPage(pages_);
    for (const ControlPageInfo& info : kControlPages) {
        QWidget* page = info.number == 1   ? status_
                        : info.number == 2 ? start_
                        : info.number == 3 ? download_
                        : info.number == 4 ? channels_
                        : info.number == 5 ? alarms_
                                           : static_cast<QWidget*>(pager_);
        page->setObjectName(QStringLiteral("Page%1").arg(info.number));
        page->setProperty("help_context", info.help_context);
        pages_->addTab(page, QString::fromLatin1(info.caption));
        all_pages_ << page;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pages_);
    resize(820, 600);

    // Each page's set-up, then the window's.
    status_->setup();
    const RegistryRecord& r = t->record;
    if (is_older_generation(r.integer("logtype"))) {
        status_->battery()->hide();
        start_->battery()->hide();
    }
    const bool alarms = alarm_pages_enabled(r.text("alarm1name"), r.text("alarm2name"));
    pages_->setTabEnabled(4, alarms);
    pages_->setTabEnabled(5, alarms);
    connect(pages_, &QTabWidget::currentChanged, this, &ZelkControl::page_chosen);
    centre_on_screen(*this);
}

ZelkControl::~ZelkControl() {
    if (the_window == this) the_window = nullptr;
}

QWidget* ZelkControl::page(int n) const {
    return n >= 1 && n <= all_pages_.size() ? all_pages_[n - 1] : nullptr;
}

CalibrationWidget* ZelkControl::Calibration1() const {
    return channels_->Calibration1();
}

QList<AlarmSelectWidget*>& ZelkControl::alarm_editors() {
    return alarms_->editors();
}

void ZelkControl::activated() {
    if (closing_) return;
    const ControlBusy busy(this);
    if (!go_control_record()) {
        close();
        return;
    }
    alarms_->load();
    refresh();
}

void ZelkControl::refresh() {
    if (closing_ || !go_control_record()) return;
    status_->refresh();
    download_->follow_continual_box();
    if (pages_->currentIndex() == 2) download_->refresh();
}

void ZelkControl::set_current_page(int n) {
    if (n < 1 || n > all_pages_.size()) return;
    if (pages_->currentIndex() == n - 1)
        page_chosen(n - 1);
    else
        pages_->setCurrentIndex(n - 1);
}

void ZelkControl::page_chosen(int index) {
    if (closing_ || index < 0) return;
    const ControlBusy busy(this);
    setProperty("help_context", kControlPages[size_t(index)].help_context);
    if (index == 0) {
        status_->activate();
    } else if (index == 1) {
        if (!go_control_record()) return;
        if (const std::optional<ControlTables> t = control_tables())
            start_->activate(t->record, t->probes);
    } else if (index == 2) {
        download_->activate();
    } else if (index == 4) {
        if (go_control_record()) alarms_->load();
    } else if (index == 5) {
        if (go_control_record()) pager_->load();
    }
}

void ZelkControl::calculatestopdate() {
    if (closing_ || !go_control_record()) return;
    const std::optional<ControlTables> t = control_tables();
    if (!t) return;
    const QList<ModeTicks> ticks = start_->mode_ticks(t->record.logical("hasremote"));
    StopDateInputs in;
    in.bytes_per_sample = bytes_per_sample(ticks);
    in.data_memory = DataMemorySize();
    in.period = start_->period_seconds();
    in.option = start_->start_option();
    in.now = app().clock().now();
    in.start_time = start_->timetostart()->dateTime();
    in.logtype = t->record.integer("logtype");
    if (const std::optional<QByteArray> text = stop_date_estimate(in, app().environment.date_time))
        start_->estimate_label()->setText(QString::fromLatin1(*text));
}

void ZelkControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A message box of a running handler takes the focus for a moment: no second activation
    // inside the first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && busy_ == 0) activated();
}

void ZelkControl::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        closing_ = true;
        if (app().publics.zelk_control == this) app().publics.zelk_control = nullptr;
        // Deleted once no handler of it runs (at once when none does).
        const ControlBusy busy(this);
        delete_when_idle_ = true;
    }
    QWidget::closeEvent(event);
}

ZelkControl* find_zelk_control() {
    return the_window && !the_window->closing() ? the_window : nullptr;
}

ZelkControl* open_zelk_control() {
    if (ZelkControl* open = find_zelk_control()) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    if (!go_control_record() || !control_tables()) return nullptr;
    QPointer<ZelkControl> window = new ZelkControl;
    window->show();
    window->raise();
    window->activateWindow();
    window->activated();
    if (window && !window->closing()) window->set_current_page(1);
    return window && !window->closing() ? window.data() : nullptr;
}

void close_zelk_control() {
    if (ZelkControl* open = find_zelk_control()) open->close();
}

} // namespace zelk
