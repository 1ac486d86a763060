/*
 * Puts the real-time display on screen: gauges on one or two pages, a status line and a button
 * that saves the display as a page. User and timer events enter here and go to the
 * RealtimeDisplay, which calls back to set the status line, redraw the gauges, handle alarm
 * pop-ups or close the window. Such a callback can close the window while one of its own handlers
 * is still running, so handlers are counted and deletion waits for the last of them. Nothing else
 * owns the window: closing it is what gets it deleted.
 */
#include "views/realtime_window.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/tables.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"
#include "views/alarm_popup_window.h"
#include "views/bar_guage_widget.h"
#include "views/realtime_html.h"
#include "views/realtime_layout.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kHelpContext = 214;

QWidget* program_main_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "zelk_main") return w;
    return nullptr;
}

} // namespace

// Marks a handler of the window running; the last one out deletes a closed window.
class BusyWindow {
  public:
    // Handlers can nest, for example a focus change during a timer read, so busy_ is a count and
    // not a flag.
    explicit BusyWindow(ZelkRealtime* w) : w_(w) { ++w_->busy_; }
    ~BusyWindow() {
        // deleteLater() leaves the object alive until control is back in the event loop, so the
        // code that follows the guard may still use the window.
        if (--w_->busy_ == 0 && w_->delete_when_idle_) w_->deleteLater();
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

  private:
    ZelkRealtime* w_;
};

ZelkRealtime::ZelkRealtime(RegistryRecord record, dbf::Table& probes, bool diag_rt,
                           RealtimeLink link, std::unique_ptr<Ticker> ticker)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName("zelk_realtime");
    setWindowTitle("Real Time Display");
    setProperty("help_context", kHelpContext);
    // The style goes back to N with each new window, whatever key was pressed in an earlier one.
    app().publics.rt_txt_type = "N";

    // Has to come before the rest: it installs the QVBoxLayout that the cast further down relies
    // on, and fills gauges_, whose count sets the window size.
    build_gauges(record, probes, diag_rt);

    status_ = new QLabel(this);
    status_->setObjectName("status_line");
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setWordWrap(true);
    // Room for two lines of text, since the status line wraps and the window cannot grow.
    status_->setMinimumHeight(2 * status_->fontMetrics().lineSpacing() + 6);
    status_->setToolTip("Click to show the chosen display style (N, D or H) now");
    // A QLabel has no clicked signal, so presses on it are caught in eventFilter().
    status_->installEventFilter(this);
    html_ = new QPushButton("Command3", this);
    html_->setObjectName("Command3");
    html_->setToolTip("Save this display as an HTML page");
    connect(html_, &QPushButton::clicked, this, [this] {
        // Say where the page went, or why there is none: the button gives no other sign.
        const QString path = write_html();
        StatusDisplay& display = app().display();
        if (path.isEmpty())
            display.message_box("The HTML page could not be written:\r" +
                                    app().publics.errormessage,
                                "Real Time Display", MessageIcon::Warning);
        else
            display.set_status_text("Real Time Display saved as " + to_cp1252(path));
    });

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(4, 0, 4, 0);
    bottom->addWidget(status_, 1);
    bottom->addWidget(html_, 0, Qt::AlignBottom);
    static_cast<QVBoxLayout*>(layout())->addLayout(bottom);

    const QSize size = realtime_window_size(int(gauges_.size()));
    // realtime_window_size() leaves the tab bar out, so its height is added when there is one.
    // Fourteen gauges give 728 by 465 with no tabs; fifteen give the same plus the bar.
    const int tab_bar = tabs_ ? tabs_->tabBar()->sizeHint().height() : 0;
    setFixedSize(size.width(), size.height() + tab_bar);
    if (QWidget* main = program_main_window()) centre_over(*this, main);

    RealtimeView& view = *this;
    display_ = std::make_unique<RealtimeDisplay>(view, record, std::move(link), std::move(ticker));
    Ticker& timer = display_->ticker();
    // The display set its own tick handler when it was constructed. That handler is copied into
    // the capture before being replaced, and now runs under a BusyWindow, so a tick that closes
    // the window cannot have it deleted midway.
    timer.on_tick = [this, tick = timer.on_tick] {
        const BusyWindow busy(this);
        tick();
    };
    bind_style_keys();
}

ZelkRealtime::~ZelkRealtime() = default;

void ZelkRealtime::build_gauges(const RegistryRecord& record, dbf::Table& probes, bool diag_rt) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    const QList<int> channels = realtime_gauge_channels(record, diag_rt);
    const QStringList captions = realtime_tab_captions(int(channels.size()));
    QList<QWidget*> pages;
    // No captions means a single page without tabs. Otherwise there are two captions and so two
    // pages, which matches the page numbers 0 and 1 from realtime_gauge_place().
    if (captions.isEmpty()) {
        pages << new QWidget(this);
        layout->addWidget(pages[0], 1);
    } else {
        tabs_ = new QTabWidget(this);
        tabs_->setObjectName("pages");
        for (const QString& caption : captions) {
            pages << new QWidget(tabs_);
            tabs_->addTab(pages.last(), caption);
        }
        layout->addWidget(tabs_, 1);
    }
    for (int i = 0; i < channels.size(); ++i) {
        const GaugePlace place = realtime_gauge_place(i);
        auto* gauge = new BarGuage(pages[place.page]);
        gauge->setObjectName(QStringLiteral("bar_guage%1").arg(i + 1));
        gauge->move(place.at);
        // The channel number can differ from the gauge's position: with channels 1, 3 and 18,
        // bar_guage3 shows channel 18. The channel is set before setup() reads the record and the
        // probes table.
        gauge->set_channel(channels[i]);
        gauge->setup(record, probes);
        gauge->show();
        gauges_ << gauge;
    }
}

