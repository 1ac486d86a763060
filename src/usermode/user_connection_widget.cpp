/*
 * Builds the connection page and keeps it in step with logic_, which holds the choices and does
 * the connecting. Clicks that start link work go through after(), which runs the action, redraws,
 * and passes a new outcome text to the page's owner. While an action runs, logic_ can also redraw
 * the page through its `changed` callback. refresh() copies the state of logic_ into the controls
 * and decides what is shown and enabled. The phone list has its own path: it is filled from the
 * phone book and filled again by a listener that stays registered as long as the page exists.
 */
#include "usermode/user_connection_widget.h"

#include "link/link_context.h"
#include "platform/cp1252.h"
#include "remote/phone_book.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

using K = ConnectionKind;

// Both ends are included, so a top of 7 offers the eight values 0 to 7.
QSpinBox* number_box(int top, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, top);
    return box;
}

QLabel* labelled(const char* caption, QWidget* box, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    // The buddy link ties the caption to its box for keyboard shortcuts and screen readers.
    label->setBuddy(box);
    return label;
}

} // namespace

// The order counts: the controls exist before `changed` and the signals are wired, because
// refresh() touches nearly all of them. The first fill and redraw follow, and the phone book
// listener is added last.
UserConnectionPage::UserConnectionPage(QWidget* parent) : QWidget(parent) {
    setObjectName("connection_page");
    // Without this a child widget lets its parent's background show through, and the colour from
    // set_background would not be painted.
    setAutoFillBackground(true);

    // The kinds.
    auto* kinds = new QGroupBox("Connection", this);
    auto* kind_rows = new QVBoxLayout(kinds);
    kind_group_ = new QButtonGroup(this);
    // The button ids are the ConnectionKind numbers, so a clicked id casts straight to a kind and
    // refresh() finds the button by the kind. The array slot is one less: Tcp has id 4 and slot 3.
    for (int k = 1; k <= 6; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(kind_look(K(k)).caption), kinds);
        kind_group_->addButton(b, k);
        kind_rows->addWidget(b);
        kinds_[size_t(k - 1)] = b;
    }
    kind_rows->addStretch(1);

    // The ports, each with the line a seek writes.
    ports_ = new QGroupBox(this);
    auto* port_rows = new QGridLayout(ports_);
    port_group_ = new QButtonGroup(this);
    for (qint64 n = 1; n <= kUserPorts; ++n) {
        auto* b = new QRadioButton(QStringLiteral("Comm%1").arg(n), ports_);
        b->setObjectName(QStringLiteral("Comm%1").arg(n));
        auto* result = new QLabel(ports_);
        result->setObjectName(QStringLiteral("result%1").arg(n));
        result->setMinimumWidth(170);
        // The id is the port number itself, while grid row and array slot count from 0: Comm1 sits
        // in row 0.
        port_group_->addButton(b, int(n));
        port_rows->addWidget(b, int(n - 1), 0);
        port_rows->addWidget(result, int(n - 1), 1);
        port_buttons_[size_t(n - 1)] = b;
        results_[size_t(n - 1)] = result;
    }
    seek_ = new QPushButton(this);
    seek_->setObjectName("seek");
    cable_connect_ = new QPushButton("Connect", this);
    cable_connect_->setObjectName("cable_connect");
    cable_connect_->setToolTip("Read the logger on the cable at the port chosen");
    auto* middle = new QVBoxLayout;
    middle->addWidget(ports_);
    middle->addWidget(cable_connect_);
    middle->addWidget(seek_);
    middle->addStretch(1);

    // The phone book.
    phone_panel_ = new QWidget(this);
    phone_book_ = new QTableWidget(0, 2, phone_panel_);
    phone_book_->setObjectName("phone_book");
    phone_book_->setAccessibleName("Phone Book");
    phone_book_->setHorizontalHeaderLabels({"Name", "Number"});
    phone_book_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    phone_book_->setSelectionBehavior(QAbstractItemView::SelectRows);
    phone_book_->setSelectionMode(QAbstractItemView::SingleSelection);
    phone_book_->verticalHeader()->hide();
    phone_book_->horizontalHeader()->setStretchLastSection(true);
    phone_book_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dial_ = new QPushButton("Dial Remote Logger", phone_panel_);
    edit_ = new QPushButton("Edit Phonebook", phone_panel_);
    auto* phone_buttons = new QHBoxLayout;
    phone_buttons->addWidget(dial_);
    phone_buttons->addWidget(edit_);
    auto* phone_rows = new QVBoxLayout(phone_panel_);
    phone_rows->setContentsMargins(0, 0, 0, 0);
    phone_rows->addWidget(phone_book_, 1);
    phone_rows->addLayout(phone_buttons);

    // The radio.
    radio_panel_ = new QWidget(this);
    single_ = new QPushButton("Single Node", radio_panel_);
    multi_ = new QPushButton("Multi Node", radio_panel_);
    // A button group is exclusive by default, so the two checkable buttons behave like radio
    // buttons: pressing one releases the other.
    auto* nodes = new QButtonGroup(this);
    for (QPushButton* b : {single_, multi_}) {
        b->setCheckable(true);
        nodes->addButton(b);
    }
    single_->setChecked(true);
    node_fields_ = new QWidget(radio_panel_);
    address_ = number_box(65535, node_fields_);
    address_->setValue(1);
    channel_ = number_box(7, node_fields_);
    auto* fields = new QGridLayout(node_fields_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(labelled("Select Module Address", address_, node_fields_), 0, 0);
    fields->addWidget(address_, 0, 1);
    fields->addWidget(labelled("Select Channel Number", channel_, node_fields_), 1, 0);
    fields->addWidget(channel_, 1, 1);
    connect_ = new QPushButton("Connect", radio_panel_);
    disconnect_ = new QPushButton("Disconnect ", radio_panel_);
    auto* radio_rows = new QGridLayout(radio_panel_);
    radio_rows->setContentsMargins(0, 0, 0, 0);
    radio_rows->addWidget(single_, 0, 0);
    radio_rows->addWidget(multi_, 0, 1);
    radio_rows->addWidget(node_fields_, 1, 0, 1, 2);
    radio_rows->addWidget(connect_, 2, 0);
    radio_rows->addWidget(disconnect_, 2, 1);
    radio_rows->setRowStretch(3, 1);

    // The network.
    tcp_panel_ = new QWidget(this);
    // The settings are read once, when the page is built. After that the boxes keep whatever the
    // user types, and logic_ sees it at the press of the button.
    const LinkSettings& settings = link_context().settings;
    tcp_address_ = new QLineEdit(from_cp1252(settings.tcp_default_host()), tcp_panel_);
    tcp_port_ = new QLineEdit(QString::number(settings.tcp_default_port()), tcp_panel_);
    tcp_button_ = new QPushButton(tcp_panel_);
    auto* tcp_rows = new QGridLayout(tcp_panel_);
    tcp_rows->setContentsMargins(0, 0, 0, 0);
    tcp_rows->addWidget(labelled("Network Address", tcp_address_, tcp_panel_), 0, 0);
    tcp_rows->addWidget(tcp_address_, 0, 1);
    tcp_rows->addWidget(labelled("Network Port", tcp_port_, tcp_panel_), 1, 0);
    tcp_rows->addWidget(tcp_port_, 1, 1);
    tcp_rows->addWidget(tcp_button_, 2, 1);
    tcp_rows->setRowStretch(3, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(phone_panel_, 1);
    right->addWidget(radio_panel_);
    right->addWidget(tcp_panel_);
    right->addStretch(0);
    auto* whole = new QHBoxLayout(this);
    whole->addWidget(kinds, 0);
    whole->addLayout(middle, 0);
    whole->addLayout(right, 1);

    // From here on logic_ can redraw the page in the middle of a press, which is how the result of
    // each port appears while a seek is still running.
    logic_.changed = [this] { refresh(); };
    // idClicked comes from a user's click and not from setChecked, so refresh() can move the check
    // mark without choosing the kind again. The port group below relies on the same rule.
    connect(kind_group_, &QButtonGroup::idClicked, this,
            [this](int k) { after([this, k] { logic_.choose_kind(K(k)); }); });
    connect(port_group_, &QButtonGroup::idClicked, this,
            [this](int n) { after([this, n] { logic_.choose_port(n); }); });
    connect(seek_, &QPushButton::clicked, this, [this] { after([this] { logic_.seek(); }); });
    connect(cable_connect_, &QPushButton::clicked, this,
            [this] { after([this] { logic_.connect_cable(); }); });
    // Moves the phone book to the record of the row chosen, using phone_recnos_, which runs
    // parallel to the table rows. The row is -1 when no cell is current, hence the lower bound.
    connect(phone_book_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && size_t(row) < phone_recnos_.size())
            phonebook_go(phone_recnos_[size_t(row)]);
    });
    // The number is looked up at the click, so it is the one selected then and not when the page
    // was built.
    connect(dial_, &QPushButton::clicked, this,
            [this] { after([this] { logic_.dial(chosen_number()); }); });
    connect(edit_, &QPushButton::clicked, this, [this] {
        if (edit_phone_book) edit_phone_book();
    });
    // Changing the node mode starts no link work and sets no outcome, so a plain redraw is enough
    // to show or hide the node fields.
    connect(single_, &QPushButton::clicked, this, [this] {
        logic_.set_node_mode(NodeMode::Single);
        refresh();
    });
    connect(multi_, &QPushButton::clicked, this, [this] {
        logic_.set_node_mode(NodeMode::Multi);
        refresh();
    });
    // Address and channel are passed on at each change, so radio_connect finds them already set
    // and needs nothing from the page.
    connect(address_, &QSpinBox::valueChanged, this, [this](int v) { logic_.set_address(v); });
    connect(channel_, &QSpinBox::valueChanged, this, [this](int v) { logic_.set_channel(v); });
    connect(connect_, &QPushButton::clicked, this,
            [this] { after([this] { logic_.radio_connect(); }); });
    connect(disconnect_, &QPushButton::clicked, this,
            [this] { after([this] { logic_.radio_disconnect(); }); });
    connect(tcp_button_, &QPushButton::clicked, this, [this] {
        after([this] {
            logic_.tcp_press(to_cp1252(tcp_address_->text()), to_cp1252(tcp_port_->text()));
        });
    });
    fill_phone_book();
    refresh();
    // The list follows every edit at once, from whichever editor.
    phone_listener_ = phonebook_add_listener([this] { fill_phone_book(); });
}

