/*
 * Keeps the dataset registry in step: its functions find, add, remove and flag pairs of records
 * that share a number and a sync key in master and submaster. They work on the App's shared
 * tables, so the record pointer is shared state: clear_flags puts it back, while append_pair and
 * make_only_active leave their pair current for the next step. newtable builds a data table from
 * the current record, with column types from blankstru, and setactive opens the flagged dataset's
 * table. Reasons for a failure go to the App's errormessage or, in append_pair_from, to the
 * caller's string.
 */
#include "datasets/registry.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/tables.h"
#include "datasets/dataset_files.h"
#include "datasets/dds_table.h"
#include "logger_model/channel_maps.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

QByteArray& errormessage() {
    return app().publics.errormessage;
}

struct Template {
    dbf::FieldType type;
    int length;
    int decimals;
};

// The shipped rows of blankstru, for a run whose template cannot be read.
constexpr Template kSampleDef{dbf::FieldType::Integer, 4, 0};
constexpr Template kDateTimeDef{dbf::FieldType::DateTime, 8, 0};
constexpr Template kDataDef{dbf::FieldType::Integer, 4, 0};
constexpr Template kSiDef{dbf::FieldType::Double, 8, 6};

// Starts out with the shipped definitions, so a row that blankstru lacks, or whose type is not
// usable, keeps its default.
struct Templates {
    Template sample = kSampleDef, datetime = kDateTimeDef, data = kDataDef, si = kSiDef;
};

// Guards the cast from a letter in the template to dbf::FieldType.
bool known_type(char c) {
    return QByteArrayView("CNFDLMGITBY").contains(c);
}

Templates read_templates() {
    Templates t;
    // Declared out here because stru may point to it until the scan is over.
    dbf::Table own;
    dbf::Table* stru = shared_tables() ? shared_tables()->table("blankstru") : nullptr;
    if (!stru) {
        if (!own.open(get_zelk_program_folder_path() + "blankstru.dbf", dbf::OpenMode::ReadOnly))
            return t;
        stru = &own;
    }
    // The shared alias may be in use elsewhere, so its position is noted and put back after the
    // scan.
    const qint64 keep = stru->recno();
    stru->scan([&](const dbf::RecordView& row) {
        const QByteArray name = row.value("FIELD_NAME").text().trimmed().toUpper();
        const QByteArray type = row.value("FIELD_TYPE").text().trimmed().toUpper();
        // Returning true skips just this row and goes on with the scan.
        if (type.size() != 1 || !known_type(type[0])) return true;
        const Template def{dbf::FieldType(type[0]), int(row.value("FIELD_LEN").integer()),
                           int(row.value("FIELD_DEC").integer())};
        if (name == "SAMPLE")
            t.sample = def;
        else if (name == "DATETIME")
            t.datetime = def;
        else if (name == "DATA")
            t.data = def;
        else if (name == "SI")
            t.si = def;
        return true;
    });
    if (stru != &own && keep >= 1 && keep <= stru->reccount()) stru->go(keep);
    return t;
}

dbf::FieldDef field_of(const QByteArray& name, const Template& t) {
    dbf::FieldDef f{name, t.type, t.length, t.decimals};
    // Types of fixed width take their width from the engine.
    switch (t.type) {
    case dbf::FieldType::Date:
    case dbf::FieldType::Logical:
    case dbf::FieldType::Memo:
    case dbf::FieldType::General:
    case dbf::FieldType::Integer:
    case dbf::FieldType::DateTime:
    case dbf::FieldType::Currency:
        f.length = 0;
        f.decimals = 0;
        break;
    // Only the width is dropped. The shipped SI definition of length 8 and 6 decimals becomes
    // length 0 and 6 decimals.
    case dbf::FieldType::Double:
        f.length = 0;
        break;
    default:
        break;
    }
    return f;
}

QByteArray trimmed_name(const dbf::Table& master) {
    return master.get("filename").text().trimmed();
}

} // namespace

bool Registry::go(qint64 recno) const {
    return tables.go_registry(recno);
}

// One table without the other counts as no registry. The result holds references to the shared
// tables, so it must not outlive them.
std::optional<Registry> registry() {
    Tables* t = shared_tables();
    dbf::Table* m = t ? t->table("master") : nullptr;
    dbf::Table* s = t ? t->table("submaster") : nullptr;
    if (!m || !s) {
        errormessage() = "The dataset registry (master, submaster) is not open";
        return std::nullopt;
    }
    return Registry{*t, *m, *s};
}

QByteArray sync_key(const QDateTime& now) {
    const QTime time = now.time();
    // The rounded value is at most 86400, so it fits the five characters.
    const double seconds = time.msecsSinceStartOfDay() / 1000.0;
    return QByteArray::number(now.date().toJulianDay()) + "." +
           QByteArray::number(qint64(std::lround(seconds))).rightJustified(5, ' ');
}

