/*
 * Ends a run by closing the USB window, ending a running task, closing the tables and writing
 * their backup copies, in that order, before the event loop is told to stop.
 */
#include "app/shutdown.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/last_copies.h"
#include "app/publics.h"
#include "app/tables.h"
#include "platform/cp1252.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

namespace zelk {

namespace {

// An installed hook replaces the Qt quit rather than adding to it.
void end_program() {
    if (app().hooks.end_program)
        app().hooks.end_program();
    else
        QCoreApplication::quit();
}

} // namespace

void zelk_shutdown() {
    App& a = app();
    Publics& p = a.publics;
    // Its close handler drops the connection and makes the serial transport current.
    if (QObject* usb = p.zelk_usb_control.data())
        QMetaObject::invokeMethod(usb, "close", Qt::DirectConnection);
    if (p.shutdownflag) {
        end_program();
        return;
    }
    // Set before the hook and the dialog below, so that a call arriving while either runs takes
    // the short way out above.
    p.shutdownflag = true;
    if (a.hooks.end_task_run) a.hooks.end_task_run();

    Tables* tables = shared_tables();
    // The tables are closed before the copies are written from them, so that no table of the run
    // is still open.
    if (tables) tables->close_all();
    QStringList failures;
    for (const char* name : kLastCopyTables) {
        QString why;
        if (!write_last_copy(name, &why)) failures << why;
    }
    if (tables) tables->close_all();
    if (!failures.isEmpty())
        a.dialogs().ask(to_cp1252(QStringLiteral("These backup copies could not be written; the "
                                                 "copies of the previous exit are kept:\n\n") +
                                  failures.join("\n")),
                        "Zelk7", MessageIcon::Warning, Buttons::Ok);
    end_program();
}

} // namespace zelk
