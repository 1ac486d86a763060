#include "remote/phonebook_window.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "platform/cp1252.h"
#include "remote/phone_book.h"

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

} // namespace

// --- The list ----------------------------------------------------------------------------

PhonebookList::PhonebookList(const QByteArray& mode, QWidget* parent) : QDialog(parent) {
    setObjectName("phonebook");
    setWindowTitle(kCaption);
    setModal(true);
    phonebook_table(); // the list expects the table open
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
        if (row >= 0 && size_t(row) < recnos_.size()) phonebook_go(recnos_[size_t(row)]);
    });
    connect(new_, &QPushButton::clicked, this, [this] {
        const qint64 recno = phonebook_new();
        fill();
        if (recno > 0) open_editor(recno);
    });
    connect(edit_, &QPushButton::clicked, this, [this] {
        if (const qint64 recno = phonebook_current(); recno > 0) open_editor(recno);
    });
    connect(connect_, &QPushButton::clicked, this, [this] {
        connected_ = true;
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    fill();
}

void PhonebookList::fill() {
    const qint64 current = phonebook_current();
    const std::vector<PhoneEntry> entries = phonebook_entries();
    recnos_.clear();
    list_->blockSignals(true);
    list_->setRowCount(int(entries.size()));
    int chosen = entries.empty() ? -1 : 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PhoneEntry& e = entries[i];
        recnos_.push_back(e.recno);
        list_->setItem(int(i), 0, new QTableWidgetItem(from_cp1252(trim_blanks(e.name))));
        list_->setItem(int(i), 1, new QTableWidgetItem(from_cp1252(trim_blanks(e.number))));
        if (e.recno == current) chosen = int(i);
    }
    list_->blockSignals(false);
    if (chosen >= 0) {
        list_->setCurrentCell(chosen, 0);
        phonebook_go(recnos_[size_t(chosen)]);
    }
}

void PhonebookList::open_editor(qint64 recno) {
    phonebook_go(recno);
    // A child window, so the modal list lets it take input; the list follows its edits.
    auto* editor = new PhonebookEdit(recno, this);
    connect(editor, &QObject::destroyed, this, [this] { fill(); });
    editor->show();
}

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

QByteArray run_phonebook(const QByteArray& mode, QWidget* parent) {
    PhonebookList list(mode, parent);
    list.exec();
    return ret_phonenumber();
}

// --- The editor --------------------------------------------------------------------------

QString command_box_text(const QByteArray& stored) {
    return from_cp1252(stored).replace(QLatin1Char('\r'), QLatin1String(kCrMark));
}

QByteArray command_from_box(const QString& shown) {
    return to_cp1252(QString(shown).replace(QLatin1String(kCrMark), QLatin1String("\r")));
}

PhonebookEdit::PhonebookEdit(qint64 recno, QWidget* parent)
    : QWidget(parent, Qt::Window), recno_(recno) {
    setObjectName("phonebookedit");
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* grid = new QGridLayout(this);
    name_ = boxed(grid, 0, "&Name", kPhoneNameWidth, this);
    number_ = boxed(grid, 1, "N&umber", kPhoneNumberWidth, this);
    grid->addWidget(new QLabel("Additional Modem Commands if Required", this), 2, 0, 1, 3);
    // The boxes show a carriage return as four characters, so they may hold more.
    before_ = boxed(grid, 3, "&Before ATDT", 4 * kPhoneCommandWidth, this);
    after_ = boxed(grid, 4, "&After disconnect", 4 * kPhoneCommandWidth, this);
    before_cr_ = new QPushButton("+<CR>", this);
    after_cr_ = new QPushButton("+<CR>", this);
    grid->addWidget(before_cr_, 3, 2);
    grid->addWidget(after_cr_, 4, 2);
    v32_ = new QPushButton("AT+ms=V32b,0<CR>", this);
    v21_ = new QPushButton("AT+ms=10,0<CR>", this);
    ok_ = new QPushButton("OK", this);
    delete_ = new QPushButton("Delete", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {v32_, v21_, ok_, delete_})
        buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 3);

    const auto store = [this](QLineEdit* box, PhoneField field, bool command) {
        connect(box, &QLineEdit::textEdited, this, [this, field, command](const QString& t) {
            phonebook_set(recno_, field, command ? command_from_box(t) : to_cp1252(t));
        });
    };
    store(name_, PhoneField::Name, false);
    store(number_, PhoneField::Number, false);
    store(before_, PhoneField::BeforeAtdt, true);
    store(after_, PhoneField::AfterDisconnect, true);

    const auto preset = [this](QPushButton* button, PhoneField field, auto make) {
        connect(button, &QPushButton::clicked, this, [this, field, make] {
            const auto entry = phonebook_entry(recno_);
            if (!entry) return;
            const QByteArray now =
                field == PhoneField::BeforeAtdt ? entry->b4_atdt : entry->aft_discon;
            phonebook_set(recno_, field, make(now));
            load();
        });
    };
    preset(v32_, PhoneField::BeforeAtdt, [](const QByteArray&) { return QByteArray(kPresetV32); });
    preset(v21_, PhoneField::BeforeAtdt, [](const QByteArray&) { return QByteArray(kPresetV21); });
    preset(before_cr_, PhoneField::BeforeAtdt, &with_carriage_return);
    preset(after_cr_, PhoneField::AfterDisconnect, &with_carriage_return);

    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (const auto entry = phonebook_entry(recno_)) {
            const Answer a = app().dialogs().ask(delete_question(*entry), kDeleteTitle,
                                                 MessageIcon::Question, Buttons::YesNo);
            if (a == Answer::Yes) phonebook_delete(recno_);
        }
        close();
    });
    load();
}

void PhonebookEdit::load() {
    const auto entry = phonebook_entry(recno_);
    for (QWidget* w : {static_cast<QWidget*>(name_), static_cast<QWidget*>(number_),
                       static_cast<QWidget*>(before_), static_cast<QWidget*>(after_),
                       static_cast<QWidget*>(v32_), static_cast<QWidget*>(v21_),
                       static_cast<QWidget*>(before_cr_), static_cast<QWidget*>(after_cr_),
                       static_cast<QWidget*>(delete_)})
        w->setEnabled(entry.has_value());
    if (!entry) return;
    name_->setText(from_cp1252(entry->name));
    number_->setText(from_cp1252(entry->number));
    before_->setText(command_box_text(entry->b4_atdt));
    after_->setText(command_box_text(entry->aft_discon));
}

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
    auto* model = new QStandardItemModel(0, 2, choice_);
    for (const PhoneEntry& e : phonebook_entries()) {
        model->appendRow({new QStandardItem(from_cp1252(trim_blanks(e.name))),
                          new QStandardItem(from_cp1252(trim_blanks(e.number)))});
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
        const int i = choice_->currentIndex();
        // An empty book selects nothing: a blank number of the field's width.
        result_ = i >= 0 && size_t(i) < numbers_.size() ? numbers_[size_t(i)]
                                                        : QByteArray(kPhoneNumberWidth, ' ');
        accept();
    });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
}

QByteArray run_phonebook7(QWidget* parent) {
    Phonebook7 picker(parent);
    picker.exec();
    return picker.result_number();
}

} // namespace zelk