namespace {

constexpr qint64 kDaySeconds = 86400;

// A key as seconds since the start of Julian day 0, and back.
qint64 key_seconds(const QDateTime& now) {
    return now.date().toJulianDay() * kDaySeconds +
           std::lround(now.time().msecsSinceStartOfDay() / 1000.0);
}

QByteArray key_text(qint64 seconds) {
    return QByteArray::number(seconds / kDaySeconds) + "." +
           QByteArray::number(seconds % kDaySeconds).rightJustified(5, ' ');
}

// The last key this run gave, so that keys never repeat while the clock stands or goes back.
struct IssuedKeys {
    qint64 last = 0;
};

// The keys are stored trimmed, so a lookup has to trim as well; the blanks after the point stay
// part of the key.
void collect_keys(QSet<QByteArray>& keys, dbf::Table* t) {
    if (!t) return;
    t->scan([&](const dbf::RecordView& r) {
        keys.insert(r.value("sync").text().trimmed());
        return true;
    });
}

} // namespace

QByteArray new_sync_key() {
    QSet<QByteArray> taken;
    if (Tables* t = shared_tables()) {
        collect_keys(taken, t->table("master"));
        collect_keys(taken, t->table("submaster"));
    }
    IssuedKeys& issued = app().service<IssuedKeys>();
    // The later of the clock and the second after the last key. With a last key at 1000 and the
    // clock at 998 the search starts at 1001; if the registry holds 1001, the key is 1002.
    qint64 seconds = std::max(key_seconds(app().clock().now()), issued.last + 1);
    while (taken.contains(key_text(seconds).trimmed()))
        ++seconds;
    issued.last = seconds;
    return key_text(seconds);
}

bool is_named(const dbf::Table& master, QByteArrayView name) {
    return trimmed_name(master) == name;
}

// Returning false from the callback ends the scan at the first match. 0 can stand for none because
// record numbers start at 1.
qint64 find_named(const dbf::Table& master, QByteArrayView name) {
    qint64 found = 0;
    const_cast<dbf::Table&>(master).scan([&](const dbf::RecordView& r) {
        if (r.value("filename").text().trimmed() == name) {
            found = r.recno();
            return false;
        }
        return true;
    });
    return found;
}

qint64 remove_named(Registry& reg, std::initializer_list<const char*> names) {
    const qint64 removed = reg.tables.remove_registry_if([&](const dbf::Table& m) {
        const QByteArray name = trimmed_name(m);
        for (const char* n : names)
            if (name == n) return true;
        return false;
    });
    // Only a negative count is a failure; 0 means that no pair had one of the names.
    if (removed < 0) errormessage() = to_cp1252(reg.tables.error());
    return removed;
}

qint64 append_pair(Registry& reg) {
    if (!reg.tables.append_registry()) {
        errormessage() = to_cp1252(reg.tables.error());
        return 0;
    }
    // Made once for both halves, as a second call would give another key. new_sync_key scans these
    // same tables, and the two writes go to the current record, so they count on the scan leaving
    // the new pair current.
    const QByteArray key = new_sync_key();
    reg.master.replace("sync", dbf::Value(key));
    reg.submaster.replace("sync", dbf::Value(key));
    return reg.master.recno();
}

qint64 append_pair_from(Registry& reg, dbf::Table& m, dbf::Table& s, QString* why) {
    const qint64 before = reg.master.reccount();
    const auto first_only = [](const dbf::RecordView& r) { return r.recno() == 1; };
    // The record counts are tested too: a source table without a first record adds nothing, and
    // that must count as a failure. The submaster half is not tried when the master half fails.
    const bool appended =
        reg.master.append_from(m, first_only) && reg.submaster.append_from(s, first_only) &&
        reg.master.reccount() == before + 1 && reg.submaster.reccount() == before + 1;
    if (!appended) {
        *why = reg.master.error() + reg.submaster.error();
        // Either half that did arrive goes again, so the pairs stay aligned.
        for (dbf::Table* t : {&reg.master, &reg.submaster})
            if (t->reccount() > before && t->go(before + 1)) t->delete_record();
        // Deleting only marks a DBF record; packing takes it out. If both tables had 7 records and
        // only master gained an 8th, that one is marked and packed away, and both end at 7 again.
        reg.tables.pack_registry();
        return 0;
    }
    reg.go(before + 1);
    return before + 1;
}

// Packing renumbers what follows: once pair 3 is dropped, the former pair 4 is number 3. Record
// numbers noted earlier must be looked up again.
bool drop_pair(Registry& reg, qint64 recno) {
    if (!reg.tables.delete_registry(recno) || !reg.tables.pack_registry()) {
        errormessage() = to_cp1252(reg.tables.error());
        return false;
    }
    return true;
}

void clear_flags(dbf::Table& master, bool live_too) {
    const qint64 keep = master.recno();
    for (qint64 n = 1; n <= master.reccount(); ++n) {
        if (!master.go(n)) continue;
        // Written only where the flag is set, so the other records are not touched.
        if (master.get("active").logical()) master.replace("active", dbf::Value(false));
        if (live_too && master.get("live").logical()) master.replace("live", dbf::Value(false));
    }
    // The old position may lie outside the records, as in an empty table or past the end; then
    // there is nothing to go back to.
    if (keep >= 1 && keep <= master.reccount()) master.go(keep);
}

