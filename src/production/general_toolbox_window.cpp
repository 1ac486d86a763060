/*
 * Builds a two-column grid of buttons from one table, where each row holds a caption, the opener
 * it depends on and its action. The constructor also listens to the opener registry, and each
 * change there enables or disables the buttons again. Rows without an opener name stay enabled.
 */
#include "production/general_toolbox_window.h"

#include "app/app.h"
#include "app/openers.h"
#include "production/diagnostic_tools.h"
#include "production/outside_programs.h"
#include "production/send_delay.h"
#include "remote/module_window.h"

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace zelk {

namespace {

QPointer<GeneralToolboxWindow>& open_window() {
    static QPointer<GeneralToolboxWindow> window;
    return window;
}

void run(const char* name) {
    openers().run(name);
}

} // namespace

GeneralToolboxWindow::GeneralToolboxWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("zelk_general_toolbox");
    setWindowTitle("General Toolbox");
    setAttribute(Qt::WA_DeleteOnClose);
    struct Button {
        const char* caption;
        const char* needs;
        std::function<void()> action;
    };
    const Button buttons[] = {
        {"Dodez Ivuvuza Setup", "progff", [] { run("progff"); }},
        {"Setup Remote Modem", "zelk_remote_modem_setup", [] { run("zelk_remote_modem_setup"); }},
        {"Log Time Calcutator", "totaltimecalc", [] { run("totaltimecalc"); }},
        {"Set Computer Clock from Internet", nullptr, [] { set_computer_clock_from_internet(); }},
        {"Set System Type", "write_sys_type", [] { run("write_sys_type"); }},
        {"Read a Reset Logger", "zelk_read_reset_logger",
         [] {
             // The permission check runs at each click, separately from the enabling, which only
             // tells whether the opener is registered.
             if (read_reset_logger_allowed()) run("zelk_read_reset_logger");
         }},
        {"HJ-BE  Calibration", "zelk_cal_hj-be", [] { run("zelk_cal_hj-be"); }},
        {"Computer Speed Check", nullptr, [] { computer_speed_check(); }},
        {"Install Windows XP Driver for Pellamar USB Download Cable", nullptr,
         [] { install_usb_cable_driver(); }},
        {"Quit", nullptr, [this] { close(); }},
    };
    auto* grid = new QGridLayout(this);
    int k = 0;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(b.caption, this);
        // Fills the grid row by row: the sixth button has k = 5 and lands in row 2, column 1,
        // counting from 0.
        grid->addWidget(button, k / 2, k % 2);
        ++k;
        connect(button, &QPushButton::clicked, this, b.action);
        // The table is gone when the constructor returns. The pointers kept here stay valid
        // because the names are string literals, and connect stores its own copy of the action.
        entries_.push_back({button, b.needs});
    }
    listener_ = openers().add_listener([this] { refresh(); });
    refresh();
}

GeneralToolboxWindow::~GeneralToolboxWindow() {
    // The listener captures this window, so it must be removed before the window goes. When the
    // application object no longer exists there is no registry left to ask.
    if (has_app()) openers().remove_listener(listener_);
}

QPushButton* GeneralToolboxWindow::button(const QString& caption) const {
    // Captions must match exactly, including the double space in "HJ-BE  Calibration".
    for (const Entry& e : entries_)
        if (e.button->text() == caption) return e.button;
    return nullptr;
}

void GeneralToolboxWindow::refresh() {
    for (const Entry& e : entries_)
        e.button->setEnabled(!e.needs || openers().has(e.needs));
}

GeneralToolboxWindow* open_zelk_general_toolbox() {
    return open_single_window(open_window());
}

} // namespace zelk
