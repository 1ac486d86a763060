/*
 * Steps through the phone book by comparing entries instead of keeping an index. The list is read
 * afresh for each step and compared with a copy of the entry shown, so additions, renamed entries
 * and deletions are taken into account. go keeps that copy and the table's current record
 * together.
 */
#include "usermode/user_phonebook.h"

#include "app/app.h"
#include "app/dialogs.h"

#include <tuple>
#include <vector>

namespace zelk {

namespace {

// Name order, as phonebook_entries sorts: the stored name, then the record number.
bool before(const PhoneEntry& a, const PhoneEntry& b) {
    // The record number settles equal names: of two entries with the same name, records 3 and 7, 3
    // comes first. Without it next would skip the second.
    return std::tie(a.name, a.recno) < std::tie(b.name, b.recno);
}

} // namespace

PhonebookCursor::PhonebookCursor() {
    const std::vector<PhoneEntry> entries = phonebook_entries();
    const qint64 current = phonebook_current();
    for (const PhoneEntry& e : entries)
        if (e.recno == current) shown_ = e;
    // Reached when no listed entry is the current one; in an empty phone book the record number
    // stays 0.
    if (shown_.recno == 0 && !entries.empty()) go(entries.front());
}

void PhonebookCursor::go(const PhoneEntry& entry) {
    shown_ = entry;
    phonebook_go(entry.recno);
}

// The entry's name as typed since it was shown, for its place in the order.
void PhonebookCursor::refresh() {
    // A deleted entry is no longer found, and the old copy then keeps its place in the order.
    if (const auto now = phonebook_entry(shown_.recno)) shown_ = *now;
}

void PhonebookCursor::previous() {
    refresh();
    const std::vector<PhoneEntry> entries = phonebook_entries();
    if (entries.empty()) return;
    const PhoneEntry* to = &entries.front();
    // The list is sorted, so the last match is the nearest one before. With A, C and D left after
    // B was deleted, this stops at A, while next goes to C.
    for (const PhoneEntry& e : entries)
        if (before(e, shown_)) to = &e;
    go(*to);
}

void PhonebookCursor::next() {
    refresh();
    const std::vector<PhoneEntry> entries = phonebook_entries();
    if (entries.empty()) return;
    for (const PhoneEntry& e : entries)
        if (before(shown_, e)) return go(e);
    go(entries.back());
}

void PhonebookCursor::add() {
    const qint64 recno = phonebook_new();
    if (const auto entry = phonebook_entry(recno)) go(*entry);
}

bool PhonebookCursor::remove() {
    // Read anew so that the question shows the entry as it is now; an entry already deleted ends
    // here without a question.
    const auto entry = phonebook_entry(shown_.recno);
    if (!entry) return false;
    if (app().dialogs().ask(delete_question(*entry), kDeleteTitle, MessageIcon::Question,
                            Buttons::YesNo) != Answer::Yes)
        return false;
    shown_ = *entry;
    return phonebook_delete(entry->recno);
}

} // namespace zelk
