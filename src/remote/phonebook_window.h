// The phone book's windows, all captioned "Phone Book": the list `phonebook` (modal; "MENU" to
// look after the entries, "MODEM" to pick a number to dial), the editor `phonebookedit` of one
// entry (not modal; what is typed goes into the entry at once) and the picker `phonebook7`
// (modal drop-down list). Over phone_book.h.
#pragma once

#include "remote/phone_entry_widget.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zelk {

class PhonebookList final : public QDialog {
    Q_OBJECT
  public:
    // `mode` "MENU" hides Connect and captions Cancel "OK".
    explicit PhonebookList(const QByteArray& mode, QWidget* parent = nullptr);

    QTableWidget* list() const { return list_; }
    QPushButton* new_button() const { return new_; }
    QPushButton* edit_button() const { return edit_; }
    QPushButton* connect_button() const { return connect_; }
    QPushButton* cancel_button() const { return cancel_; }
    // The record numbers of the rows shown, in name order.
    const std::vector<qint64>& shown() const { return recnos_; }
    // Rebuilds the list from the table (after an edit).
    void fill();

  protected:
    void done(int result) override;

  private:
    void open_editor(qint64 recno);

    QTableWidget* list_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::vector<qint64> recnos_;
    bool connected_ = false;
};

// Shows the list modally and returns ret_phonenumber.
QByteArray run_phonebook(const QByteArray& mode, QWidget* parent = nullptr);

class PhonebookEdit final : public QWidget {
    Q_OBJECT
  public:
    // Edits the entry `recno` (0: none; the boxes are then off).
    explicit PhonebookEdit(qint64 recno, QWidget* parent = nullptr);

    qint64 recno() const { return recno_; }
    QLineEdit* name_box() const;
    QLineEdit* number_box() const;
    QLineEdit* before_box() const;
    QLineEdit* after_box() const;
    QPushButton* preset_v32() const;
    QPushButton* preset_v21() const;
    QPushButton* before_cr() const;
    QPushButton* after_cr() const;
    QPushButton* ok_button() const { return ok_; }
    QPushButton* delete_button() const { return delete_; }

  private:
    qint64 recno_;
    PhoneEntryPanel* entry_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* delete_ = nullptr;
};

// Opens the editor on the table's current entry.
PhonebookEdit* open_phonebookedit(QWidget* parent = nullptr);
class Phonebook7 final : public QDialog {
    Q_OBJECT
  public:
    explicit Phonebook7(QWidget* parent = nullptr);

    QComboBox* choice() const { return choice_; }
    QPushButton* select_button() const { return select_; }
    QPushButton* exit_button() const { return exit_; }
    // The result: the chosen number as stored after Select, else empty.
    QByteArray result_number() const { return result_; }

  private:
    QComboBox* choice_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* exit_ = nullptr;
    std::vector<QByteArray> numbers_;
    QByteArray result_;
};

QByteArray run_phonebook7(QWidget* parent = nullptr);

} // namespace zelk
