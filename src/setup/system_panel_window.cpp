/*
 * Builds the "System" window as three tab pages and keeps its record fields current. The
 * constructor makes the pages first, because the page builders set the field, battery and editor
 * pointers that later calls use, then fills them from the current registry record. After that,
 * refresh() reads the record again each time the window becomes active, but touches just the
 * record fields and the battery. The channel editors, the remote tab and the interval list are set
 * up once, at construction. The run-time calculation combines the record, read anew, with whatever
 * the editors and the interval list show at that moment.
 */
#include "setup/system_panel_window.h"

#include "app/app.h"
#include "app/status_display.h"
#include "app/window_entry.h"
#include "link/memory_model.h"
#include "setup/control_record.h"
#include "setup/mode_select_widget.h"
#include "setup/record_fields_widget.h"
#include "setup/record_panel.h"
#include "setup/system_panel.h"
#include "views/battery_widget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

namespace zelk {

namespace {

// The window deletes itself on close, and a QPointer turns null when its object is destroyed, so
// this holder can't be left pointing at a closed window.
QPointer<SystemPanelWindow>& the_window() {
    static QPointer<SystemPanelWindow> window;
    return window;
}

QLabel* heading(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

} // namespace

SystemPanelWindow::SystemPanelWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint) {
    setObjectName("zelk_system");
    setWindowTitle("System");
    setAttribute(Qt::WA_DeleteOnClose);
    // The tab widget has to exist before the page builders run, since both use it as the parent of
    // their page.
    pages_ = new QTabWidget(this);
    pages_->setObjectName("Pageframe1");
    pages_->addTab(make_data_page(), "Data");
    pages_->addTab(make_start_page(), "Start Logger");
    auto* alarms = new QWidget(pages_);
    pages_->addTab(alarms, "Alarms");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    resize(820, 600);

    // At opening: type and period once, the fields that follow the record, the stop field.
    if (const std::optional<RecordPanelValues> v = current_record_values()) {
        fields_->show_texts(v->texts, true);
        fields_->show_stop_at_setup(v->facts);
    }
    // Runs with or without a record: without one the fields stay as built, but the battery display
    // is still refreshed.
    refresh();
}

QWidget* SystemPanelWindow::make_data_page() {
    auto* page = new QWidget(pages_);
    // A copy of the shared field list, so that Logger Id can be added for this window without
    // changing the list for its other users.
    std::vector<RecordFieldSpec> specs(std::begin(kStatusPanelFields),
                                       std::end(kStatusPanelFields));
    specs.push_back({"user", "Logger Id", 2});
    fields_ = new RecordFields(specs, 2, page);
    connect(fields_, &RecordFields::log_status_clicked, this, &show_current_status_summary);
    auto* last_by = new QLabel("Last Started by", page);
    last_by->setObjectName("lastby_caption");
    auto* alarm_line = new QLabel(page);
    alarm_line->setObjectName("alarm_line");
    alarm_line->setFrameShape(QFrame::Panel);
    alarm_line->setFrameShadow(QFrame::Sunken);
    // An empty label would shrink to almost nothing in the layout; this keeps room for one line of
    // text plus 8 pixels for the frame.
    alarm_line->setMinimumHeight(alarm_line->fontMetrics().height() + 8);
    battery_ = new Batstat(page);
    battery_->setObjectName("Batstat1");
    battery_->set_devicetype(BatteryDevice::Logger);

    auto* buttons = new QGridLayout;
    // Position in a grid two columns wide: the sixth caption has k = 5 and lands in row 2, column
    // 1. The eight captions fill four rows.
    int k = 0;
    for (const char* caption : {"Download New Data from Logger", "View Data in Values Mode ",
                                "View Data in Statistics Mode ", "View Data in Graph Mode ",
                                "View Data in Periodic Report Mode ", "View Realtime Data ",
                                "View Trends", "Export data to Excel"}) {
        buttons->addWidget(new QPushButton(QString::fromLatin1(caption), page), k / 2, k % 2);
        ++k;
    }
    auto* left = new QVBoxLayout;
    left->addWidget(fields_);
    left->addWidget(last_by);
    left->addWidget(alarm_line);
    left->addLayout(buttons);
    left->addStretch(1);
    auto* whole = new QHBoxLayout(page);
    whole->addLayout(left, 1);
    whole->addWidget(battery_, 0, Qt::AlignTop);
    return page;
}

QWidget* SystemPanelWindow::make_start_page() {
    auto* page = new QWidget(pages_);
    const std::optional<ControlTables> t = control_tables();
    // Decided once, while the page is built. If the current record changes while the window is
    // open, the remote tab neither appears nor goes away. Having no tables, or a master table at
    // its end, counts as having no remote channels.
    has_remote_ = t && !t->record.master().eof() && t->record.logical("hasremote");

    channel_tabs_ = new QTabWidget(page);
    channel_tabs_->setObjectName("channel_tabs");
    // With the internal channels alone there is a single tab, and its bar is hidden.
    channel_tabs_->setTabBarAutoHide(true);
    // Adds a tab of fifteen editors for the channels from `first` on. The editors are appended to
    // editors_ in channel order, which mode_editor() relies on, so the internal tab must be added
    // before the remote one and no channel may be skipped.
    const auto add_tab = [&](const char* caption, int first) {
        auto* tab = new QWidget(channel_tabs_);
        auto* column = new QVBoxLayout(tab);
        column->setSpacing(0);
        column->addWidget(ModeSelectWidget::headings(tab));
        for (int c = first; c < first + 15; ++c) {
            auto* editor = new ModeSelectWidget(c, tab);
            // This window has no stop estimate to keep up.
            editor->editor().calculatestopdate = [] {};
            // Without a current record the editor is still made and listed, just not loaded, so
            // the positions in editors_ hold in that case too.
            if (t && !t->record.master().eof()) editor->setup(t->record, t->probes);
            column->addWidget(editor);
            editors_ << editor;
        }
        column->addStretch(1);
        channel_tabs_->addTab(tab, QString::fromLatin1(caption));
    };
    add_tab("Internal Channels", 1);
    if (has_remote_) add_tab("Remote Channels", 16);

    // A button group is exclusive by default, so checking one mode releases the other. It doesn't
    // check a button by itself, hence the explicit choice of "Stop when FULL" below.
    auto* modes = new QButtonGroup(page);
    auto* full = new QPushButton("Stop when FULL", page);
    auto* looping = new QPushButton("Run LOOPING", page);
    for (QPushButton* b : {full, looping}) {
        b->setCheckable(true);
        modes->addButton(b);
    }
    full->setChecked(true);

    intervals_ = new QComboBox(page);
    intervals_->setObjectName("intervals");
    intervals_->setEditable(false);
    for (const LoggingInterval& i : kLoggingIntervals)
        intervals_->addItem(QString::fromLatin1(i.text));
    // Chosen before the signal is connected, so the handler below doesn't run for it; the start
    // button gets its first caption from kFirstStartCaption instead.
    intervals_->setCurrentIndex(0);
    start_ = new QPushButton(QString::fromLatin1(kFirstStartCaption), page);
    start_->setObjectName("start");
    // List positions match kLoggingIntervals because the items were added in its order. The range
    // test covers the index -1 that a combo box reports when nothing is selected.
    connect(intervals_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < int(kLoggingIntervals.size()))
            start_->setText(QString::fromLatin1(kLoggingIntervals[size_t(index)].button));
    });
    auto* calculate = new QPushButton("Calculate Run Time with Current Setup", page);
    calculate->setObjectName("calculate");
    connect(calculate, &QPushButton::clicked, this, &SystemPanelWindow::calculate_run_time);

    auto* right = new QVBoxLayout;
    right->addWidget(heading("Select Logging Mode", page));
    right->addWidget(full);
    right->addWidget(looping);
    right->addSpacing(8);
    right->addWidget(heading("Select Logging Interval", page));
    auto* interval_label = new QLabel("Logging Interval", page);
    interval_label->setBuddy(intervals_);
    right->addWidget(interval_label);
    right->addWidget(intervals_);
    right->addSpacing(8);
    right->addWidget(heading("Start Logger", page));
    right->addWidget(start_);
    right->addSpacing(8);
    right->addWidget(calculate);
    right->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(heading("Select Channels to be Logged", page));
    left->addWidget(channel_tabs_, 1);
    auto* whole = new QHBoxLayout(page);
    whole->addLayout(left, 3);
    whole->addLayout(right, 1);
    return page;
}

