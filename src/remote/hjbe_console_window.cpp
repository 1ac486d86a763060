/*
 * Shows the console's state and turns clicks, port choices and timer ticks into calls on it. Each
 * button leads to press(), which copies the two millivolt boxes into the console and runs the
 * command. The console answers through its changed callback, which calls refresh() to redraw the
 * panel and the Calibrate button. Because an exchange runs events, a close can arrive in the
 * middle of one, so closeEvent() and the actions share close_ to settle when the window may go.
 */
#include "remote/hjbe_console_window.h"

#include "platform/cp1252.h"
#include "remote/module_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The window deletes itself on close, and QPointer then turns null by itself, so no dangling
// pointer is left here.
QPointer<HjbeConsoleWindow>& open_window() {
    static QPointer<HjbeConsoleWindow> window;
    return window;
}

struct ButtonInfo {
    HjbeCommand command;
    const char* caption;
};
constexpr ButtonInfo kButtons[] = {
    {HjbeCommand::ZeroPoint, "Zero Point"},
    {HjbeCommand::HighPoint, "High Point"},
    {HjbeCommand::Calibrate, "Calibrate HJ-BE"},
    {HjbeCommand::Read, "Read HJ-BE"},
    {HjbeCommand::DiagnosticRead, "Diagnostic Read "},
    {HjbeCommand::Set250, "Set 250"},
    {HjbeCommand::Set500, "Set 500"},
    {HjbeCommand::Set1000, "Set 1000"},
    {HjbeCommand::Set1500, "Set 1500"},
    {HjbeCommand::Set2000, "Set 2000"},
    {HjbeCommand::D2aFull, "D2A Full"},
    {HjbeCommand::CalRef, "Cal Ref"},
    {HjbeCommand::OutputSpan, "Set Output Span"},
    {HjbeCommand::Version, "Version"},
    {HjbeCommand::Log, "Log"},
};

QSpinBox* millivolt_box(const char* caption, QWidget* parent, QGridLayout* grid, int row) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, 9999);
    box->setValue(0);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(new QLabel("mV", parent), row, 2);
    return box;
}

} // namespace

HjbeConsoleWindow::HjbeConsoleWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("zelk_cal_hj-be");
    setWindowTitle("Calibrate HJ-BE Water Height");
    setAttribute(Qt::WA_DeleteOnClose);
    // The console comes first because the widgets below read its port and whether it offers Log.
    console_ = std::make_unique<HjbeConsole>();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_label("Calibrate HJ-BE", this));
    panel_ = new QLabel(this);
    panel_->setObjectName("panel");
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Sunken);
    panel_->setWordWrap(true);
    panel_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    panel_->setMinimumSize(420, 140);
    layout->addWidget(panel_);

    auto* grid = new QGridLayout;
    ports_ = new QComboBox(this);
    ports_->setAccessibleName("Comm Port");
    for (int n = 1; n <= kHjbePorts; ++n)
        ports_->addItem(QStringLiteral("Comm %1").arg(n), n);
    // Ports count from 1 and rows from 0, so port 1 is row 0. The port number is also stored as
    // item data, which is what the choice handler reads.
    ports_->setCurrentIndex(int(console_->port()) - 1);
    grid->addWidget(ports_, 0, 0, 1, 3);
    reference_ = millivolt_box("Cal Ref", this, grid, 1);
    span_ = millivolt_box("Out Span", this, grid, 2);
    layout->addLayout(grid);

    auto* commands = new QGridLayout;
    int index = 0;
    for (const ButtonInfo& b : kButtons) {
        auto* button = new QPushButton(b.caption, this);
        buttons_[b.command] = button;
        // Three buttons to a row: "Set 500" has index 6 and lands in row 2, column 0.
        commands->addWidget(button, index / 3, index % 3);
        ++index;
        connect(button, &QPushButton::clicked, this, [this, c = b.command] { press(c); });
    }
    layout->addLayout(commands);
    auto* quit = new QPushButton("Quit", this);
    layout->addWidget(quit, 0, Qt::AlignRight);
    // The Log button is hidden rather than left out, so looking it up in buttons_ still works.
    buttons_[HjbeCommand::Log]->setVisible(console_->log_offered());
    log_timer_.setInterval(int(kHjbeLogMs));

    // Set only now that the panel and the buttons exist, since refresh() uses both. The refresh()
    // at the end draws the starting state.
    console_->changed = [this] { refresh(); };
    // activated comes from the user's choice, not from setCurrentIndex(), so filling the list
    // doesn't reopen the port.
    connect(ports_, &QComboBox::activated, this, [this](int i) {
        console_->choose_port(ports_->itemData(i).toLongLong());
        close_.after_action(this, console_->busy());
    });
    connect(&log_timer_, &QTimer::timeout, this, [this] { press(HjbeCommand::Log); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    refresh();
}

void HjbeConsoleWindow::refresh() {
    QByteArray text = console_->panel();
    text.replace("\r\n", "\n");
    panel_->setText(from_cp1252(text));
    buttons_[HjbeCommand::Calibrate]->setEnabled(console_->calibrate_enabled());
}

void HjbeConsoleWindow::press(HjbeCommand command) {
    // The first Log press starts the minute timer and also takes a reading at once. The timer's
    // own ticks come through here as well and find it active, so they don't restart it.
    if (command == HjbeCommand::Log && console_->log_offered() && !log_timer_.isActive())
        log_timer_.start();
    console_->set_reference(reference_->value());
    console_->set_span(span_->value());
    console_->run(command);
    close_.after_action(this, console_->busy());
}

void HjbeConsoleWindow::closeEvent(QCloseEvent* event) {
    // While close_ refuses, nothing is taken down: the timer, the callback and the port stay as
    // they are for the running exchange.
    if (!close_.closing(event, console_->busy())) return;
    log_timer_.stop();
    // The callback captures this window, so it is cleared before the console is shut down.
    console_->changed = nullptr;
    console_->closing();
}

HjbeConsoleWindow* open_zelk_cal_hjbe() {
    return open_single_window(open_window());
}

} // namespace zelk