// The old flags go first, so active_recno cannot stop at an earlier one. When recno cannot be
// reached the result is false and no record is active, because the flags are cleared by then.
bool make_only_active(Registry& reg, qint64 recno) {
    clear_flags(reg.master, false);
    if (!reg.go(recno)) return false;
    return reg.master.replace("active", dbf::Value(true));
}

qint64 active_recno(const dbf::Table& master) {
    qint64 found = 0;
    const_cast<dbf::Table&>(master).scan([&](const dbf::RecordView& r) {
        if (r.value("active").logical()) {
            found = r.recno();
            return false;
        }
        return true;
    });
    return found;
}

// Only a blank starts a new word: "my-LOG file" becomes "My-log File". A digit uses up the start
// of its word, so "2ND" becomes "2nd".
QByteArray proper_case(QByteArrayView text) {
    QByteArray out(text.data(), text.size());
    bool word_start = true;
    for (char& c : out) {
        if (c == ' ') {
            word_start = true;
            // Skips the end of the loop, which would clear word_start again.
            continue;
        }
        const uchar u = uchar(c);
        // ASCII letters only: other cp1252 bytes keep their case.
        if (word_start && u >= 'a' && u <= 'z')
            c = char(u - 32);
        else if (!word_start && u >= 'A' && u <= 'Z')
            c = char(u + 32);
        word_start = false;
    }
    return out;
}

QList<dbf::FieldDef> dataset_fields(const RegistryRecord& record) {
    const Templates t = read_templates();
    QList<dbf::FieldDef> fields{field_of("Sample", t.sample), field_of("DateTime", t.datetime)};
    // Gathered apart and joined at the end, so the raw columns come before the converted ones: two
    // point readings give Sample, DateTime, Ch1Pnt, Ch2Pnt, Si1Pnt, Si2Pnt.
    QList<dbf::FieldDef> converted;
    for (const ReadingColumn& c : reading_columns(record)) {
        const QByteArray tail = QByteArray::number(c.channel) + reading_suffix(c.reading);
        fields << field_of("Ch" + tail, t.data);
        converted << field_of("Si" + tail, t.si);
    }
    return fields + converted;
}

QString existing_dataset_table(const QString& name) {
    return find_file_nocase(get_zelk_dbf_folder_path(), name + ".dbf");
}

bool newtable(const QByteArray& name) {
    auto reg = registry();
    if (!reg) return false;
    RegistryRecord record = reg->record();
    const QList<dbf::FieldDef> fields = dataset_fields(record);
    const QString file = safe_file_name(from_cp1252(name)) + ".dbf";
    const QString folder = get_zelk_dbf_folder_path();
    const QString existing = find_file_nocase(folder, file);
    // The alias may hold this very file open, so it is closed before the file is replaced.
    if (!existing.isEmpty()) reg->tables.close("active");
    // The engine writes the new table beside the old one and renames it into place.
    dbf::Table table;
    // An existing table is replaced under the path found, so its spelling stays and no second file
    // differing only in letter case appears. A failed close counts as a failure too.
    const bool made = table.create(existing.isEmpty() ? folder + file : existing, fields,
                                   dbf::TableForm::VisualFoxPro) &&
                      table.close();
    if (!made) errormessage() = to_cp1252(table.error());
    // Runs whether or not the table was made, as does the return to the program folder.
    if (dbf::Table* probes = reg->tables.table("probes")) makeoutchmap(record, *probes);
    set_folder_exe();
    return made;
}

QString record_table_path(const dbf::Table& master) {
    QByteArray name = trimmed_name(master);
    if (name.isEmpty()) return {};
    // Both names lead to the one table that newtable creates by default.
    if (name == kDisconnectedLogger) name = kConnectedLogger;
    if (master.get("is_dds").logical()) return dds_table_path(name);
    // newtable puts the name through the same two conversions; a change to one side alone would
    // make its tables impossible to find.
    return existing_dataset_table(safe_file_name(from_cp1252(name)));
}

void setactive() {
    auto reg = registry();
    if (!reg) return;
    Tables& t = reg->tables;
    t.select("master");
    t.set_relation("master", "submaster");
    const qint64 active = active_recno(reg->master);
    // Closed before the new table is looked for, so that an early end leaves no alias rather than
    // the previous dataset's table.
    t.close("active");
    if (active > 0) {
        reg->go(active);
        const QByteArray name = trimmed_name(reg->master);
        // The placeholder of an empty registry has no table.
        if (!name.isEmpty() && name != kEmptyName) {
            const QString path = record_table_path(reg->master);
            if (path.isEmpty())
                errormessage() = "The data table of " + name + " was not found in " +
                                 to_cp1252(get_zelk_dbf_folder_path());
            else if (!t.open("active", path))
                errormessage() = to_cp1252(t.error());
        }
    }
    // Selected again after the open, so that master is the selected table whichever branch ran.
    t.select("master");
    set_folder_exe();
}

} // namespace zelk
