/*
 * Turns each edit of the options window into a stored value at once. Fields of the options record
 * go through set_option, which replaces and then flushes; units and limits are edited directly in
 * the shared units and quanity tables. Those tables have one current record that other code sees
 * too, so the listing functions put it back, while the functions that select or edit leave it on
 * the record concerned. Some setters also update the running program, so that it agrees with the
 * record.
 */
#include "app/options_model.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <algorithm>

namespace zelk {

namespace {

constexpr qsizetype kNameTextWidth = 20;

// Null when there are no shared tables, so callers check before use.
dbf::Table* table(const char* alias) {
    Tables* tables = shared_tables();
    return tables ? tables->table(alias) : nullptr;
}

// The record goes to disk at once, so a change survives whatever happens next.
void write_through(const char* alias) {
    if (dbf::Table* t = table(alias)) t->flush();
}

QByteArray trimmed_text(const dbf::Value& value) {
    return value.text().trimmed();
}

} // namespace

QVariant option_value(const char* field) {
    return app().tables().field("options", field);
}

bool set_option(const char* field, const QVariant& value) {
    // The flush follows only a successful replace; a refused one has nothing to write.
    if (!app().tables().replace("options", field, value)) return false;
    write_through("options");
    return true;
}

void set_dateformat(int code) {
    set_option("dateformat", code);
    // Applied whether or not the record could be stored, so the choice holds for the running
    // program even without an open options table.
    app().environment.date_time.apply_codes(code, 0);
}

void set_timeformat(int code) {
    set_option("timeformat", code);
    app().environment.date_time.apply_codes(0, code);
}

QByteArray current_date_time_line() {
    App& a = app();
    return "Current Date Time Format: " +
           to_cp1252(a.environment.date_time.datetime_text(a.clock().now()));
}

NameParts stored_name_parts() {
    NameParts parts;
    parts.text = option_value("nametxt").toByteArray().trimmed();
    parts.type = option_value("nametype").toBool();
    parts.sn = option_value("namesn").toBool();
    parts.trip = option_value("nametrip").toBool();
    parts.date = option_value("namedate").toBool();
    parts.id = option_value("nameid").toBool();
    return parts;
}

QByteArray defaultfilename(const NameParts& parts) {
    // Cleared first, so the stored flags are exactly the ticked ones.
    for (const char* field : {"nametype", "namesn", "nametrip", "namedate", "nameid"})
        set_option(field, false);
    // Trimmed before the cut, so leading blanks do not use up the 20 characters. The stored text
    // and the example both use this shortened form.
    const QByteArray text = parts.text.trimmed().left(kNameTextWidth);
    set_option("nametxt", text);
    QByteArray example = text;
    if (!example.isEmpty()) example += "_";
    // The order here is the order in the file name. The text "Site A" with sn and date ticked
    // gives "Site A_Sn9903123_Date_03_06_99_1.log"; no text and no ticks give just "1.log".
    const std::pair<bool, std::pair<const char*, const char*>> pieces[] = {
        {parts.type, {"nametype", "WS_"}},
        {parts.sn, {"namesn", "Sn9903123_"}},
        {parts.trip, {"nametrip", "Trip12_"}},
        {parts.date, {"namedate", "Date_03_06_99_"}},
        {parts.id, {"nameid", "North end of Mt Orvane Bridge_"}},
    };
    for (const auto& [ticked, piece] : pieces) {
        if (!ticked) continue;
        set_option(piece.first, true);
        example += piece.second;
    }
    return example + "1.log";
}

QByteArrayList quantity_names() {
    QByteArrayList names;
    if (dbf::Table* q = table("quanity")) {
        q->scan([&](const dbf::RecordView& r) {
            names << trimmed_text(r.value("name"));
            return true;
        });
    }
    // Sorted by byte value: capitals come before small letters, and accented cp1252 letters after
    // both.
    std::sort(names.begin(), names.end());
    return names;
}

bool move_quanity(const QByteArray& name) {
    Tables* tables = shared_tables();
    dbf::Table* q = table("quanity");
    if (!tables || !q) return false;
    const QByteArray wanted = name.trimmed();
    // Both sides are trimmed, but letter case counts and the whole name must agree.
    const bool found = q->locate(
        [&](const dbf::RecordView& r) { return trimmed_text(r.value("name")) == wanted; });
    // Called after a miss as well as a hit.
    tables->follow("quanity");
    return found;
}

std::vector<UnitRow> units_of(const QByteArray& quantity) {
    std::vector<UnitRow> rows;
    dbf::Table* u = table("units");
    if (!u) return rows;
    const QByteArray wanted = quantity.trimmed();
    // The walk moves the shared position, so it is noted here and restored at the end. If that
    // record cannot be reached again, the table goes to its top.
    const qint64 keep = u->recno();
    for (u->go_top(); !u->eof(); u->skip()) {
        if (trimmed_text(u->get("qname")) != wanted) continue;
        rows.push_back({u->recno(), trimmed_text(u->get("unitname")), trimmed_text(u->get("unit")),
                        u->get("selected").logical()});
    }
    if (!u->go(keep)) u->go_top();
    return rows;
}

bool select_unit(const QByteArray& quantity, qint64 units_recno) {
    dbf::Table* u = table("units");
    dbf::Table* q = table("quanity");
    if (!u || !q) return false;
    // The quantity's rows are collected before anything is written, so a record number belonging
    // to another quantity is refused with both tables unchanged.
    const std::vector<UnitRow> rows = units_of(quantity);
    const auto chosen = std::find_if(rows.begin(), rows.end(),
                                     [&](const UnitRow& r) { return r.recno == units_recno; });
    if (chosen == rows.end()) return false;
    for (const UnitRow& row : rows) {
        if (!u->go(row.recno)) return false;
        // Every unit of the quantity is written, not just the chosen one. With units at records 4,
        // 5 and 6 and 5 chosen, they become false, true, false, which clears the earlier choice.
        u->replace("selected", dbf::Value(row.recno == units_recno));
    }
    // The loop ends on the quantity's last unit, so the table is moved back to the chosen one.
    u->go(units_recno);
    u->flush();
    if (!move_quanity(quantity)) return false;
    q->replace("curunits", dbf::Value(chosen->unitname));
    q->flush();
    return true;
}

std::vector<LimitRow> limit_rows() {
    std::vector<LimitRow> rows;
    dbf::Table* q = table("quanity");
    if (!q) return rows;
    // The position is kept and restored as in units_of, so listing the limits does not disturb a
    // quantity picked with move_quanity.
    const qint64 keep = q->recno();
    for (q->go_top(); !q->eof(); q->skip())
        rows.push_back({q->recno(), trimmed_text(q->get("name")), trimmed_text(q->get("curunits")),
                        q->get("elimit").logical(), q->get("ulimit").number(),
                        q->get("llimit").number()});
    if (!q->go(keep)) q->go_top();
    return rows;
}

bool set_limit(qint64 quanity_recno, const char* field, const QVariant& value) {
    dbf::Table* q = table("quanity");
    // The table stays on this record afterwards.
    if (!q || !q->go(quanity_recno)) return false;
    const QByteArray name(field);
    bool ok = false;
    // The field name decides the stored type: elimit is logical, the two limits are numbers.
    // Another name writes nothing and gives false.
    if (name == "elimit")
        ok = q->replace(field, dbf::Value(value.toBool()));
    else if (name == "ulimit" || name == "llimit")
        ok = q->replace(field, dbf::Value(value.toDouble()));
    q->flush();
    return ok;
}

int graphline_button(qint64 graphline) {
    switch (graphline) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    default:
        return -1;
    }
}

