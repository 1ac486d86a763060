/*
 * Shows the phone book in three windows: a modal list that can return a number to dial, an editor
 * for one entry, and a small picker. The list and the table's record pointer move together:
 * choosing a row moves the pointer, and Edit, Connect and a refill read the entry back from it.
 * The list leaves its result in ret_phonenumber as it closes, where run_phonebook collects it; the
 * picker keeps its own result and does not touch that one. Editors are separate windows that
 * delete themselves on closing, which is the list's cue to refill.
 */
#include "remote/phonebook_window.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "platform/cp1252.h"
#include "remote/phone_book.h"
#include "remote/phone_entry_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr char kCaption[] = "Phone Book";

} // namespace

// --- The list ----------------------------------------------------------------------------

PhonebookList::PhonebookList(const QByteArray& mode, QWidget* parent) : QDialog(parent) {
    setObjectName("phonebook");
    setWindowTitle(kCaption);
    setModal(true);
    phonebook_table(); // the list expects the table open
    // Clears the choice of an earlier run, so that a caller cannot mistake an old number for a new
    // one.
    ret_phonenumber() = kPhoneCancel;

    list_ = new QTableWidget(0, 2, this);
    list_->setAccessibleName("Phone book entries");
    list_->setHorizontalHeaderLabels({"Name", "Number"});
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setMinimumWidth(420);

    new_ = new QPushButton("New", this);
    edit_ = new QPushButton("Edit", this);
    connect_ = new QPushButton("Connect", this);
    // The comparison ignores case. In menu mode the book is only kept up, not dialled from:
    // Connect is hidden and the remaining button reads "OK", though it still rejects and so yields
    // "Cancel".
    const bool menu = mode.toUpper() == "MENU";
    cancel_ = new QPushButton(menu ? "OK" : "Cancel", this);
    connect_->setVisible(!menu);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {new_, edit_, connect_, cancel_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);

    connect(list_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when no cell is current, and the pointer then stays where it is.
        if (row >= 0 && size_t(row) < recnos_.size()) phonebook_go(recnos_[size_t(row)]);
    });
    connect(new_, &QPushButton::clicked, this, [this] {
        const qint64 recno = phonebook_new();
        // The new record is the current one by now, so the refill selects its row before the
        // editor opens over it.
        fill();
        if (recno > 0) open_editor(recno);
    });
    connect(edit_, &QPushButton::clicked, this, [this] {
        if (const qint64 recno = phonebook_current(); recno > 0) open_editor(recno);
    });
    connect(connect_, &QPushButton::clicked, this, [this] {
        // Set before accept, because accept runs done, which reads it.
        connected_ = true;
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    fill();
}

// Rebuilds the rows and keeps the current entry selected wherever its name now sorts. If that
// entry was deleted, phonebook_current gives 0, no row matches, and the first row is taken
// instead.
void PhonebookList::fill() {
    const qint64 current = phonebook_current();
    const std::vector<PhoneEntry> entries = phonebook_entries();
    recnos_.clear();
    // Changing the rows can change the current cell, and the handler would then move the table's
    // pointer in the middle of the rebuild.
    list_->blockSignals(true);
    list_->setRowCount(int(entries.size()));
    int chosen = entries.empty() ? -1 : 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PhoneEntry& e = entries[i];
        // recnos_ runs parallel to the rows, so row 2 of the list stands for the record number in
        // recnos_[2].
        recnos_.push_back(e.recno);
        list_->setItem(int(i), 0, new QTableWidgetItem(from_cp1252(trim_blanks(e.name))));
        list_->setItem(int(i), 1, new QTableWidgetItem(from_cp1252(trim_blanks(e.number))));
        if (e.recno == current) chosen = int(i);
    }
    list_->blockSignals(false);
    if (chosen >= 0) {
        list_->setCurrentCell(chosen, 0);
        // Set directly as well, since setCurrentCell sends no signal when that cell was already
        // the current one.
        phonebook_go(recnos_[size_t(chosen)]);
    }
}

void PhonebookList::open_editor(qint64 recno) {
    // Makes the edited entry current, so that the refill after the editor closes can find its row
    // again.
    phonebook_go(recno);
    // A child window, so the modal list lets it take input; the list follows its edits.
    auto* editor = new PhonebookEdit(recno, this);
    connect(editor, &QObject::destroyed, this, [this] { fill(); });
    editor->show();
}

// Both accept and reject end here, so the result is set whichever way the dialog is left. Connect
// without a usable entry gives an empty number, which differs from "Cancel". The result is stored
// before the base call, so it is ready when the dialog reports that it has finished.
void PhonebookList::done(int result) {
    QByteArray number = kPhoneCancel;
    if (connected_) {
        const qint64 recno = phonebook_current();
        const auto entry = recno > 0 ? phonebook_entry(recno) : std::nullopt;
        number = entry ? trim_blanks(entry->number) : QByteArray();
    }
    ret_phonenumber() = number;
    QDialog::done(result);
}

