/*
 * Puts a message on the status bar, keeps the wait window in step with the public variables, and
 * logs the message when asked to. The last wait text shown is remembered in the publics, so
 * repeated messages do not redraw an unchanged window.
 */
#include "app/status_message.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/table_access.h"

namespace zelk {

namespace {

bool is_clear(const QByteArray& text) {
    return text.compare("Clear", Qt::CaseInsensitive) == 0;
}

void show_wait_window_as_asked(Publics& p, StatusDisplay& display) {
    // The texts are compared whole: a new wait text that merely begins with the shown one is
    // still a new text.
    if (is_clear(p.waitwindowmesg)) {
        display.clear_wait_window();
        // Remembering "Clear" lets the same wait text be shown again later, as it then differs
        // from the old one.
        p.waitwindowoldmessage = "Clear";
    } else if (p.waitwindowmesg != p.waitwindowoldmessage) {
        // Centres the text on the given column: 10 characters at column 40 start at column 35.
        display.show_wait_window(p.waitwindowmesg, p.waitwindowrow,
                                 p.waitwindowcol - p.waitwindowmesg.size() / 2);
        p.waitwindowoldmessage = p.waitwindowmesg;
    }
}

} // namespace

bool message_display(const QByteArray& text) {
    App& a = app();
    Publics& p = a.publics;
    StatusDisplay& display = a.display();

    const QByteArray status = p.tasklist_op ? "  Task List >>> " + p.tasklistname + "  " + text
                                            : "  " + p.sys_status + "  " + text;
    display.set_status_text(status);
    display.start_message_timer();
    show_wait_window_as_asked(p, display);

    if (p.statuslog) {
        TableAccess& tables = a.tables();
        // The row holds sys_status even while a task list runs, unlike the status bar. If no row
        // can be appended, the message is still displayed.
        if (tables.append_blank("statuslog"))
            tables.replace("statuslog", "message", QVariant(p.sys_status + "  " + text));
    }
    return true;
}

// Restarts the timer and refreshes the wait window, but leaves the status text and the log alone.
void keep_status_message() {
    App& a = app();
    a.display().start_message_timer();
    show_wait_window_as_asked(a.publics, a.display());
}

QByteArray idle_status_text() {
    const Publics& p = app().publics;
    return p.tasklist_op ? "  Task List >>> " + p.tasklistname + "...waiting"
                         : "  " + p.sys_status + "  ";
}

} // namespace zelk
