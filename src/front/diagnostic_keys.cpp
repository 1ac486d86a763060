/*
 * Holds the table of the technicians' hot keys and runs the action behind each one. A key either
 * works here, showing a box or a status message, or hands over to a registered opener under the
 * entry name in the table. The listings read the shared tables and the application state and
 * change neither; adding to the factory defaults is the one action here that works on table
 * records.
 */
#include "front/diagnostic_keys.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "front/main_window_logic.h"
#include "link/serial_port_transport.h"
#include "logger_model/config_checks.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QDir>

#include <array>

namespace zelk {

namespace {

using K = DiagnosticKey;

// The rows must stand in the order of the enum, because run_diagnostic_key uses the key's value as
// the index: Get33 has the value 3, and row 3 holds "get33". A key added to the enum needs its row
// at the same place and a larger array size.
constexpr std::array<DiagnosticKeyInfo, 11> kKeys = {{
    {K::Trace, "Ctrl+Z", nullptr},
    {K::NewFreset, "Alt+F", nullptr},
    {K::Get75, "Alt+Z", "get75"},
    {K::Get33, "Alt+X", "get33"},
    {K::CalcHumidity, "Alt+C", "calchumidity"},
    {K::VnSensor, "Alt+V", "vnsensor"},
    {K::TaskTimer, "Alt+Y", nullptr},
    {K::BaudUp, "Alt+U", nullptr},
    {K::BaudDown, "Alt+D", nullptr},
    {K::WorkAreas, "Alt+W", nullptr},
    {K::Status, "Alt+S", nullptr},
}};

void box(const QByteArray& text, const QByteArray& title = {}) {
    app().display().message_box(text, title, MessageIcon::None);
}

void add_to_factory_defaults() {
    Tables* t = shared_tables();
    dbf::Table* master = t ? t->table("master") : nullptr;
    dbf::Table* submaster = t ? t->table("submaster") : nullptr;
    dbf::Table* freset = t ? t->table("freset") : nullptr;
    dbf::Table* subfreset = t ? t->table("subfreset") : nullptr;
    // All four tables are needed, so a single missing one ends the action before any record is
    // touched.
    if (!master || !submaster || !freset || !subfreset) {
        message_display("The factory-default tables are not open");
        return;
    }
    // The master table's record number is kept, so that the user's place can be restored whatever
    // new_freset does to it. Follow runs only when the move back succeeded.
    const qint64 keep = master->recno();
    const bool ok = new_freset(*master, *submaster, *freset, *subfreset);
    if (master->go(keep)) t->follow("master");
    message_display(ok ? QByteArray("Connected Logger added to the Factory Defaults")
                       : app().publics.errormessage);
}

} // namespace

std::span<const DiagnosticKeyInfo> diagnostic_keys() {
    return kKeys;
}

QByteArray show_workarea_text() {
    QByteArray text;
    if (Tables* t = shared_tables()) {
        // The number is the alias's place in the list, counted from 1, so a first alias "master"
        // reads "1  MASTER".
        int area = 0;
        for (const QByteArray& alias : t->aliases()) {
            ++area;
            text += QByteArray::number(area) + "  " + alias.toUpper() + "\r";
        }
    }
    return text;
}

QByteArray status_listing_text() {
    App& a = app();
    QByteArray text = "Open tables:\r";
    if (Tables* t = shared_tables()) {
        for (const QByteArray& alias : t->aliases()) {
            const dbf::Table* table = t->table(alias);
            // An alias whose table is not found still gets its line, with 0 records, at 0, and no
            // path.
            text += "  " + alias.toUpper() + "  records " +
                    QByteArray::number(table ? table->reccount() : 0) + ", at " +
                    QByteArray::number(table ? table->recno() : 0) + "  " +
                    to_cp1252(table ? table->path() : QString()) + "\r";
        }
        text += "Selected: " + t->selected().toUpper() + "\r";
    }
    const Environment& env = a.environment;
    text += "Current folder: " + to_cp1252(QDir::currentPath()) + "\r";
    text += "Date format: " + to_cp1252(env.date_time.date_pattern()) +
            "  Time format: " + to_cp1252(env.date_time.time_pattern()) + "\r";
    text += QByteArray("Deleted records: ") + (env.deleted_hidden ? "hidden" : "shown") + "\r";
    text += "Link: " + a.publics.sys_status + "\r";
    return text;
}

// The front table's name matters only to the four keys that run an opener; the others ignore it.
void run_diagnostic_key(DiagnosticKey key, const QByteArray& front_table) {
    switch (key) {
    case K::Trace:
        message_display("There is no single-step trace in this program");
        break;
    case K::NewFreset:
        add_to_factory_defaults();
        break;
    case K::Get75:
    case K::Get33:
    case K::CalcHumidity:
    case K::VnSensor: {
        // The four keys that reach this line all have an entry name in the table. A key with
        // nullptr there must not be added to these cases, since the name goes on to the lookup and
        // into the message.
        const char* entry = kKeys[size_t(key)].entry;
        // An entry is asked for first, so a key whose opener is not registered says so in the
        // status message instead of running it.
        if (!openers().has(entry))
            message_display(QByteArray(entry) + " is not available");
        else
            openers().run(entry, {front_table});
        break;
    }
    case K::TaskTimer:
        box(task_wizard_timer_on() ? "On" : "Off");
        break;
    case K::BaudUp:
        baudup();
        break;
    case K::BaudDown:
        bauddown();
        break;
    case K::WorkAreas:
        box(show_workarea_text(), "Work Areas");
        break;
    case K::Status:
        box(status_listing_text(), "Status");
        break;
    }
}

} // namespace zelk
