// The Comms, Pager and Program pages of the options window.
#include "app/app.h"
#include "app/openers.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "front/comms_port.h"
#include "front/options_window.h"
#include "link/command.h"
#include "link/write_commands.h"
#include "platform/cp1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The buddy gets the keyboard focus when the label's & letter is pressed with Alt, so it has to be
// created before its label.
QLabel* buddy_label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Surrounding blanks are left out of what is shown. Showing the value does not write it back:
// setText does not emit textEdited, the signal on which bound_edit stores.
void set_text(QLineEdit* edit, const char* field) {
    const QSignalBlocker b(edit);
    edit->setText(from_cp1252(option_value(field).toByteArray().trimmed()));
}

// setChecked emits toggled, on which bound_box stores the option. The blocker keeps loading a page
// from writing back the value just read.
void set_checked(QCheckBox* box, const char* field) {
    const QSignalBlocker b(box);
    box->setChecked(option_value(field).toBool());
}

// Stores the option at each change the user types, with no separate confirmation. The lambda keeps
// the pointer `field`, not a copy of the text, so the name must outlive the widget, as a string
// literal does.
QLineEdit* bound_edit(const char* field, int max_length, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(field);
    edit->setMaxLength(max_length);
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [field](const QString& text) { set_option(field, to_cp1252(text)); });
    return edit;
}

// toggled fires for changes made by code as well as by the user, which is why set_checked blocks
// signals. As in bound_edit, `field` must outlive the widget.
QCheckBox* bound_box(const char* caption, const char* field, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(field);
    QObject::connect(box, &QCheckBox::toggled, box, [field](bool on) { set_option(field, on); });
    return box;
}

// Connects nothing itself; the page adds the handler. The range clamps what is shown: a stored
// 1500 appears as 1000 s.
QSpinBox* seconds_box(const char* field, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(field);
    spin->setRange(0, 1000);
    spin->setSuffix(" s");
    spin->setMaximumWidth(90);
    return spin;
}

} // namespace

// --- Comms -----------------------------------------------------------------------------------

CommsPage::CommsPage(QWidget* parent) : OptionsPageBase(parent) {
    auto* port_box = new QGroupBox("Logger Comm Port", this);
    auto* port_layout = new QGridLayout(port_box);
    commport = new QButtonGroup(port_box);
    // The button id is the port number, starting at 1, while the labels and the grid rows start at
    // 0: port 1 has status[0] and row 0.
    for (int n = 1; n <= int(kCommsPagePorts); ++n) {
        auto* button = new QRadioButton(QStringLiteral("Comm%1").arg(n), port_box);
        commport->addButton(button, n);
        status[n - 1] = new QLabel(port_box);
        status[n - 1]->setObjectName(QStringLiteral("status%1").arg(n));
        status[n - 1]->setMinimumWidth(130);
        port_layout->addWidget(button, n - 1, 0);
        port_layout->addWidget(status[n - 1], n - 1, 1);
    }
    seek = new QPushButton("Auto Seek Comm Port", port_box);
    seek->setObjectName("autoseek");
    // The ports fill rows 0 to kCommsPagePorts - 1, so this is the first free row; the button
    // spans both columns.
    port_layout->addWidget(seek, int(kCommsPagePorts), 0, 1, 2);

    // These boxes start as children of the page and move into their group box when its layout
    // takes them. They exist this early because the labels below need them as buddies.
    rtrefresh = seconds_box("rtrefresh", this);
    updatetime = seconds_box("updatetime", this);
    auto* rt_box = new QGroupBox("Realtime Display  Refresh Rate", this);
    auto* rt_layout = new QHBoxLayout(rt_box);
    rt_layout->addWidget(buddy_label("Refresh Time in Seconds", rtrefresh, rt_box));
    rt_layout->addWidget(rtrefresh);
    auto* up_box = new QGroupBox("Update Download  Refresh Rate", this);
    auto* up_layout = new QHBoxLayout(up_box);
    up_layout->addWidget(buddy_label("Refresh Time in Seconds", updatetime, up_box));
    up_layout->addWidget(updatetime);

    smtpserve = bound_edit("smtpserve", 60, this);
    high_baud =
        bound_box("Connect to 3 pin ZN loggers, KV-RX, Palm Data Transporter and Vindra Only",
                  "high_baud", this);
    safemodem = bound_box("Safe Moden Mode for difficult connections", "safemodem", this);

    auto* right = new QVBoxLayout;
    right->addWidget(rt_box);
    right->addWidget(up_box);
    right->addWidget(buddy_label("SMTP Server Name for Outgoing email", smtpserve, this));
    right->addWidget(smtpserve);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(port_box);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(high_baud);
    layout->addWidget(safemodem);
    layout->addStretch(1);

    // idClicked comes from a user's click and not from setChecked, so show_port can move the mark
    // without choosing a port.
    connect(commport, &QButtonGroup::idClicked, this, [](int n) { choose_logger_comm_port(n); });
    connect(seek, &QPushButton::clicked, this, [this] { auto_seek(); });
    // valueChanged also fires while the user is typing: with the default keyboard tracking,
    // entering 12 calls the handler with 1 and then with 12.
    connect(rtrefresh, &QSpinBox::valueChanged, this, [](int v) { set_rtrefresh(v); });
    connect(updatetime, &QSpinBox::valueChanged, this, [](int v) { set_updatetime(v); });
}

