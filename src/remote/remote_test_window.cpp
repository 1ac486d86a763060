/*
 * Drives a window that scans the bus for modules and sends one chosen test command. The choice
 * decides the look of the four number fields: set_up_fields() takes captions, visibility and
 * preset values from test_fields(), and send() passes the four values to send_test_command(). Scan
 * and send both run inside act(), with results left in locals captured by reference, so the code
 * counts on act() being finished with the callable when it returns.
 */
#include "remote/remote_test_window.h"

#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "remote/remote_bus_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kFieldLimit = 999999;

// QPointer turns null when the window is destroyed, so the static never keeps a dangling pointer
// between openings.
QPointer<RemoteTestWindow>& open_window() {
    static QPointer<RemoteTestWindow> window;
    return window;
}

} // namespace

RemoteTestWindow::RemoteTestWindow(QWidget* parent)
    : ModuleWindow("remote_test", "Remote Module Test", parent) {
    text_ = module_list_box(this);
    choice_ = new QComboBox(this);
    choice_->setAccessibleName("Command");
    // Items are added in enum order, so an item's index is its TestCommand value; command() casts
    // the index straight back.
    for (int i = 0; i < kTestCommands; ++i)
        choice_->addItem(QString::fromLatin1(test_command_caption(TestCommand(i))));
    auto* grid = new QGridLayout;
    static const char* const kLabels[] = {"Address", "Channel", "Mode", "New Address"};
    for (int i = 0; i < 4; ++i) {
        fields_[size_t(i)] = new QSpinBox(this);
        fields_[size_t(i)]->setRange(-kFieldLimit, kFieldLimit);
        fields_[size_t(i)]->setValue(0);
        labels_[size_t(i)] = new QLabel(kLabels[i], this);
        labels_[size_t(i)]->setBuddy(fields_[size_t(i)]);
        grid->addWidget(labels_[size_t(i)], i, 0);
        grid->addWidget(fields_[size_t(i)], i, 1);
    }
    send_ = new QPushButton("Send", this);
    refresh_ = new QPushButton("Refresh Remote Module Status", this);
    auto* ok = new QPushButton("OK", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh_);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* command_row = new QHBoxLayout;
    command_row->addWidget(choice_);
    command_row->addWidget(send_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(command_row);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Adding the first item already changed the current index, at a time when the fields did not
    // exist. So the first set-up is called by hand, and the signal is connected only below.
    set_up_fields();

    connect(choice_, &QComboBox::currentIndexChanged, this, [this] { set_up_fields(); });
    connect(send_, &QPushButton::clicked, this, [this] { send(); });
    connect(refresh_, &QPushButton::clicked, this, &RemoteTestWindow::refresh);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

TestCommand RemoteTestWindow::command() const {
    // A combo box without a selection reports -1, which is raised to 0, the first command.
    return TestCommand(std::max(0, choice_->currentIndex()));
}

void RemoteTestWindow::set_up_fields() {
    const std::array<TestField, 4> f = test_fields(command());
    for (size_t i = 0; i < 4; ++i) {
        labels_[i]->setText(QString::fromLatin1(f[i].label));
        labels_[i]->setVisible(f[i].shown);
        fields_[i]->setVisible(f[i].shown);
        // A field without a preset keeps the number it had; a preset replaces what was typed, also
        // when refresh() comes through here.
        if (f[i].value) fields_[i]->setValue(int(*f[i].value));
    }
}

void RemoteTestWindow::refresh() {
    // Starts true, so the window closes only when the scan itself reports false.
    bool reachable = true;
    act([&] {
        reachable = scan_.look_for_modules(
            [this](const QByteArray& list) { show_module_text(*text_, list); }, false);
    });
    if (!reachable) {
        close();
        return;
    }
    set_up_fields();
}

RemoteBox RemoteTestWindow::send() {
    RemoteBox box;
    act([&] {
        // Hidden fields are sent too, with their preset or the last value they held.
        TestValues v{};
        for (size_t i = 0; i < 4; ++i)
            v[i] = fields_[i]->value();
        box = send_test_command(command(), v);
    });
    return box;
}

RemoteTestWindow* open_remote_test() {
    return open_single_window(open_window());
}

} // namespace zelk
