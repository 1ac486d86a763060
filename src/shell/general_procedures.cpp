/*
 * Brackets a report preview with status bar and timer changes, and ends a modem call by closing
 * and reopening the main window's serial port. Everything is reached through app() at each call,
 * so no state is kept here.
 */
#include "shell/general_procedures.h"

#include "platform/wait.h"
#include "shell/app.h"
#include "shell/serial_port_control.h"
#include "shell/status_display.h"
#include "shell/table_access.h"

namespace zelk {

void enabletimers() {
    StatusDisplay& display = app().display();
    display.start_message_timer();
    display.start_timer1();
}

void disabletimers() {}

void beforepreview() {
    disabletimers();
    app().display().set_status_bar_visible(false);
}

void afterpreview() {
    enabletimers();
    StatusDisplay& display = app().display();
    display.set_status_bar_visible(true);
    display.set_status_text("  " + app().publics.sys_status + "  ");
    pause(app().clock(), 100);
    // The status may have changed while events ran; show the link status as it is now.
    app().display().set_status_text("  " + app().publics.sys_status + "  ");
}

void modemdisconnect() {
    SerialPortControl* port = app().serial_port;
    if (!port || !port->is_open()) return;
    port->close();
    SerialPortSettings settings;
    const QVariant commport = app().tables().field("options", "commport");
    // Without a valid options.commport the port keeps the default of SerialPortSettings, as the
    // other settings do in either case.
    if (commport.isValid()) settings.port = commport.toLongLong();
    port->configure(settings);
    port->open();
}

} // namespace zelk