// Channels count from 1 and the list from 0: channel 16 is at index 15, which exists once the
// remote tab has brought the list to 30 editors. With 15 editors the same call gives nullptr.
ModeSelectWidget* SystemPanelWindow::mode_editor(int channel) const {
    return channel >= 1 && channel <= editors_.size() ? editors_[channel - 1] : nullptr;
}

// Takes the ticks from the editors as they stand now, so changes made in this window count
// although the record doesn't hold them. Does nothing without a current record.
void SystemPanelWindow::calculate_run_time() {
    const std::optional<RecordPanelValues> v = current_record_values();
    if (!v) return;
    QList<ModeTicks> ticks;
    for (const ModeSelectWidget* e : editors_)
        ticks << e->editor().ticks();
    // With no selection the index is -1, which would become a huge number as size_t; the first
    // interval is used instead.
    const int k = std::max(0, intervals_->currentIndex());
    const QByteArray text = run_time_text(v->facts, DataMemorySize(), bytes_per_sample(ticks),
                                          kLoggingIntervals[size_t(k)].seconds);
    app().display().message_box(text, kRunTimeTitle, MessageIcon::Information);
}

// Passes false to show_texts where the constructor passes true, so the fields meant to be shown
// once at opening are left alone. When there is no current record, the fields keep their last
// contents.
void SystemPanelWindow::refresh() {
    if (const std::optional<RecordPanelValues> v = current_record_values()) {
        fields_->show_texts(v->texts, false);
        fields_->show_stop_rule(v->facts);
    }
    battery_->Refresh();
}

// Qt sends ActivationChange both when the window gains and when it loses activation; the
// isActiveWindow() test limits the refresh to gaining it, so the user comes back to current
// values.
void SystemPanelWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) refresh();
}

// The window is passed as a factory, so none is constructed unless open_single_window calls it.
SystemPanelWindow* open_zelk_system() {
    return open_single_window(the_window(), [] { return new SystemPanelWindow; });
}

} // namespace zelk
