/*
 * Reads the system type of the current registry record, writes a new one to the logger and picks
 * the front panel that belongs to it. Reading and writing both go through current_record(), so
 * they agree on when there is no record to work with. A write goes to the logger first and reaches
 * the record only after it succeeded.
 */
#include "setup/system_type.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/openers.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "link/command.h"
#include "link/write_commands.h"
#include "logger_model/config_build.h"
#include "logger_model/config_image.h"

#include <algorithm>
#include <optional>

namespace zelk {

namespace {

struct CurrentRecord {
    dbf::Table& master;
    dbf::Table& submaster;
};
// Empty when the shared tables are absent, when either table isn't open or when master is at its
// end. The result refers to the open tables and copies nothing, so it must not outlive them.
std::optional<CurrentRecord> current_record() {
    Tables* tables = shared_tables();
    dbf::Table* master = tables ? tables->table("master") : nullptr;
    dbf::Table* submaster = tables ? tables->table("submaster") : nullptr;
    if (!master || !submaster || master->eof()) return std::nullopt;
    return CurrentRecord{*master, *submaster};
}

} // namespace

QList<SystemType> system_types() {
    QList<SystemType> types;
    Tables* tables = shared_tables();
    dbf::Table* catalogue = tables ? tables->table("systype") : nullptr;
    if (!catalogue) return types;
    catalogue->scan([&types](const dbf::RecordView& r) {
        types << SystemType{r.value("id").integer(), r.value("name").text().trimmed()};
        return true;
    });
    return types;
}

// With the ids 0, 1, 5, a systype of 5 gives index 2, and an unlisted 9 gives 0.
int system_type_choice(const QList<SystemType>& types, qint64 systype) {
    const auto it = std::find_if(types.begin(), types.end(),
                                 [systype](const SystemType& t) { return t.id == systype; });
    return it == types.end() ? 0 : int(it - types.begin());
}

qint64 current_systype() {
    const std::optional<CurrentRecord> current = current_record();
    return current ? current->master.get("systype").integer() : 0;
}

bool write_sys_type(qint64 id) {
    const std::optional<CurrentRecord> current = current_record();
    if (!current) {
        app().publics.errormessage = "No registry record to take the configuration from";
        message_display(app().publics.errormessage);
        return false;
    }
    RegistryRecord record(current->master, current->submaster);
    QByteArray page = config_page1(record, getversion());
    // The type has a single byte in the page, so an id of 300 goes out as 255 instead of wrapping
    // round to 44.
    page[config_offset::kSystype] = char(std::clamp<qint64>(id, 0, 255));
    bool ok = false;
    {
        // The block limits the hold to the command itself; it ends before the message is shown and
        // the record is written.
        const PortInUse hold;
        ok = command([&page] { return CommandPutconfig2(page); }, "Sending System Type to Logger");
    }
    message_display(app().publics.errormessage);
    // A logger that did not take it keeps its old type, and so does its record.
    if (ok) {
        record.set("systype", dbf::Value(double(id)));
        current->master.flush();
    }
    return ok;
}

// Types other than 1, including the 0 that stands for no record, give an empty name, which
// launch_system_form() takes as nothing to open.
QByteArray system_form_for(qint64 systype) {
    return systype == 1 ? QByteArray("sys001") : QByteArray();
}

void launch_system_form() {
    const QByteArray form = system_form_for(current_systype());
    if (!form.isEmpty()) openers().run(form);
}

} // namespace zelk
