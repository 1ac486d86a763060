/*
 * Shows the ports that open as radio buttons, next to status lines that are filled while a logger
 * is sought. The constructor runs the scan, so creating the window waits for every port to be
 * tried, and the list is not renewed afterwards. Each button's id in the group is its port number,
 * which lets the seek select the button of the port it found.
 */
#include "link/port_scanner_window.h"

#include "link/port_scanner.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelk {

PortScannerWindow::PortScannerWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("comm_port_scanner");
    setWindowTitle("Zelk Comm Port Scanner");
    // Qt deletes the window when it closes, so it must be created with new, and pointers to it end
    // with the closing.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QGridLayout(this);
    auto* label1 = new QLabel("Comm Ports available on this Computer", this);
    label1->setObjectName("Label1");
    auto* group = new QGroupBox(this);
    group->setObjectName("Optiongroup1");
    group_layout_ = new QVBoxLayout(group);
    group_layout_->setAlignment(Qt::AlignTop);
    buttons_ = new QButtonGroup(this);
    layout->addWidget(label1, 0, 0);
    // The group spans nine rows: the eight status rows and the row of the seek button below them.
    layout->addWidget(group, 1, 0, int(status_.size()) + 1, 1);

    for (size_t i = 0; i < status_.size(); ++i) {
        auto* name = new QLabel(QStringLiteral("Comm %1").arg(i + 1), this);
        status_[i] = new QLabel(this);
        status_[i]->setObjectName(QStringLiteral("status%1").arg(i + 1));
        name->setBuddy(status_[i]);
        layout->addWidget(name, int(i) + 1, 1);
        layout->addWidget(status_[i], int(i) + 1, 2);
    }
    command1_ = new QPushButton("Auto Seek Logger", this);
    command1_->setObjectName("Command1");
    layout->addWidget(command1_, int(status_.size()) + 1, 1, 1, 2);

    QFont font = this->font();
    font.setPointSize(12);
    font.setBold(true);
    for (qint64 port : scan_comm_ports()) {
        auto* button = new QRadioButton(QStringLiteral("Comm %1").arg(port), group);
        button->setFont(font);
        buttons_->addButton(button, int(port));
        group_layout_->addWidget(button);
    }
    adjustSize();

    connect(command1_, &QPushButton::clicked, this, [this] { auto_seek(); });
}

PortScannerWindow::~PortScannerWindow() = default;

QList<QRadioButton*> PortScannerWindow::port_buttons() const {
    QList<QRadioButton*> list;
    // The cast holds because the constructor adds only radio buttons to this group.
    for (QAbstractButton* b : buttons_->buttons())
        list << static_cast<QRadioButton*>(b);
    return list;
}

QRadioButton* PortScannerWindow::selected_button() const {
    return static_cast<QRadioButton*>(buttons_->checkedButton());
}

QLabel* PortScannerWindow::status_label(qint64 port) const {
    // The scan can list ports above 8, which have no status line, so callers must expect nullptr.
    if (port < 1 || port > qint64(status_.size())) return nullptr;
    return status_[size_t(port - 1)];
}

qint64 PortScannerWindow::auto_seek() {
    // Disabled during the seek so that a click cannot start a second one on the same port object.
    command1_->setEnabled(false);
    const qint64 found = auto_seek_logger([this](qint64 port, const QByteArray& text) {
        if (QLabel* label = status_label(port)) {
            label->setText(QString::fromLatin1(text));
            // The seek runs inside this call, and setText alone only schedules drawing; repaint
            // shows each result at once.
            label->repaint();
        }
    });
    command1_->setEnabled(true);
    if (found > 0)
        if (QAbstractButton* button = buttons_->button(int(found))) button->setChecked(true);
    return found;
}

PortScannerWindow* open_comm_port_scanner() {
    // Without a parent the window owns itself until it is closed, and the returned pointer is
    // valid only until then.
    auto* window = new PortScannerWindow;
    window->show();
    return window;
}

} // namespace zelk