// Moves the mark only. A number without a button, such as 0, leaves the current mark where it is.
void CommsPage::show_port(qint64 port) {
    const QSignalBlocker b(commport);
    if (QAbstractButton* button = commport->button(int(port))) button->setChecked(true);
}

void CommsPage::shown() {
    {
        // valueChanged fires for setValue too, so without the blockers showing the page would run
        // set_rtrefresh and set_updatetime.
        const QSignalBlocker a(rtrefresh), b(updatetime);
        rtrefresh->setValue(option_value("rtrefresh").toInt());
        updatetime->setValue(option_value("updatetime").toInt());
    }
    set_text(smtpserve, "smtpserve");
    set_checked(high_baud, "high_baud");
    set_checked(safemodem, "safemodem");
    // Setting the group runs the choice itself: the stored port (1 for none) is opened.
    const qint64 port = comms_page_port();
    // Marking the button does not run the click handler, so the choice is called separately on the
    // next line. Showing this page therefore acts on the port and is more than a refresh of the
    // display.
    show_port(port);
    choose_logger_comm_port(port);
}

// Runs the search to its end before returning, with progress reported through the callback. The
// button is disabled meanwhile, so a click cannot start a second search inside the first. The
// result is returned even if the page has no button for that port.
qint64 CommsPage::auto_seek() {
    seek->setEnabled(false);
    const qint64 found = auto_seek_comm_port([this](qint64 port, const QByteArray& text) {
        // The search may name a port outside the page's labels; the range test drops such a text
        // instead of indexing past `status`.
        if (port >= 1 && port <= kCommsPagePorts) status[port - 1]->setText(from_cp1252(text));
    });
    seek->setEnabled(true);
    // With no port found the mark stays on the earlier button.
    if (found > 0) show_port(found);
    return found;
}

// --- Pager -----------------------------------------------------------------------------------

