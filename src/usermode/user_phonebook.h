// The USER mode's phone book editor `user_phonebook_edit` as logic: one entry of `phonebook`
// current at a time, stepped through in name order. Edits go straight into the entry (the
// shared boxes of remote/phone_entry_widget.h); a deleted entry stays shown until the next
// step, which goes on from where it stood.
#pragma once

#include "remote/phone_book.h"

#include <QByteArray>

namespace zelk {

inline constexpr char kUserPhonebookCaption[] = "Phone Book";

class PhonebookCursor {
  public:
    // On the table's current entry (the row chosen in the connection page's list), else the
    // first one; the table is opened when it is not.
    PhonebookCursor();

    // The entry shown; 0 when the phone book is empty.
    qint64 recno() const { return shown_.recno; }
    // "Previous": the entry before, staying on the first.
    void previous();
    // "Next": the entry after, staying on the last.
    void next();
    // "New": a blank entry after the last one, shown for editing.
    void add();
    // "Delete": asks "Delete Name and Number from phone book"; Yes deletes the entry shown.
    // True when it was deleted.
    bool remove();

  private:
    void go(const PhoneEntry& entry);
    void refresh();

    PhoneEntry shown_;
};

} // namespace zelk
