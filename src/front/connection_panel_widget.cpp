/*
 * Lays out the connection panel and passes each user action to the logic object, which holds the
 * chosen kind and port and does the connecting. The widgets keep no rules of their own: after a
 * change of kind the panel asks the logic whether the port box applies and shows or hides it.
 */
#include "front/connection_panel_widget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace zelk {

ConnectionPanel::ConnectionPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Connection"), parent) {
    setObjectName("connection_panel");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(10);

    kinds_ = new QButtonGroup(this);
    const std::pair<LinkKind, const char*> kinds[] = {
        {LinkKind::Usb, "USB"},
        {LinkKind::Rs232, "RS232"},
        {LinkKind::Rs232Satellite, "RS232 Satellite"}};
    for (const auto& [kind, caption] : kinds) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), this);
        // The enum value serves as the button id, so kind_chosen can turn an id straight back into
        // a kind.
        kinds_->addButton(button, int(kind));
        layout->addWidget(button);
    }
    // Checked before the signals are connected, so this does not reach the logic; the call at the
    // end of the constructor sets the starting state instead.
    kinds_->button(int(LinkKind::Usb))->setChecked(true);

    layout->addSpacing(6);
    port_label_ = new QLabel(QStringLiteral("&Port"), this);
    port_ = new QSpinBox(this);
    port_->setObjectName("port");
    // The same limits to which the logic clamps, so the box and the logic cannot disagree about a
    // port.
    port_->setRange(int(kPanelFirstPort), int(kPanelLastPort));
    port_->setValue(1);
    port_label_->setBuddy(port_);
    layout->addWidget(port_label_);
    layout->addWidget(port_);

    layout->addSpacing(6);
    connect_ = new QPushButton(QStringLiteral("Connect"), this);
    connect_->setObjectName("connect");
    disconnect_ = new QPushButton(QStringLiteral("Disconnect"), this);
    disconnect_->setObjectName("disconnect");
    layout->addWidget(connect_);
    layout->addWidget(disconnect_);
    layout->addStretch(1);

    // The checked state, not the click: a screen reader or the keyboard checks a kind without
    // clicking it.
    connect(kinds_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change of kind toggles two buttons. Going from USB to RS232 reports id 0 unchecked and
        // id 1 checked, and only the second is passed on.
        if (checked) kind_chosen(id);
    });
    // Runs on each change of value, also while typing: entering 12 can pass on 1 first and then
    // 12.
    connect(port_, &QSpinBox::valueChanged, this, [this](int v) { logic_.set_port(v); });
    connect(connect_, &QPushButton::clicked, this, [this] { logic_.connect(); });
    connect(disconnect_, &QPushButton::clicked, this, [this] { logic_.disconnect(); });
    kind_chosen(int(LinkKind::Usb));
}

QRadioButton* ConnectionPanel::kind_button(LinkKind kind) const {
    return static_cast<QRadioButton*>(kinds_->button(int(kind)));
}

void ConnectionPanel::kind_chosen(int id) {
    // The kind is set first, because port_visible answers from it.
    logic_.set_kind(LinkKind(id));
    port_->setVisible(logic_.port_visible());
    port_label_->setVisible(logic_.port_visible());
}

} // namespace zelk
