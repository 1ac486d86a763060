/*
 * Builds the radio link window and keeps its widgets and one RadioControl in step in both
 * directions. User edits travel from the widgets' signals into the control, and changes inside the
 * control come back through its changed callback, which runs refresh(). While the window is open
 * the control is also registered in ShownControl, so other code can drive the same object; an
 * accepted close or the destructor withdraws it. Closing is decided by close_, which looks at
 * whether the control is busy and is told again when an action ends.
 */
#include "remote/radio_window.h"

#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "remote/port_choice_widget.h"
#include "remote/shown_control.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kHelpContext = 271;

// A QPointer goes null by itself when the window is deleted, which WA_DeleteOnClose brings about
// after a close, so this does not dangle.
QPointer<RadioWindow>& open_window() {
    static QPointer<RadioWindow> window;
    return window;
}

} // namespace

RadioWindow::RadioWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("zelk_radio_control");
    setWindowTitle("Radio  Control");
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("help_context", kHelpContext);

    ports_ = new PortChoice("Radio Comm Port", int(kRadioPorts), this);
    ports_->show_value(int(control_.port()));
    auto* mode_box = new QGroupBox(this);
    mode_box->setObjectName("optiongroup1");
    auto* mode_layout = new QVBoxLayout(mode_box);
    modes_ = new QButtonGroup(this);
    single_ = new QRadioButton("Single Node", mode_box);
    multi_ = new QRadioButton("Multi Node", mode_box);
    // The button ids are the NodeMode values: idClicked can be cast straight back to a mode, and
    // refresh() finds the button to check from the mode.
    modes_->addButton(single_, int(NodeMode::Single));
    modes_->addButton(multi_, int(NodeMode::Multi));
    single_->setChecked(true);
    mode_layout->addWidget(single_);
    mode_layout->addWidget(multi_);

    spinner1_ = new QSpinBox(this);
    spinner1_->setObjectName("spinner1");
    // The range has to come before the value, because a new QSpinBox ends at 99 and would clip a
    // larger address.
    spinner1_->setRange(0, 65535);
    spinner1_->setValue(int(control_.address()));
    spinner2_ = new QSpinBox(this);
    spinner2_->setObjectName("spinner2");
    spinner2_->setRange(0, 7);
    spinner2_->setValue(int(control_.channel()));
    label1_ = new QLabel("Select Module &Address", this);
    label1_->setBuddy(spinner1_);
    label2_ = new QLabel("Select Channel &Number", this);
    label2_->setBuddy(spinner2_);
    connect_ = new QPushButton("Connect", this);
    connect_->setObjectName("connect");
    command1_ = new QPushButton("Disconnect and then Finish", this);
    command1_->setObjectName("command1");

    auto* fields = new QGridLayout;
    fields->addWidget(label1_, 0, 0);
    fields->addWidget(spinner1_, 0, 1);
    fields->addWidget(label2_, 1, 0);
    fields->addWidget(spinner2_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(connect_);
    buttons->addWidget(command1_);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(ports_);
    top->addWidget(mode_box);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    control_.changed = [this] { refresh(); };
    control_.action_ended = [this] { close_.after_action(this, control_.busy()); };

    // Runs before the connects below, so filling the fields at opening sends nothing back to the
    // control.
    refresh();
    connect(ports_, &PortChoice::chosen, this, [this](int port) { control_.set_port(port); });
    connect(modes_, &QButtonGroup::idClicked, this,
            [this](int id) { set_node_mode(NodeMode(id)); });
    connect(spinner1_, &QSpinBox::valueChanged, this, [this](int v) { control_.set_address(v); });
    connect(spinner2_, &QSpinBox::valueChanged, this, [this](int v) { control_.set_channel(v); });
    connect(connect_, &QPushButton::clicked, this, [this] { press_connect(); });
    connect(command1_, &QPushButton::clicked, this, [this] {
        // A click that arrives while the control is busy is dropped, so no disconnect starts
        // inside a running action.
        if (control_.busy()) return;
        control_.disconnect_and_finish();
        close();
    });
    open_window() = this;
    // The task recipes drive this window, the one the user sees.
    ShownControl<RadioControl>::set(&control_, [this] { close(); });
    centre_on_screen(*this);
}

RadioWindow::~RadioWindow() {
    // control_ is a member and outlives this destructor body, so its callbacks, which capture
    // this, are cleared before anything else is taken down.
    control_.changed = nullptr;
    control_.action_ended = nullptr;
    forget_shown();
}

void RadioWindow::forget_shown() {
    // Withdraws only this window's own control; a registration that another window has made since
    // stays in place.
    if (has_app() && ShownControl<RadioControl>::get() == &control_)
        ShownControl<RadioControl>::set(nullptr, {});
}

// What a task set in code shows as the user would have set it.
void RadioWindow::refresh() {
    if (close_.closed()) return;
    // Without the blockers setValue would emit valueChanged and write the shown value back. A
    // channel of 9, for instance, would be clipped to 7 by the spinner's range, and that 7 would
    // then replace it in the control.
    const QSignalBlocker quiet_address(spinner1_);
    const QSignalBlocker quiet_channel(spinner2_);
    ports_->show_value(int(control_.port()));
    spinner1_->setValue(int(control_.address()));
    spinner2_->setValue(int(control_.channel()));
    const NodeMode mode = control_.mode();
    // setChecked does not emit idClicked, so this does not loop back into set_node_mode().
    // button() gives null for a mode that has no button.
    if (QAbstractButton* b = modes_->button(int(mode)); b && !b->isChecked()) b->setChecked(true);
    const bool multi = mode == NodeMode::Multi;
    for (QWidget* w : {static_cast<QWidget*>(spinner1_), static_cast<QWidget*>(spinner2_),
                       static_cast<QWidget*>(label1_), static_cast<QWidget*>(label2_)})
        w->setVisible(multi);
}

void RadioWindow::set_node_mode(NodeMode mode) {
    control_.set_mode(mode); // the fields follow through refresh()
}

// Hands the shown port, address and channel to the control once more before connecting. A port
// value of 0 or less leaves the control's own port unchanged, and the address and channel are sent
// even when Single Node hides them.
bool RadioWindow::press_connect() {
    if (ports_->value() > 0) control_.set_port(ports_->value());
    control_.set_address(spinner1_->value());
    control_.set_channel(spinner2_->value());
    return control_.connect();
}

void RadioWindow::closeEvent(QCloseEvent* event) {
    // On false the window keeps its registration and its control is not told of a close. Otherwise
    // the control is withdrawn first, so ShownControl no longer offers it once its closing() runs.
    if (!close_.closing(event, control_.busy())) return;
    forget_shown();
    control_.closing();
}

RadioWindow* open_zelk_radio_control() {
    if (RadioWindow* open = bring_back_open_window(open_window())) return open;
    auto* w = new RadioWindow;
    w->show();
    return w;
}

RadioWindow* find_zelk_radio_control() {
    // A closed window awaiting deletion still sits in the pointer, so visibility is tested too.
    RadioWindow* w = open_window().data();
    return w && w->isVisible() ? w : nullptr;
}

} // namespace zelk
