/*
 * Reads, edits and searches the phone book through one shared table, opened on first need. The
 * table's record pointer doubles as the current entry, so functions that scan put it back, while
 * those that add, change or delete an entry leave it on that record. Writes are flushed at once
 * and then announced to the registered listeners. The listeners and the last chosen number live in
 * services of the App, so both need a running App.
 */
#include "remote/phone_book.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "platform/dbf/table.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

namespace zelk {

namespace {

// The result reads "Cancel" until a window stores another one.
struct PhoneBookState {
    QByteArray ret_phonenumber = kPhoneCancel;
};

const char* field_name(PhoneField field) {
    switch (field) {
    case PhoneField::Name:
        return "name";
    case PhoneField::Number:
        return "number";
    case PhoneField::BeforeAtdt:
        return "b4_atdt";
    default:
        return "aft_discon";
    }
}

int field_width(PhoneField field) {
    switch (field) {
    case PhoneField::Name:
        return kPhoneNameWidth;
    case PhoneField::Number:
        return kPhoneNumberWidth;
    default:
        return kPhoneCommandWidth;
    }
}

PhoneEntry read_entry(const dbf::RecordView& r) {
    return {r.recno(), r.value("name").text(), r.value("number").text(), r.value("b4_atdt").text(),
            r.value("aft_discon").text()};
}

bool create_phonebook(const QString& path) {
    dbf::Table t;
    const bool made = t.create(path,
                               {dbf::character_field("name", kPhoneNameWidth),
                                dbf::character_field("number", kPhoneNumberWidth),
                                dbf::character_field("b4_atdt", kPhoneCommandWidth),
                                dbf::character_field("aft_discon", kPhoneCommandWidth)},
                               dbf::TableForm::FoxPro2);
    return made && t.close();
}

// A passed check leaves the table's pointer on the record, and the callers rely on this: the
// replace or delete that follows works on the current record. Numbers below 1 or past the record
// count are refused before the pointer moves.
bool usable(qint64 recno, dbf::Table* t) {
    return t && recno >= 1 && recno <= t->reccount() && t->go(recno) && !t->deleted();
}

// The lists shown of the phone book, told of every change (one set per App).
struct PhonebookListeners {
    std::map<int, std::function<void()>> all;
    int next = 1;
};

PhonebookListeners& listeners() {
    return app().service<PhonebookListeners>();
}

// Works through a copy of the list, so a listener may add or remove others without upsetting the
// loop; the lookup before each call skips those removed meanwhile.
void tell_listeners() {
    // A listener may go while it is told (a window closing).
    const std::map<int, std::function<void()>> now = listeners().all;
    for (const auto& [id, listener] : now)
        if (listeners().all.count(id)) listener();
}

} // namespace

dbf::Table* phonebook_table() {
    Tables* tables = shared_tables();
    if (!tables) return nullptr;
    if (dbf::Table* open = tables->table("phonebook")) return open;
    const QString path = app().publics.folder_system + "phonebook.dbf";
    if (!QFileInfo::exists(path) && !create_phonebook(path)) return nullptr;
    return tables->open("phonebook", path) ? tables->table("phonebook") : nullptr;
}

std::vector<PhoneEntry> phonebook_entries() {
    std::vector<PhoneEntry> out;
    dbf::Table* t = phonebook_table();
    if (!t) return out;
    const qint64 at = t->recno();
    t->scan([&](const dbf::RecordView& r) {
        out.push_back(read_entry(r));
        return true;
    });
    // The scan moved the shared pointer, which other code reads as the current entry. A position
    // outside the records, such as the end of file, cannot be gone back to and is not restored.
    if (at >= 1 && at <= t->reccount()) t->go(at);
    // The stable sort keeps entries of equal name in the order the scan delivered them.
    std::stable_sort(out.begin(), out.end(),
                     [](const PhoneEntry& a, const PhoneEntry& b) { return a.name < b.name; });
    return out;
}

// Searches the list instead of going to the record, so that looking up an entry does not change
// which one is current.
std::optional<PhoneEntry> phonebook_entry(qint64 recno) {
    for (const PhoneEntry& e : phonebook_entries())
        if (e.recno == recno) return e;
    return std::nullopt;
}

qint64 phonebook_new() {
    dbf::Table* t = phonebook_table();
    if (!t || !t->append_blank() || !t->flush()) return 0;
    // The number is taken before the listeners run, since one of them may move the pointer.
    const qint64 recno = t->recno();
    tell_listeners();
    return recno;
}

bool phonebook_set(qint64 recno, PhoneField field, const QByteArray& text) {
    dbf::Table* t = phonebook_table();
    if (!usable(recno, t)) return false;
    // The cut counts bytes: a number of 23 bytes keeps its first 20. Listeners are told even after
    // a failed write.
    const bool stored =
        t->replace(field_name(field), dbf::Value(text.left(field_width(field)))) && t->flush();
    tell_listeners();
    return stored;
}

bool phonebook_delete(qint64 recno) {
    dbf::Table* t = phonebook_table();
    if (!usable(recno, t)) return false;
    const bool deleted = t->delete_record() && t->flush();
    tell_listeners();
    return deleted;
}

int phonebook_add_listener(std::function<void()> listener) {
    PhonebookListeners& l = listeners();
    l.all[l.next] = std::move(listener);
    return l.next++;
}

void phonebook_remove_listener(int id) {
    // A window may outlive the App when the program ends; the listener list then no longer exists
    // and must not be asked for.
    if (has_app()) listeners().all.erase(id);
}

qint64 phonebook_current() {
    dbf::Table* t = phonebook_table();
    return usable(t ? t->recno() : 0, t) ? t->recno() : 0;
}

void phonebook_go(qint64 recno) {
    if (dbf::Table* t = phonebook_table(); usable(recno, t)) t->go(recno);
}

QByteArray trim_blanks(const QByteArray& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return text.mid(b, e - b);
}

// Carriage returns are not blanks here, so "ATZ " becomes "ATZ" with one return, and a second pass
// adds another.
QByteArray with_carriage_return(const QByteArray& text) {
    return trim_blanks(text) + "\r";
}

QByteArray delete_question(const PhoneEntry& entry) {
    return "Do you wish to delete \r\r" + trim_blanks(entry.name) + " " +
           trim_blanks(entry.number) + "\r\rYes to Delete";
}

std::optional<PhoneEntry> dial_entry(const QByteArray& dialled) {
    dbf::Table* t = phonebook_table();
    if (!t) return std::nullopt;
    const QByteArray wanted = trim_blanks(dialled);
    const bool whole = app().publics.this_is_a_revo_op;
    std::optional<PhoneEntry> found;
    const qint64 at = t->recno();
    t->scan([&](const dbf::RecordView& r) {
        const QByteArray number = r.value("number").text(); // trailing blanks dropped
        // Outside a task run "555" finds "5551234", and a blank text fits the first record
        // scanned; in a task run the number must be exactly "555".
        if (whole ? number == wanted : number.startsWith(wanted)) {
            found = read_entry(r);
            return false;
        }
        return true;
    });
    if (at >= 1 && at <= t->reccount()) t->go(at);
    return found;
}

QByteArray& ret_phonenumber() {
    return app().service<PhoneBookState>().ret_phonenumber;
}

// A number of 7 bytes gets 13 blanks behind it, and a longer one than the field would be cut to
// 20.
QByteArray stored_number(const PhoneEntry& entry) {
    return entry.number.leftJustified(kPhoneNumberWidth, ' ', true);
}

} // namespace zelk