void ZelkRealtime::bind_style_keys() {
    // Program-wide while the window exists; the style shows at the next redraw.
    for (const char* style : {"N", "D", "H"}) {
        auto* key = new QShortcut(QKeySequence(QString::fromLatin1(style)), this);
        key->setContext(Qt::ApplicationShortcut);
        connect(key, &QShortcut::activated, this,
                [s = QByteArray(style)] { app().publics.rt_txt_type = s; });
        keys_ << key;
    }
}

QString ZelkRealtime::status_line() const {
    return status_->text();
}

void ZelkRealtime::click_status_line() {
    display_->status_line_clicked();
}

bool ZelkRealtime::eventFilter(QObject* watched, QEvent* event) {
    if (watched == status_ && event->type() == QEvent::MouseButtonPress) {
        // The redraw runs inside this event, so the guard covers it as well.
        const BusyWindow busy(this);
        click_status_line();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ZelkRealtime::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // closing_ is tested because closing the window deactivates it too, and that must not start
    // another close.
    if (event->type() != QEvent::ActivationChange || closing_) return;
    const BusyWindow busy(this);
    // Activation reads at once and may open a message box or close the window before it returns.
    // Losing the focus closes the window unless a modal box has it or focus_lost() refuses because
    // of an alarm pop-up.
    if (isActiveWindow())
        display_->activated();
    else if (QApplication::activeModalWidget())
        return; // a message box of the read or a gauge: the window comes back after it
    else if (display_->focus_lost())
        close();
}

void ZelkRealtime::closeEvent(QCloseEvent* event) {
    // A repeated close event skips the teardown, so the display is told once.
    if (!closing_) {
        closing_ = true;
        // The shortcuts apply to the whole program, and the window may exist for a while after
        // closing; deleting them now gives the letters N, D and H back to other windows
        // immediately.
        qDeleteAll(keys_);
        keys_.clear();
        display_->closing();
        // Deleted once no handler of it runs (at once when none does).
        const BusyWindow busy(this);
        delete_when_idle_ = true;
    }
    QWidget::closeEvent(event);
}

void ZelkRealtime::set_status_line(const QByteArray& text) {
    status_->setText(from_cp1252(text));
}

void ZelkRealtime::redraw() {
    for (BarGuage* gauge : gauges_)
        gauge->Refresh();
    update();
}

void ZelkRealtime::open_alarm(int output, const QByteArray& alarm_text) {
    open_alarm_popup(output, alarm_text);
}

void ZelkRealtime::close_alarm(int output) {
    close_alarm_popups(output);
}

void ZelkRealtime::close_window() {
    close(); // deleted once the read that closes it has ended
}

QString ZelkRealtime::write_html() {
    QList<RealtimeHtmlGauge> rows;
    // The rows cover the gauges of both pages, while the picture below shows the tab that is in
    // front.
    for (const BarGuage* gauge : gauges_)
        rows.append({gauge->settings().caption, gauge->reading().value_text,
                     gauge->reading().reading_text});
    QByteArray png;
    {
        // The inner scope ends the buffer before png is passed on. If png stays empty, the page is
        // written without a picture.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        grab().save(&buffer, "PNG");
    }
    return write_realtime_html(to_cp1252(windowTitle()), rows, to_cp1252(status_->text()), png);
}

ZelkRealtime* find_zelk_realtime() {
    // A closed window can stay in the list until its deletion has run; the visibility test keeps
    // it from being taken for an open one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<ZelkRealtime*>(w); open && w->isVisible()) return open;
    return nullptr;
}

ZelkRealtime* open_zelk_realtime() {
    // At most one display is wanted, so one that is already open is returned as it is, without
    // being raised or reading the tables again.
    if (ZelkRealtime* open = find_zelk_realtime()) return open;
    Tables* tables = shared_tables();
    dbf::Table* master = tables ? tables->table("master") : nullptr;
    dbf::Table* submaster = tables ? tables->table("submaster") : nullptr;
    dbf::Table* probes = tables ? tables->table("probes") : nullptr;
    // A null result means a table could not be had; no window has been created by then, and
    // callers must check for it.
    if (!master || !submaster || !probes) return nullptr;
    const bool diag_rt = app().tables().field("options", "diag_rt").toBool();
    auto* window = new ZelkRealtime(RegistryRecord(*master, *submaster), *probes, diag_rt);
    window->show();
    window->raise();
    // Becoming active is what starts the first read and the timer, through changeEvent(); the
    // constructor starts neither.
    window->activateWindow();
    return window;
}

// Does nothing when no display is open. The window is hidden by the close, but the object itself
// goes later, so a pointer kept from open_zelk_realtime() must not be used afterwards.
void close_zelk_realtime() {
    if (ZelkRealtime* open = find_zelk_realtime()) open->close();
}

} // namespace zelk