qint64 graphline_value(int button) {
    // The inverse of graphline_button for buttons 0 to 2. Any other button gives 1, so a stored 3,
    // which maps to -1, would come back as 1.
    return button == 2 ? 4 : button == 1 ? 2 : 1;
}

QByteArray graph_colour_field(int channel) {
    return "graphcol" + QByteArray::number(channel);
}

void set_rtrefresh(int seconds) {
    // Clamped before both uses, so the record and the public value agree: 1500 becomes 1000 and -5
    // becomes 0.
    seconds = std::clamp(seconds, 0, 1000);
    set_option("rtrefresh", seconds);
    app().publics.rtrefresh = seconds;
}

void set_updatetime(int seconds) {
    // Only the record changes here; a timer that uses this interval has to be set separately.
    set_option("updatetime", std::clamp(seconds, 0, 1000));
}

std::vector<std::pair<QByteArray, bool>> program_flag_changes(const QByteArray& field, bool on) {
    std::vector<std::pair<QByteArray, bool>> changes = {{field, on}};
    // Clearing a box affects no other, so both boxes of a pair may be off.
    if (!on) return changes;
    // Each pair is listed in both directions because only the first name is compared. Ticking
    // "tasklist" gives tasklist true, then assistant false.
    static const std::pair<const char*, const char*> excludes[] = {
        {"assistant", "tasklist"},
        {"tasklist", "assistant"},
        {"autoctrl", "autort"},
        {"autort", "autoctrl"},
    };
    for (const auto& [ticked, cleared] : excludes)
        if (field == ticked) changes.push_back({cleared, false});
    return changes;
}

std::vector<std::pair<QByteArray, bool>> set_program_flag(const QByteArray& field, bool on) {
    const auto changes = program_flag_changes(field, on);
    // The ticked field is stored first and the box it excludes after it, each with its own flush.
    for (const auto& [name, value] : changes)
        set_option(name.constData(), value);
    return changes;
}

} // namespace zelk
