/*
 * Puts the bench tester on screen: button presses go to a BenchTester, and its change callback
 * redraws the results and port labels from its state. The reading the tests ask for goes the other
 * way: the tester calls back into the window, which shows an entry box and waits in a nested event
 * loop until the technician confirms. The window deletes itself on close, so code that resumes
 * after that wait must first check that the window still exists.
 */
#include "production/bench_tester_window.h"

#include "app/window_entry.h"
#include "output/printing_ui.h"
#include "production/station_report.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The pointer clears itself when the closed window is deleted, so it never refers to a dead window
// and the next opening can start afresh.
QPointer<BenchTesterWindow>& open_window() {
    static QPointer<BenchTesterWindow> window;
    return window;
}

// Ids start at 1, so the id of a port button is the port number itself and the run modes are 1 to
// 3. The first option starts checked.
QButtonGroup* option_group(QWidget* parent, QLayout* into, const QString& caption,
                           const QStringList& options) {
    auto* box = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(box);
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < options.size(); ++i) {
        auto* r = new QRadioButton(options[i], box);
        r->setChecked(i == 0);
        group->addButton(r, i + 1);
        l->addWidget(r);
    }
    into->addWidget(box);
    return group;
}

} // namespace

BenchTesterWindow::BenchTesterWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("testkvrx");
    setWindowTitle("KV-RX Tester");
    setAttribute(Qt::WA_DeleteOnClose);
    tester_ = std::make_unique<BenchTester>();
    // refresh() uses the labels and the results box, so nothing in this constructor may make the
    // tester report a change before those exist.
    tester_->changed = [this] { refresh(); };
    tester_->getcurrent = [this](const QByteArray& prompt) { return getcurrent(prompt); };

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    ports_ = option_group(this, left, "Tester Comm Port", {"Comm1", "Comm2", "Comm3", "Comm4"});
    // Connected after the group is built, so the initial check of Comm1 opens no port. A switch
    // from 1 to 3 signals twice, off for 1 and on for 3; the test of `on` lets only the second
    // open a port.
    connect(ports_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) tester_->choose_port(id);
    });
    const auto button = [this](QLayout* into, const char* caption, auto action) {
        auto* b = new QPushButton(caption, this);
        into->addWidget(b);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    button(left, "Auto Seek Tester", [this] {
        // seek() has already opened the port it found. If that port's button is checked already,
        // no toggle follows and that opening stands.
        const int found = tester_->seek();
        // The found port chosen in the group: its change reopens the port.
        if (found && ports_->button(found)) ports_->button(found)->setChecked(true);
    });
    for (auto& l : labels_) {
        l = new QLabel(this);
        left->addWidget(l);
    }
    button(left, "Check Tester Communications", [this] { tester_->check(); });
    modes_ = option_group(this, left, {},
                          {"RUN All Tests", "PAUSE Tests on Fail", "STOP Tests on Fail"});

    auto* right = new QVBoxLayout;
    layout->addLayout(right);
    results_ = new QPlainTextEdit(this);
    results_->setReadOnly(true);
    results_->setAccessibleName("Results");
    right->addWidget(results_);
    auto* row = new QHBoxLayout;
    right->addLayout(row);
    button(row, "Start Test", [this] {
        // Id 1, and also -1 for no checked button, falls through to RunAll.
        const OnFail mode = modes_->checkedId() == 2   ? OnFail::Pause
                            : modes_->checkedId() == 3 ? OnFail::Stop
                                                       : OnFail::RunAll;
        tester_->run(mode);
    });
    button(row, "Preview Report", [this] {
        // There is no table when factorytest could not be opened, and then no report is made.
        if (!tester_->table()) return;
        StationReport report = factorytest_report(*tester_->table(), false);
        preview_report(report);
    });
    button(row, "Preview Failed", [this] {
        if (!tester_->table()) return;
        // The flag true limits the report to the rows that failed; the other preview passes false
        // for all rows.
        StationReport report = factorytest_report(*tester_->table(), true);
        preview_report(report);
    });
    button(row, "Print Report", [] {});
    button(row, "Command8", [this] { tester_->run_clock_test(); });
    button(row, "Quit", [this] { close(); });

    reading_ = new QDoubleSpinBox(this);
    reading_->setRange(0, 9999);
    reading_->setDecimals(0);
    // The entry box and its button stay hidden except while getcurrent() waits for a reading.
    reading_->hide();
    reading_button_ = new QPushButton(this);
    reading_button_->hide();
    reading_->setAccessibleName("Reading");
    right->addWidget(reading_);
    right->addWidget(reading_button_);
    // Comes last because it writes to widgets made above.
    refresh();
}

BenchTesterWindow::~BenchTesterWindow() = default;

// Blocks its caller, a test in progress, while the window goes on handling events. The prompt
// becomes the caption of the button that confirms the reading.
double BenchTesterWindow::getcurrent(const QByteArray& prompt) {
    reading_->setValue(0);
    reading_->show();
    reading_button_->setText(QString::fromLatin1(prompt));
    reading_button_->show();
    reading_->setFocus();
    // Closing the window during the wait deletes it, and with it the entry box; this guard turns
    // null then, so no member is touched afterwards.
    QPointer<BenchTesterWindow> self(this);
    QEventLoop loop;
    connect(reading_button_, &QPushButton::clicked, &loop, &QEventLoop::quit);
    // Without this second way out, a window closed during the wait would leave the loop running
    // with no button left to end it.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (!self) return 0; // the window went while it waited
    reading_->hide();
    reading_button_->hide();
    return reading_->value();
}

void BenchTesterWindow::refresh() {
    // The tester ends its lines with a carriage return; the text box gets line feeds instead.
    results_->setPlainText(QString::fromLatin1(tester_->results()).replace('\r', '\n'));
    for (int i = 0; i < 4; ++i)
        labels_[size_t(i)]->setText(QString::fromLatin1(tester_->port_labels()[size_t(i)]));
}

BenchTesterWindow* open_testkvrx() {
    return open_single_window(open_window());
}

} // namespace zelk
