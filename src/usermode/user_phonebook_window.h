// The USER mode's phone book editor `user_phonebook_edit` ("Phone Book"), over PhonebookCursor
// (user_phonebook.h) and the shared entry boxes: "Previous", "Next", "New", "Delete" and
// "Exit". It stays open after a deletion.
#pragma once

#include "usermode/user_phonebook.h"

#include <QWidget>

class QPushButton;

namespace zelk {

class PhoneEntryPanel;

class UserPhonebookEdit final : public QWidget {
    Q_OBJECT
  public:
    explicit UserPhonebookEdit(QWidget* parent = nullptr);

    PhonebookCursor& cursor() { return cursor_; }
    PhoneEntryPanel* entry() const { return entry_; }
    QPushButton* previous_button() const { return previous_; }
    QPushButton* next_button() const { return next_; }
    QPushButton* new_button() const { return new_; }
    QPushButton* delete_button() const { return delete_; }
    QPushButton* exit_button() const { return exit_; }

  private:
    void redraw();

    PhonebookCursor cursor_;
    PhoneEntryPanel* entry_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* exit_ = nullptr;
};

// Opens the editor on the phone book's current entry, or brings the open one forward.
UserPhonebookEdit* open_user_phonebook_edit(QWidget* parent = nullptr);

} // namespace zelk