UserConnectionPage::~UserConnectionPage() {
    // The listener captures `this`. Left registered, it would be called on a destroyed page at the
    // next phone book edit.
    phonebook_remove_listener(phone_listener_);
}

// The owner hears of an outcome when its text differs from the one before the action. Two presses
// in a row that fail with the same words are passed on once.
void UserConnectionPage::after(const std::function<void()>& action) {
    // A copy is needed, since outcome() returns a reference to the text that the action may
    // change.
    const QByteArray before = logic_.outcome();
    action();
    // Needed even though logic_ redraws by itself: those redraws happen while busy() is still true
    // and leave the buttons disabled. This one runs after the press has ended and enables them
    // again.
    refresh();
    if (outcome && logic_.outcome() != before && !logic_.outcome().isEmpty())
        outcome(logic_.outcome());
}

// Needs no refresh() of its own, because choose_kind ends by telling the page on each path. The
// phone list is filled separately, as refresh() does not touch its rows.
void UserConnectionPage::activate() {
    fill_phone_book();
    logic_.apply_kind();
}

void UserConnectionPage::set_background(const Rgb& colour) {
    // Works on a copy of the current palette, so the other colour roles keep their values.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(colour.red, colour.green, colour.blue));
    setPalette(pal);
}

// Rebuilds the rows and phone_recnos_ together, so that row i and entry i stay the same record;
// the selection handler and chosen_number both depend on that. With records 4, 7 and 9 and 7
// current, row 1 ends up selected.
void UserConnectionPage::fill_phone_book() {
    const qint64 current = phonebook_current();
    const std::vector<PhoneEntry> entries = phonebook_entries();
    phone_recnos_.clear();
    // Rebuilding moves the table's current cell. Unblocked, that would run the selection handler,
    // which calls phonebook_go and would shift the phone book's own current record during a mere
    // redraw.
    const QSignalBlocker quiet(phone_book_);
    phone_book_->setRowCount(int(entries.size()));
    int chosen = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PhoneEntry& e = entries[i];
        phone_recnos_.push_back(e.recno);
        // The table takes ownership of each item and deletes the one it replaces, so refilling
        // does not leak.
        phone_book_->setItem(int(i), 0, new QTableWidgetItem(from_cp1252(trim_blanks(e.name))));
        phone_book_->setItem(int(i), 1, new QTableWidgetItem(from_cp1252(trim_blanks(e.number))));
        if (e.recno == current) chosen = int(i);
    }
    if (chosen >= 0)
        phone_book_->setCurrentCell(chosen, 0);
    else
        phone_book_->clearSelection();
}

