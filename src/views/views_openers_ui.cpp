/*
 * Registers the openers of the views' windows under their names. The entries for the real-time
 * window and the two alarms bundle functions to open, to tell whether one is open and to close;
 * the real-time entry can also raise its window. Openers that return a window wrap it as a QObject
 * pointer in a QVariant.
 */
#include "views/views_openers_ui.h"

#include "app/openers.h"
#include "views/alarm_popup_window.h"
#include "views/battery_widget.h"
#include "views/realtime_window.h"

#include <QWidget>

namespace zelk {

void register_views_openers(Openers& o) {
    o.set("zelk_realtime",
          Openers::Entry{[](const QVariantList&) {
                             return QVariant::fromValue<QObject*>(open_zelk_realtime());
                         },
                         [] { return find_zelk_realtime() != nullptr; },
                         [] { close_zelk_realtime(); },
                         [] {
                             ZelkRealtime* open = find_zelk_realtime();
                             if (open) open->raise();
                             return open != nullptr;
                         }});
    for (const int output : {1, 2}) {
        o.set(output == 1 ? "alarm1" : "alarm2",
              Openers::Entry{[output](const QVariantList& args) {
                                 // The output comes from the capture, so args[0] is not read; with
                                 // fewer than two arguments the text is empty.
                                 const QByteArray text =
                                     args.size() > 1 ? args[1].toByteArray() : QByteArray();
                                 return QVariant::fromValue<QObject*>(
                                     open_alarm_popup(output, text));
                             },
                             [output] { return !open_alarm_popups(output).isEmpty(); },
                             [output] { close_alarm_popups(output); },
                             {}});
    }
    // A battery indicator placed in another subsystem's window (argument: its parent widget).
    o.set("batstat", [](const QVariantList& args) {
        // A missing argument, or an object that is no widget, gives a null parent.
        auto* parent = qobject_cast<QWidget*>(args.value(0).value<QObject*>());
        return QVariant::fromValue<QObject*>(new Batstat(parent));
    });
}

} // namespace zelk