PagerPage::PagerPage(QWidget* parent) : OptionsPageBase(parent) {
    alarmnum = bound_edit("alarmnum", 20, this);
    alarmmesg = bound_edit("alarmmesg", 20, this);
    modemstr = bound_edit("modemstr", 20, this);
    test = new QPushButton("Test Pager Alarm", this);
    test->setObjectName("testpager");

    auto* box = new QGroupBox("Default Settings for Pager Alarms", this);
    auto* form = new QGridLayout(box);
    form->addWidget(buddy_label("Pager Alarm Phone &Number", alarmnum, box), 0, 0);
    form->addWidget(alarmnum, 0, 1);
    form->addWidget(buddy_label("Pager Alarm &Message Numbers", alarmmesg, box), 1, 0);
    form->addWidget(alarmmesg, 1, 1);
    form->addWidget(buddy_label("Pager Alarm Modem &String", modemstr, box), 2, 0);
    form->addWidget(modemstr, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    auto* row = new QHBoxLayout;
    row->addWidget(test);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(test, &QPushButton::clicked, this, [] {
        // The command runner's reason goes to the status bar; there is no box.
        command([] { return Commandtestalarm(); }, "Downloading Configeration");
        // Read after the command has returned, and shown whatever its outcome.
        message_display(app().publics.errormessage);
    });
}

void PagerPage::shown() {
    set_text(alarmnum, "alarmnum");
    set_text(alarmmesg, "alarmmesg");
    set_text(modemstr, "modemstr");
}

// --- Program ---------------------------------------------------------------------------------

namespace {

// A row holds the caption and the option's name. The order is the order on screen and the index
// into boxes_, so another row needs room in that array as well.
const std::pair<const char*, const char*> kProgramBoxes[] = {
    {"Show ZiziZez Assistant on Startup", "assistant"},
    {"Show Logger Control Screen when a new logger connects ", "autoctrl"},
    {"Show Realtime Screen when a new logger connects ", "autort"},
    {"Enable the Zelk Task Wizard on Startup", "autotask"},
    {"Append previous download to the Connected Logger Dataset when a logger connects",
     "get_db_con"},
    {"Display Aux & Ext Battery Voltage and Supply Current in the Realtime screen", "diag_rt"},
    {"Release Comm Port between Tasks when Task Wizard is Running", "releasecom"},
    {"Show Task List on Startup", "tasklist"},
};

} // namespace

ProgramPage::ProgramPage(QWidget* parent) : OptionsPageBase(parent) {
    auto* layout = new QVBoxLayout(this);
    for (size_t i = 0; i < std::size(kProgramBoxes); ++i) {
        const auto& [caption, field] = kProgramBoxes[i];
        QString text = QString::fromLatin1(caption);
        // Keeps the & of "Aux & Ext" visible; a single one would be taken as an access-key marker.
        text.replace('&', "&&");
        boxes_[i] = new QCheckBox(text, this);
        boxes_[i]->setObjectName(field);
        layout->addWidget(boxes_[i]);
        // Lambdas cannot capture a structured binding before C++20, so the pointer is copied into
        // a plain variable. It points to a literal and stays valid.
        const char* name = field;
        connect(boxes_[i], &QCheckBox::toggled, this, [this, name](bool on) { toggled(name, on); });
    }
    prgmode = new QComboBox(this);
    prgmode->setObjectName("prgmode");
    // The items keep the order of kProgramModes, because shown() uses an index into that list as
    // the combo's index.
    for (const QByteArray& mode : kProgramModes)
        prgmode->addItem(QString::fromLatin1(mode));
    auto* row = new QHBoxLayout;
    row->addWidget(buddy_label("Program &Mode (from the next start)", prgmode, this));
    row->addWidget(prgmode);
    row->addStretch(1);
    layout->addSpacing(8);
    layout->addLayout(row);
    layout->addStretch(1);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so shown() does not
    // store the mode.
    connect(prgmode, &QComboBox::activated, this,
            [this] { set_option("prgmode", to_cp1252(prgmode->currentText())); });
}

// Finds a box by its object name, which the constructor sets to the option's name. The result is
// null for an option without a box here.
QCheckBox* ProgramPage::box(const char* field) const {
    for (QCheckBox* b : boxes_)
        if (b->objectName() == QLatin1String(field)) return b;
    return nullptr;
}

void ProgramPage::shown() {
    for (QCheckBox* b : boxes_) {
        // Without the blocker setChecked would run toggled(), and loading the page would set
        // program flags.
        const QSignalBlocker block(b);
        b->setChecked(option_value(b->objectName().toLatin1().constData()).toBool());
    }
    const QSignalBlocker block(prgmode);
    // A stored mode that is not in the list gives index -1, which leaves the combo with no choice.
    // The comparison is exact, hence the trimming.
    prgmode->setCurrentIndex(
        int(kProgramModes.indexOf(option_value("prgmode").toByteArray().trimmed())));
}

// Setting one flag can bring back values for others, and those are shown on their boxes so that
// the page agrees with the options.
void ProgramPage::toggled(const char* field, bool on) {
    for (const auto& [name, value] : set_program_flag(field, on)) {
        // The box that was clicked already shows its new state.
        if (name == field) continue;
        if (QCheckBox* other = box(name.constData())) {
            // The returned values need no second pass; unblocked, setChecked would call toggled()
            // again from inside this loop.
            const QSignalBlocker block(other);
            other->setChecked(value);
        }
    }
}

} // namespace zelk