QByteArray UserConnectionPage::chosen_number() const {
    const int row = phone_book_->currentRow();
    // The selection is tested besides the row because clearSelection() leaves the current cell in
    // place: a row can be current with nothing selected, and that must not count as a choice.
    if (row < 0 || size_t(row) >= phone_recnos_.size() || phone_book_->selectedItems().isEmpty())
        return {};
    // Looked up in the phone book rather than read from the cell. If the record is gone the result
    // is empty, which dial() answers by asking for a choice.
    const auto entry = phonebook_entry(phone_recnos_[size_t(row)]);
    return entry ? trim_blanks(entry->number) : QByteArray();
}

// Reads from logic_ and changes nothing in it, so it can run at any point of a press and as often
// as needed.
void UserConnectionPage::refresh() {
    const KindLook& l = logic_.look();
    const ConnectionKind kind = logic_.kind();
    const bool busy = logic_.busy();
    if (QAbstractButton* b = kind_group_->button(int(logic_.kind())); b && !b->isChecked())
        b->setChecked(true);
    ports_->setVisible(l.port_label != nullptr);
    ports_->setTitle(l.port_label ? QString::fromLatin1(l.port_label) : QString());
    // Also takes back a click that logic_ turned away: Qt has already checked the clicked button,
    // and this returns the mark to the port still in use.
    if (QAbstractButton* b = port_group_->button(int(logic_.port())); b && !b->isChecked())
        b->setChecked(true);
    for (qint64 n = 1; n <= kUserPorts; ++n)
        results_[size_t(n - 1)]->setText(from_cp1252(logic_.seek_text(n)));
    seek_->setVisible(l.seek_caption != nullptr);
    cable_connect_->setVisible(kind == ConnectionKind::Direct || kind == ConnectionKind::DirectOld);
    seek_->setText(l.seek_caption ? QString::fromLatin1(l.seek_caption) : QString());
    phone_panel_->setVisible(l.phone_book);
    dial_->setEnabled(logic_.dial_enabled() && !busy);
    radio_panel_->setVisible(l.radio);
    const bool multi = logic_.node_mode() == NodeMode::Multi;
    // The call that passes true does the work here: an exclusive group ignores the unchecking of
    // its checked button, and checking the other one releases it.
    single_->setChecked(!multi);
    multi_->setChecked(multi);
    // The address and channel used by Connect are always in sight while Multi Node is chosen.
    node_fields_->setVisible(multi);
    tcp_panel_->setVisible(l.tcp);
    tcp_button_->setText(from_cp1252(logic_.tcp_caption()));
    // The dial button is missing here because it has a second condition and is set above. Kind and
    // port buttons stay enabled during a press; logic_ itself refuses a port choice while busy.
    for (QWidget* w : {static_cast<QWidget*>(seek_), static_cast<QWidget*>(cable_connect_),
                       static_cast<QWidget*>(connect_), static_cast<QWidget*>(disconnect_),
                       static_cast<QWidget*>(tcp_button_)})
        w->setEnabled(!busy);
}

} // namespace zelk
