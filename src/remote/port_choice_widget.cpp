/*
 * Builds a group of exclusive radio buttons whose group ids are the port numbers themselves, so
 * reading, showing and announcing a choice need no lookup table.
 */
#include "remote/port_choice_widget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QSignalBlocker>

namespace zelk {

PortChoice::PortChoice(const QString& caption, int ports, QWidget* parent)
    : QGroupBox(caption, parent) {
    setObjectName("commportoptiongroup");
    group_ = new QButtonGroup(this);
    auto* grid = new QGridLayout(this);
    const int columns = ports > 4 ? 4 : ports;
    for (int n = 1; n <= ports; ++n) {
        auto* b = new QRadioButton(QStringLiteral("Comm%1").arg(n), this);
        b->setObjectName(QStringLiteral("Comm%1").arg(n));
        group_->addButton(b, n);
        // At most four to a row: with 8 ports, Comm5 gets row (5 - 1) / 4 = 1 and column (5 - 1) %
        // 4 = 0, the start of the second row.
        grid->addWidget(b, (n - 1) / columns, (n - 1) % columns);
    }
    connect(group_, &QButtonGroup::idClicked, this, &PortChoice::chosen);
}

int PortChoice::value() const {
    return group_->checkedId() > 0 ? group_->checkedId() : 0;
}

void PortChoice::show_value(int port) {
    const QSignalBlocker quiet(group_);
    if (QAbstractButton* b = group_->button(port)) b->setChecked(true);
}

QRadioButton* PortChoice::option(int port) const {
    return static_cast<QRadioButton*>(group_->button(port));
}

} // namespace zelk
