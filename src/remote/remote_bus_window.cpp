/*
 * Lays out the toolbox, status and address windows and connects their buttons to the bus
 * functions. The toolbox knows its targets only by opener name, while the other two run their bus
 * work through act(), inherited from ModuleWindow. The status window starts a scan when activated
 * or refreshed, repaints its text box as the list grows, and closes itself if remote modules
 * cannot be reached. Each window has a static pointer that its open function hands to
 * open_single_window().
 */
#include "remote/remote_bus_window.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Returned by reference so that open_single_window() works on the stored pointer itself. Being a
// QPointer, it turns null once the window is deleted.
QPointer<RemoteToolboxWindow>& toolbox() {
    static QPointer<RemoteToolboxWindow> window;
    return window;
}
QPointer<RemoteStatusWindow>& status_window() {
    static QPointer<RemoteStatusWindow> window;
    return window;
}
QPointer<RemoteAddressWindow>& address_window() {
    static QPointer<RemoteAddressWindow> window;
    return window;
}

} // namespace

QPlainTextEdit* module_list_box(QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setAccessibleName("Remote modules found");
    box->setMinimumSize(520, 200);
    return box;
}

// Replaces the whole text, which suits module_list() because that passes the full list each time.
// The last line end is dropped so that no blank line trails: "A\rB\r" is shown as two lines.
void show_module_text(QPlainTextEdit& box, const QByteArray& text) {
    QByteArray lines = text;
    lines.replace('\r', '\n');
    if (lines.endsWith('\n')) lines.chop(1);
    box.setPlainText(from_cp1252(lines));
}

RemoteToolboxWindow::RemoteToolboxWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("zelk_remote_module_toolbox");
    setWindowTitle("Remote Module Toolbox");
    setAttribute(Qt::WA_DeleteOnClose);
    static const char* const kCaptions[] = {
        "Remote Dodez Ivuvuza Setup", "View Remote Module Status", "Change Remote Module Address",
        "Calibrate Remote Water Height", "Quit"};
    // Same order as the first four captions; the fifth, "Quit", has no entry and is connected
    // separately. Each name must match a key set in register_remote_openers().
    static const char* const kOpens[] = {"rffsetup", "zelk_remote_status",
                                         "zelk_change_remote_address", "zelk_cal_remote_water"};
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(kCaptions[i], this);
        buttons_[size_t(i)] = b;
        layout->addWidget(b);
        // The lambda copies the pointer, not the loop index. It points to a string literal, so it
        // stays valid for clicks long after the constructor has ended.
        if (i < 4)
            connect(b, &QPushButton::clicked, this, [name = kOpens[i]] { openers().run(name); });
    }
    connect(buttons_[4], &QPushButton::clicked, this, &QWidget::close);
}

RemoteStatusWindow::RemoteStatusWindow(QWidget* parent)
    : ModuleWindow("zelk_remote_status", "Remote Module Status", parent) {
    text_ = module_list_box(this);
    refresh_ = new QPushButton("Refresh Remote Module Status", this);
    stop_ = new QPushButton("Stop Scan", this);
    ok_ = new QPushButton("OK", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh_);
    buttons->addWidget(stop_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    connect(refresh_, &QPushButton::clicked, this, &RemoteStatusWindow::look_for_modules);
    // Useful only because the scan lets events through while it runs; at other times stop_scan()
    // does nothing.
    connect(stop_, &QPushButton::clicked, this, [this] { scan_.stop_scan(); });
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
}

void RemoteStatusWindow::look_for_modules() {
    // Starts as true so that the window closes only when the scan itself reports the failed
    // precondition. The close waits until act() has returned, so it is not asked for from inside
    // the action.
    bool reachable = true;
    act([&] {
        reachable = scan_.look_for_modules(
            [this](const QByteArray& list) { show_module_text(*text_, list); });
    });
    if (!reachable) close();
}

RemoteAddressWindow::RemoteAddressWindow(QWidget* parent)
    : ModuleWindow("zelk_change_remote_address", "Remote Module Address", parent) {
    auto* layout = new QVBoxLayout(this);
    current_ = module_number_field("CURRENT Remote Module Address", this, layout);
    new_ = module_number_field("NEW Remote Module Address", this, layout);
    send_ = new QPushButton("Send New Address to Remote Module", this);
    auto* quit = new QPushButton("Quit", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send_);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    connect(send_, &QPushButton::clicked, this,
            [this] { act([this] { change_remote_address(current_->value(), new_->value()); }); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

RemoteToolboxWindow* open_zelk_remote_module_toolbox() {
    return open_single_window(toolbox());
}

RemoteStatusWindow* open_zelk_remote_status() {
    return open_single_window(status_window());
}

RemoteAddressWindow* open_zelk_change_remote_address() {
    return open_single_window(address_window());
}

} // namespace zelk
