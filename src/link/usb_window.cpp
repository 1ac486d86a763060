/*
 * Shows the state of UsbControl as widgets and passes clicks, right clicks and activations back to
 * it. The constructor runs the control's opening before it connects any signal, and refresh()
 * copies the control's state into the widgets after each press or activation. Closing goes through
 * closeEvent(), which runs the control's own closing. The window registers itself in the publics,
 * where the two free functions at the end find it.
 */
#include "link/usb_window.h"

#include "app/app.h"
#include "app/publics.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelk {

UsbWindow::UsbWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("zelk_usb_control");
    setWindowTitle("USB Connection");
    setAttribute(Qt::WA_DeleteOnClose);

    usbop_ = new QGroupBox("USB Devices", this);
    usbop_->setObjectName("usbop");
    buttons_ = new QButtonGroup(this);
    start_usb_ = new QCheckBox("Start Zizizez in USB Mode", this);
    command5_ = new QPushButton(this);
    command5_->setObjectName("Command5");
    // With this policy a right click emits customContextMenuRequested, which is connected to
    // press(true) below.
    command5_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(usbop_);
    layout->addWidget(start_usb_);
    layout->addWidget(command5_);
    // The layout installs itself on the group box; refresh() reaches it through usbop_->layout()
    // to add buttons.
    new QVBoxLayout(usbop_);

    control_.open();
    // Set before toggled is connected, so loading the option does not write it straight back to
    // the table.
    start_usb_->setChecked(control_.start_usb());
    refresh();

    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) { control_.select(id); });
    connect(start_usb_, &QCheckBox::toggled, this, [this](bool on) { control_.set_start_usb(on); });
    connect(command5_, &QPushButton::clicked, this, [this] { press(false); });
    connect(command5_, &QWidget::customContextMenuRequested, this, [this] { press(true); });

    app().publics.zelk_usb_control = this;
}

UsbWindow::~UsbWindow() = default;

QList<QRadioButton*> UsbWindow::device_buttons() const {
    QList<QRadioButton*> list;
    for (QAbstractButton* b : buttons_->buttons())
        list << static_cast<QRadioButton*>(b);
    return list;
}

void UsbWindow::refresh() {
    const QByteArrayList& captions = control_.captions();
    QList<QAbstractButton*> existing = buttons_->buttons();
    // Removes the surplus from the end: with four buttons and two captions, those with ids 2 and 3
    // go, and ids 0 and 1 keep matching the device indexes.
    for (qsizetype i = captions.size(); i < existing.size(); ++i) {
        buttons_->removeButton(existing[i]);
        delete existing[i];
    }
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QAbstractButton* button = buttons_->button(int(i));
        if (!button) {
            button = new QRadioButton(usbop_);
            button->setObjectName(QStringLiteral("usbop%1").arg(i + 1));
            buttons_->addButton(button, int(i));
            usbop_->layout()->addWidget(button);
        }
        button->setText(QString::fromLatin1(captions[i]));
    }
    if (QAbstractButton* chosen = buttons_->button(control_.selected())) chosen->setChecked(true);
    command5_->setText(QString::fromLatin1(control_.command_caption()));
    command5_->setEnabled(control_.command_enabled());
}

void UsbWindow::activate() {
    control_.activate();
    refresh();
}

void UsbWindow::press(bool right_button) {
    control_.press(right_button);
    refresh();
    // The window is deleted on close, but Qt defers that to the event loop, so the object still
    // exists while this call returns.
    if (control_.released()) close();
}

bool UsbWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) activate();
    return QWidget::event(event);
}

void UsbWindow::closeEvent(QCloseEvent* event) {
    control_.close();
    QWidget::closeEvent(event);
}

UsbWindow* open_zelk_usb_control() {
    // The cast gives null both for no window and for one of another type; a new window is made
    // then, which owns itself through WA_DeleteOnClose.
    auto* open = qobject_cast<UsbWindow*>(app().publics.zelk_usb_control.data());
    if (!open) open = new UsbWindow;
    open->show();
    open->raise();
    return open;
}

void release_zelk_usb_control() {
    if (auto* open = qobject_cast<UsbWindow*>(app().publics.zelk_usb_control.data())) open->close();
}

} // namespace zelk
