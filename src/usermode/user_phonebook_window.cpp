/*
 * Puts the buttons and the entry boxes over a PhonebookCursor. A step or a new entry moves the
 * cursor first, and redraw then hands its record number to the boxes. At most one window is
 * tracked, through a pointer that clears itself when the window is destroyed.
 */
#include "usermode/user_phonebook_window.h"

#include "app/window_entry.h"
#include "remote/phone_entry_widget.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// QPointer turns null when the window is deleted, so no code here has to reset it on closing.
QPointer<UserPhonebookEdit>& the_window() {
    static QPointer<UserPhonebookEdit> window;
    return window;
}

} // namespace

// Qt::Window makes this a window of its own even with a parent, which still owns it. The cursor
// member is built before this body runs, so it has already chosen its entry.
UserPhonebookEdit::UserPhonebookEdit(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("user_phonebook_edit");
    setWindowTitle(kUserPhonebookCaption);
    // Closing destroys the window, so the next opening builds a new cursor and starts from the
    // phone book's current entry at that time.
    setAttribute(Qt::WA_DeleteOnClose);

    entry_ = new PhoneEntryPanel(this);
    previous_ = new QPushButton("Previous", this);
    next_ = new QPushButton("Next", this);
    new_ = new QPushButton("New", this);
    delete_ = new QPushButton("Delete", this);
    exit_ = new QPushButton("Exit", this);
    previous_->setToolTip("The entry before this one");
    next_->setToolTip("The entry after this one");
    new_->setToolTip("A new, empty entry");
    delete_->setToolTip("Delete this entry from the phone book");
    exit_->setToolTip("Close the Phone Book; every change is kept");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {previous_, next_, new_, delete_, exit_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(entry_);
    layout->addLayout(buttons);

    connect(previous_, &QPushButton::clicked, this, [this] {
        cursor_.previous();
        redraw();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        cursor_.next();
        redraw();
    });
    connect(new_, &QPushButton::clicked, this, [this] {
        cursor_.add();
        redraw();
        // Set after redraw, so that typing goes into the name of the new entry.
        entry_->name_box()->setFocus();
    });
    // The deleted entry stays in the boxes until the next step.
    connect(delete_, &QPushButton::clicked, this, [this] { cursor_.remove(); });
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
    // The first filling of the boxes; without it they would wait for a button press.
    redraw();
}

void UserPhonebookEdit::redraw() {
    entry_->show_entry(cursor_.recno());
}

UserPhonebookEdit* open_user_phonebook_edit(QWidget* parent) {
    QPointer<UserPhonebookEdit>& window = the_window();
    // When a window is already open it is returned as it stands, and parent is not used.
    if (UserPhonebookEdit* open = bring_back_open_window(window)) return open;
    auto* w = new UserPhonebookEdit(parent);
    window = w;
    centre_over(*w, parent);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace zelk
