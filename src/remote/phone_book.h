// The phone book `phonebook` (system folder): modem numbers with a name and two optional modem
// command lines. The table carries no index, so every list here is sorted by name (the bytes
// of the stored name, then record number: a blank entry comes first). Entries are deleted by
// marking; deleted ones are hidden everywhere. The command texts may end in carriage returns.
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
}

inline constexpr int kPhoneNameWidth = 60;
inline constexpr int kPhoneNumberWidth = 20;
inline constexpr int kPhoneCommandWidth = 30;

struct PhoneEntry {
    qint64 recno = 0;
    QByteArray name, number, b4_atdt, aft_discon; // as stored, trailing blanks dropped
};

enum class PhoneField { Name, Number, BeforeAtdt, AfterDisconnect };

// The shared table, opened from the system folder when it is not open, and created empty
// there (with its four fields) when there is none. nullptr when it cannot be.
dbf::Table* phonebook_table();

// Every entry, in name order.
std::vector<PhoneEntry> phonebook_entries();
std::optional<PhoneEntry> phonebook_entry(qint64 recno);
// New: a blank entry appended and made current; its record number (0 on failure).
qint64 phonebook_new();
// Stores `text` (cut to the field's width) in the entry; false when there is no such entry.
bool phonebook_set(qint64 recno, PhoneField field, const QByteArray& text);
// Marks the entry deleted.
bool phonebook_delete(qint64 recno);
// Told after every new entry, edit and deletion, so that lists of the phone book follow at
// once. Returns an id for the removal.
int phonebook_add_listener(std::function<void()> listener);
void phonebook_remove_listener(int id);
// The entry the table's pointer is on (0 when none).
qint64 phonebook_current();
void phonebook_go(qint64 recno);

// The text without blanks around it (carriage returns stay).
QByteArray trim_blanks(const QByteArray& text);
// The "+<CR>" preset: the text without surrounding blanks and a carriage return after it.
QByteArray with_carriage_return(const QByteArray& text);
inline constexpr char kPresetV32[] = "AT+ms=V32b,0\r";
inline constexpr char kPresetV21[] = "AT+ms=10,0\r";

// The editor's Delete question.
inline constexpr char kDeleteTitle[] = "Delete Name and Number from phone book";
QByteArray delete_question(const PhoneEntry& entry);

// The dial's entry for `dialled` (its number without surrounding blanks): the first entry in
// record order whose number begins with it, or during a task run (texts compared whole) whose
// number equals it.
std::optional<PhoneEntry> dial_entry(const QByteArray& dialled);

// The list window's result, ret_phonenumber: the chosen number without surrounding blanks, or
// "Cancel".
QByteArray& ret_phonenumber();
inline constexpr char kPhoneCancel[] = "Cancel";

// The picker's result: the number as stored, blank-padded to the field's width.
QByteArray stored_number(const PhoneEntry& entry);

} // namespace zelk
