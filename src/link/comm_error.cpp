#include "link/comm_error.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/comm_port.h"
#include "link/link_context.h"

namespace zelk {

void zelk_comm_error(const QByteArray& message, int type) {
    App& a = app();
    Publics& p = a.publics;
    if (p.this_is_a_revo_op && a.tables().field("options", "releasecom").toBool()) {
        p.commok = false;
        return;
    }
    if (auto& beep = link_context().hooks.beep) beep();

    bool in_use = false;
    if (message.contains("Invalid port number")) {
        p.commmessage = type == 1 ? "The Selected Comm Port is not available on this Computer"
                                  : "Not Available";
    } else if (message.contains("Port already open")) {
        in_use = true;
        p.commmessage =
            type == 1 ? "The Selected Comm Port is already in use by another Application or Device"
                      : "Already In Use";
    } else if (message.contains("OLE IDispatch")) {
        p.commmessage = type == 1 ? "Microsoft Communication Object Error" : "Error";
    } else {
        p.commmessage = type == 1 ? "Unknown Comm Error " + message : QByteArray("Error");
    }

    if (type == 1) {
        message_display(p.commmessage);
        if (in_use) {
            // The saved port is named, also when another one was being opened.
            const qint64 saved = a.tables().field("options", "commport").toLongLong();
            a.display().message_box("The Comm Port selected for Zizizez is already\r\n"
                                    "being used by another Application or Device.\r\n\r\n"
                                    "If you want Zizizez to use RS232 Comm Port " +
                                        QByteArray::number(saved) +
                                        "\r\nplease close the application that is using it.",
                                    "Port can not be opened", MessageIcon::Warning);
        }
    }
    p.commok = false;
}

bool open_comm_port(CommPort& port, int type) {
    Publics& p = app().publics;
    p.commok = true;
    p.commmessage.clear();
    if (!port.open()) zelk_comm_error(port.error_text(), type);
    return p.commok;
}

} // namespace zelk
