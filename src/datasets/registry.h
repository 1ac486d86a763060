// The dataset registry: one `master` / `submaster` record pair per dataset (same record number,
// same `sync` key), plus the dataset's data table in the dbf folder. This file holds the pair
// mechanics the whole store shares: the sync key, the reserved names, proper-case names, the
// data table's columns (newtable) and the alias `active` (setactive).
//
// Every operation here works on the App's shared tables (app/tables.h) and needs `master` and
// `submaster` open; without them it fails with errormessage set.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/field.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

namespace zelk {

class Tables;

namespace dbf {
class Table;
}

// Reserved values of `filename`: records that are not saved datasets.
inline constexpr char kEmptyName[] = "Empty";
inline constexpr char kTempName[] = "Temp";
inline constexpr char kDeleteName[] = "Delete";
inline constexpr char kConnectedLogger[] = "Connected Logger";
inline constexpr char kDisconnectedLogger[] = "Disconnected Logger";

// The shared registry tables, taken by alias.
struct Registry {
    Tables& tables;
    dbf::Table& master;
    dbf::Table& submaster;
    RegistryRecord record() const { return RegistryRecord(master, submaster); }
    // Goes to pair `recno` in both halves.
    bool go(qint64 recno) const;
};

// The registry when master and submaster are open; nothing, with errormessage, otherwise.
std::optional<Registry> registry();

// The pair key: the Julian day number of `now`, ".", and the seconds since midnight rounded to
// a whole number, right-aligned in 5 characters ("2460311.43200", "2460311.  905").
QByteArray sync_key(const QDateTime& now);
// A key for a new pair: that of the App's clock now, or the first later second that neither
// this run gave nor a pair of the registry holds, so that no two pairs share a key whatever the
// clock does (two saves within one second, a clock put back).
QByteArray new_sync_key();

// Whole-name comparison of a registry name: the field's text without trailing blanks equals
// `name` exactly, so "Temperature_1" is never "Temp".
bool is_named(const dbf::Table& master, QByteArrayView name);
// The first visible record of that name (0 for none); the pointer is left where it was.
qint64 find_named(const dbf::Table& master, QByteArrayView name);
// Deletes every visible pair carrying one of the names and packs both tables. The number
// removed, -1 on a failure (errormessage).
qint64 remove_named(Registry& reg, std::initializer_list<const char*> names);
// Appends a pair with one new sync key in both halves; the new pair is current. Its record
// number, or 0 on a failure (errormessage).
qint64 append_pair(Registry& reg);
// Appends the first record of `m` and of `s` (a pair taken from a dataset file) as one pair,
// which becomes current; its record number. 0, with the reason in *why and the registry as it
// was, when either half could not be taken.
qint64 append_pair_from(Registry& reg, dbf::Table& m, dbf::Table& s, QString* why);
// Deletes pair `recno` and packs both tables (a pair added by a step that then failed).
bool drop_pair(Registry& reg, qint64 recno);
// Clears `active` (and `live` when asked) on every record; the pointer is left where it was.
void clear_flags(dbf::Table& master, bool live_too);
// Clears `active` on every record and sets it on `recno`, which becomes current.
bool make_only_active(Registry& reg, qint64 recno);
// The first visible record flagged active (0 for none).
qint64 active_recno(const dbf::Table& master);

// First letter of each blank-separated word upper case, every other letter lower case.
QByteArray proper_case(QByteArrayView text);

// The data table columns of the current record: Sample, DateTime, then one raw column per
// reading (Ch<n>Pnt/Ave/Max/Min, channels 1-15, then 16-30 when hasremote), then the converted
// columns named with "Si". Types and widths from the rows SAMPLE, DATETIME, DATA and SI of the
// template `blankstru` (the shared alias, else the program folder's file); the shipped
// definitions when it cannot be read.
QList<dbf::FieldDef> dataset_fields(const RegistryRecord& record);

// newtable: creates the empty data table `name` + ".dbf" in the dbf folder for the current
// master record, replacing a table of that name (found without regard to letter case, after the
// alias `active` is closed), and rebuilds the channel maps for the record. False, with
// errormessage, when the table cannot be created; a table it replaces stays as it was then.
bool newtable(const QByteArray& name = kConnectedLogger);

// setactive: opens the data table of the first record flagged active under the alias `active`
// ("Connected Logger" for "Disconnected Logger"; `filename` + ".dds" for a derived dataset), or
// closes the alias when there is none, the name is blank or the table cannot be opened (then
// errormessage names it). master is left on the active record; the program folder is current.
void setactive();

// The table setactive opens for a record: the path found (letter case ignored), or empty.
QString record_table_path(const dbf::Table& master);

// The dataset data table `name` + ".dbf" in the dbf folder when a file of that name exists in
// any letter case, else empty.
QString existing_dataset_table(const QString& name);

} // namespace zelk
