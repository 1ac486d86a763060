/*
 * Builds the boxes for one phone book entry and ties them straight to the table, with no save step
 * between. Typing converts the box's text to stored bytes and writes that one field, while a
 * preset button changes the stored field and then reloads the boxes. Both use the record number
 * last given to show_entry, so that call has to come before anything typed can be kept.
 */
#include "remote/phone_entry_widget.h"

#include "platform/cp1252.h"
#include "remote/phone_book.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace zelk {

namespace {

constexpr char kCrMark[] = "<CR>";

QLineEdit* boxed(QGridLayout* grid, int row, const QString& caption, int width, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(width);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

// A command box takes no more than its field keeps: a carriage return, shown as "<CR>", counts
// as the one character it is stored as.
class CommandLength final : public QValidator {
  public:
    using QValidator::QValidator;
    // Measures the stored form, not what is shown: "ATZ<CR>" has seven characters in the box but
    // counts as four of the 30 allowed.
    State validate(QString& input, int&) const override {
        return command_from_box(input).size() <= kPhoneCommandWidth ? Acceptable : Invalid;
    }
};

} // namespace

QString command_box_text(const QByteArray& stored) {
    return from_cp1252(stored).replace(QLatin1Char('\r'), QLatin1String(kCrMark));
}

// The reverse of command_box_text. It works on a copy because replace changes the string it is
// called on.
QByteArray command_from_box(const QString& shown) {
    return to_cp1252(QString(shown).replace(QLatin1String(kCrMark), QLatin1String("\r")));
}

PhoneEntryPanel::PhoneEntryPanel(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    name_ = boxed(grid, 0, "&Name", kPhoneNameWidth, this);
    number_ = boxed(grid, 1, "N&umber", kPhoneNumberWidth, this);
    grid->addWidget(new QLabel("Additional Modem Commands if Required", this), 2, 0, 1, 3);
    // The boxes show a carriage return as four characters, so they may hold more.
    before_ = boxed(grid, 3, "&Before ATDT", 4 * kPhoneCommandWidth, this);
    after_ = boxed(grid, 4, "&After disconnect", 4 * kPhoneCommandWidth, this);
    // The box's own limit of 120 characters is just enough for 30 carriage returns shown as
    // "<CR>"; the validator holds ordinary text to the field's real width.
    for (QLineEdit* box : {before_, after_})
        box->setValidator(new CommandLength(box));
    before_cr_ = new QPushButton("+<CR>", this);
    after_cr_ = new QPushButton("+<CR>", this);
    grid->addWidget(before_cr_, 3, 2);
    grid->addWidget(after_cr_, 4, 2);
    v32_ = new QPushButton("AT+ms=V32b,0<CR>", this);
    v21_ = new QPushButton("AT+ms=10,0<CR>", this);
    auto* presets = new QHBoxLayout;
    presets->addWidget(v32_);
    presets->addWidget(v21_);
    presets->addStretch(1);
    grid->addLayout(presets, 5, 0, 1, 3);

    const auto store = [this](QLineEdit* box, PhoneField field, bool command) {
        // The signal textEdited comes from the user's typing and not from setText, so filling the
        // boxes in show_entry does not write back to the table.
        connect(box, &QLineEdit::textEdited, this, [this, field, command](const QString& t) {
            phonebook_set(recno_, field, command ? command_from_box(t) : to_cp1252(t));
        });
    };
    store(name_, PhoneField::Name, false);
    store(number_, PhoneField::Number, false);
    store(before_, PhoneField::BeforeAtdt, true);
    store(after_, PhoneField::AfterDisconnect, true);

    // The new text is made from the stored entry, not from the box. The reload afterwards is
    // needed because the write itself does not touch the boxes. An entry that is gone makes the
    // button do nothing.
    const auto preset = [this](QPushButton* button, PhoneField field, auto make) {
        connect(button, &QPushButton::clicked, this, [this, field, make] {
            const auto entry = phonebook_entry(recno_);
            if (!entry) return;
            const QByteArray now =
                field == PhoneField::BeforeAtdt ? entry->b4_atdt : entry->aft_discon;
            phonebook_set(recno_, field, make(now));
            show_entry(recno_);
        });
    };
    // The two fixed commands ignore the old text and replace it, whereas the "+<CR>" buttons below
    // extend it.
    preset(v32_, PhoneField::BeforeAtdt, [](const QByteArray&) { return QByteArray(kPresetV32); });
    preset(v21_, PhoneField::BeforeAtdt, [](const QByteArray&) { return QByteArray(kPresetV21); });
    preset(before_cr_, PhoneField::BeforeAtdt, &with_carriage_return);
    preset(after_cr_, PhoneField::AfterDisconnect, &with_carriage_return);
}

bool PhoneEntryPanel::show_entry(qint64 recno) {
    // The number is kept even when no entry is found. The panel is then disabled, and the boxes
    // keep their earlier text.
    recno_ = recno;
    const auto entry = phonebook_entry(recno);
    setEnabled(entry.has_value());
    if (!entry) return false;
    name_->setText(from_cp1252(entry->name));
    number_->setText(from_cp1252(entry->number));
    before_->setText(command_box_text(entry->b4_atdt));
    after_->setText(command_box_text(entry->aft_discon));
    return true;
}

} // namespace zelk