// Runs the list until it closes. The return value is a copy, so a later run does not change what
// this caller received.
QByteArray run_phonebook(const QByteArray& mode, QWidget* parent) {
    PhonebookList list(mode, parent);
    list.exec();
    return ret_phonenumber();
}

// --- The editor --------------------------------------------------------------------------

PhonebookEdit::PhonebookEdit(qint64 recno, QWidget* parent)
    : QWidget(parent, Qt::Window), recno_(recno) {
    setObjectName("phonebookedit");
    setWindowTitle(kCaption);
    // Closing destroys the editor, and the list waits for exactly that signal to refill.
    setAttribute(Qt::WA_DeleteOnClose);

    entry_ = new PhoneEntryPanel(this);
    ok_ = new QPushButton("OK", this);
    delete_ = new QPushButton("Delete", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(delete_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(entry_);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
    connect(delete_, &QPushButton::clicked, this, [this] {
        // The entry is read afresh, so the question shows what has been typed so far. The editor
        // closes after either answer, and also when the entry is already gone.
        if (const auto entry = phonebook_entry(recno_)) {
            const Answer a = app().dialogs().ask(delete_question(*entry), kDeleteTitle,
                                                 MessageIcon::Question, Buttons::YesNo);
            if (a == Answer::Yes) phonebook_delete(recno_);
        }
        close();
    });
    // Without an entry the panel is disabled and Delete goes off with it, leaving OK as the way
    // out.
    delete_->setEnabled(entry_->show_entry(recno_));
}

// The boxes and buttons handed out from here on belong to the panel and go when the editor is
// closed and destroyed.
QLineEdit* PhonebookEdit::name_box() const {
    return entry_->name_box();
}
QLineEdit* PhonebookEdit::number_box() const {
    return entry_->number_box();
}
QLineEdit* PhonebookEdit::before_box() const {
    return entry_->before_box();
}
QLineEdit* PhonebookEdit::after_box() const {
    return entry_->after_box();
}
QPushButton* PhonebookEdit::preset_v32() const {
    return entry_->preset_v32();
}
QPushButton* PhonebookEdit::preset_v21() const {
    return entry_->preset_v21();
}
QPushButton* PhonebookEdit::before_cr() const {
    return entry_->before_cr();
}
QPushButton* PhonebookEdit::after_cr() const {
    return entry_->after_cr();
}

// Opens on the entry the table's pointer is on; with none, the number is 0 and the editor comes up
// disabled.
PhonebookEdit* open_phonebookedit(QWidget* parent) {
    phonebook_table();
    auto* editor = new PhonebookEdit(phonebook_current(), parent);
    editor->show();
    return editor;
}

// --- The picker --------------------------------------------------------------------------

Phonebook7::Phonebook7(QWidget* parent) : QDialog(parent) {
    setObjectName("phonebook7");
    setWindowTitle(kCaption);
    setModal(true);

    choice_ = new QComboBox(this);
    choice_->setAccessibleName("Phone book entry");
    // Two columns let the opened list show name and number side by side, while the closed box
    // shows the first column, the name.
    auto* model = new QStandardItemModel(0, 2, choice_);
    for (const PhoneEntry& e : phonebook_entries()) {
        model->appendRow({new QStandardItem(from_cp1252(trim_blanks(e.name))),
                          new QStandardItem(from_cp1252(trim_blanks(e.number)))});
        // Kept in the order of the rows, so the box's index finds the number. It is the padded
        // form, unlike the trimmed text on show.
        numbers_.push_back(stored_number(e));
    }
    auto* view = new QTreeView(choice_);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setAllColumnsShowFocus(true);
    choice_->setModel(model);
    choice_->setView(view);
    choice_->setMinimumWidth(360);
    if (!numbers_.empty()) choice_->setCurrentIndex(0);

    select_ = new QPushButton("Select", this);
    exit_ = new QPushButton("Exit", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(select_);
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice_);
    layout->addLayout(buttons);

    connect(select_, &QPushButton::clicked, this, [this] {
        // The index is -1 when the book is empty.
        const int i = choice_->currentIndex();
        // An empty book selects nothing: a blank number of the field's width.
        result_ = i >= 0 && size_t(i) < numbers_.size() ? numbers_[size_t(i)]
                                                        : QByteArray(kPhoneNumberWidth, ' ');
        accept();
    });
    // Leaves result_ as it was, since only Select sets it here.
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
}

// The result is read while the picker still exists, after exec has returned; the picker goes at
// the end of this function.
QByteArray run_phonebook7(QWidget* parent) {
    Phonebook7 picker(parent);
    picker.exec();
    return picker.result_number();
}

} // namespace zelk
