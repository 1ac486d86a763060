/*
 * Builds one gauge per channel of the logger's record and hands itself, as a RealtimeView, to a
 * RealtimeDisplay that runs the reads. The display calls back to redraw, to open or close alarms
 * and to close the window; the window passes on button clicks, focus changes and its own closing.
 * run_art_test shows it and waits in a local event loop until the window is destroyed.
 */
#include "production/realtime_test_window.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/tables.h"
#include "datasets/connection.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "views/alarm_popup_window.h"
#include "views/bar_guage_widget.h"
#include "views/realtime_html.h"
#include "views/realtime_layout.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

// Starts from the default link and replaces one callback, so the rest behave as in the normal
// display. It is static because it serves as a default argument, evaluated before the object
// exists.
RealtimeLink ArtTest::art_test_link() {
    RealtimeLink link = default_realtime_link();
    link.modem_connection_lost = [] { openers().run("modem_connection_lost", {false}); };
    return link;
}

ArtTest::ArtTest(RegistryRecord record, dbf::Table& probes, bool diag_rt, RealtimeLink link,
                 std::unique_ptr<Ticker> ticker)
    : QWidget(nullptr, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName("art_test");
    setWindowTitle("Real Time Display");
    setWindowModality(Qt::ApplicationModal);
    // The style lives in the shared publics, so it is reset here; otherwise the last style chosen
    // elsewhere would carry over.
    app().publics.rt_txt_type = "N";

    auto* layout = new QVBoxLayout(this);
    const QList<int> channels = realtime_gauge_channels(record, diag_rt);
    const QStringList captions = realtime_tab_captions(int(channels.size()));
    QList<QWidget*> pages;
    // No captions means that the gauges fit without tabs: a single bare page takes them and tabs_
    // stays null.
    if (captions.isEmpty()) {
        pages << new QWidget(this);
        layout->addWidget(pages[0], 1);
    } else {
        tabs_ = new QTabWidget(this);
        for (const QString& caption : captions) {
            pages << new QWidget(tabs_);
            tabs_->addTab(pages.last(), caption);
        }
        layout->addWidget(tabs_, 1);
    }
    for (int i = 0; i < channels.size(); ++i) {
        const GaugePlace place = realtime_gauge_place(i);
        // The gauge is placed by coordinates within its page, not by a layout.
        // realtime_gauge_place must give a page number below the number of pages made above, as
        // the index is not checked.
        auto* gauge = new BarGuage(pages[place.page]);
        gauge->setObjectName(QStringLiteral("bar_guage%1").arg(i + 1));
        gauge->move(place.at);
        gauge->set_channel(channels[i]);
        gauge->setup(record, probes);
        gauges_ << gauge;
    }

    // The hidden buttons of the display, and Command3.
    read_ = new QPushButton("Read Realtime Data", this);
    restart_ = new QPushButton("Restart Auto Read", this);
    read_->hide();
    restart_->hide();
    html_ = new QPushButton("Command3", this);
    html_->setObjectName("Command3");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(html_);
    layout->addLayout(bottom);
    resize(kArtTestWidth, kArtTestHeight);

    // RealtimeView is a private base, so the conversion to it is allowed only inside this class.
    // It is made here because make_unique, given *this, would have to convert it from outside.
    RealtimeView& view = *this;
    display_ = std::make_unique<RealtimeDisplay>(view, record, std::move(link), std::move(ticker));
    connect(read_, &QPushButton::clicked, this, [this] { display_->read_cycle(); });
    connect(restart_, &QPushButton::clicked, this, [this] { display_->status_line_clicked(); });
    connect(html_, &QPushButton::clicked, this, [this] { write_html(); });
    // The keys work whichever window of the program is active, not just this one, so closeEvent
    // has to remove them.
    for (const char* style : {"N", "D", "H"}) {
        auto* key = new QShortcut(QKeySequence(QString::fromLatin1(style)), this);
        key->setContext(Qt::ApplicationShortcut);
        connect(key, &QShortcut::activated, this,
                [s = QByteArray(style)] { app().publics.rt_txt_type = s; });
        keys_ << key;
    }
}

ArtTest::~ArtTest() = default;

// Regaining the focus wakes the display; losing it lets the display decide whether to close. The
// window is itself modal, so the test for another modal widget must leave this one out. Once
// closing_ is set, the focus change that closing brings is ignored.
void ArtTest::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || closing_) return;
    if (isActiveWindow())
        display_->activated();
    else if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this)
        return; // a message box of the read: the window comes back after it
    else if (display_->focus_lost())
        close();
}

// A second close event skips the clean-up, so the display hears of the closing once. The flag is
// set first, so that a focus change during the clean-up finds it already set. The keys go now
// rather than in the destructor, as a window without WA_DeleteOnClose outlives its closing.
void ArtTest::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        closing_ = true;
        qDeleteAll(keys_);
        keys_.clear();
        display_->closing();
    }
    QWidget::closeEvent(event);
}

void ArtTest::redraw() {
    for (BarGuage* gauge : gauges_)
        gauge->Refresh();
    update();
}

void ArtTest::open_alarm(int output, const QByteArray& alarm_text) {
    open_alarm_popup(output, alarm_text);
}

void ArtTest::close_alarm(int output) {
    close_alarm_popups(output);
}

// The rows cover every gauge, but the picture is of the window as it stands, so with tabs it shows
// only the page in front.
QString ArtTest::write_html() {
    QList<RealtimeHtmlGauge> rows;
    for (const BarGuage* gauge : gauges_)
        rows.append({gauge->settings().caption, gauge->reading().value_text,
                     gauge->reading().reading_text});
    QByteArray png;
    {
        // The inner block ends the buffer's life before png is used, as the buffer writes into
        // that array through a pointer.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        grab().save(&buffer, "PNG");
    }
    return write_realtime_html(windowTitle().toLatin1(), rows, {}, png);
}

void run_art_test(const std::function<void(ArtTest&)>& on_open) {
    Tables* tables = shared_tables();
    dbf::Table* master = tables ? tables->table("master") : nullptr;
    dbf::Table* submaster = tables ? tables->table("submaster") : nullptr;
    dbf::Table* probes = tables ? tables->table("probes") : nullptr;
    if (!master || !submaster || !probes) return;
    const bool diag_rt = app().tables().field("options", "diag_rt").toBool();
    // Deleting on close is what ends the wait below: the loop quits on destroyed, so a window that
    // merely hid would keep this function from returning.
    QPointer<ArtTest> window = new ArtTest(RegistryRecord(*master, *submaster), *probes, diag_rt);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    window->raise();
    window->activateWindow();
    // Queued so that it runs inside the loop, after the window is shown. With the window as
    // context, it is dropped if the window goes first. The callback must not keep the reference,
    // which is dead once this function returns.
    if (on_open) QTimer::singleShot(0, window, [window, on_open] { on_open(*window); });
    loop.exec();
}

} // namespace zelk
