/*
 * Puts two text boxes and one button around a TcpControl and keeps the button in step with it.
 * Constructing the window already makes the TCP transport current, and closing it brings the
 * serial one back. The free functions find the open window through g_open, so a second request
 * shows it again instead of building another.
 */
#include "link/tcp_window.h"

#include "app/app.h"
#include "app/publics.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace zelk {

namespace {

// Becomes null by itself once the window is deleted, which WA_DeleteOnClose brings about after a
// close.
QPointer<TcpWindow> g_open;

} // namespace

TcpWindow::TcpWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("zelk_tcp_control");
    setWindowTitle("TCP/IP Network Control");
    setAttribute(Qt::WA_DeleteOnClose);

    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    text2_ = new QLineEdit(this);
    text2_->setObjectName("Text2");
    // The validator limits typing only; text set in code bypasses it, so TcpControl::press()
    // checks the range again.
    text2_->setValidator(new QIntValidator(1, 65535, text2_));
    command1_ = new QPushButton(this);
    command1_->setObjectName("Command1");

    auto* layout = new QFormLayout(this);
    auto* address_label = new QLabel("TCP/IP &Address", this);
    address_label->setBuddy(text1_);
    auto* port_label = new QLabel("&Port", this);
    port_label->setBuddy(text2_);
    layout->addRow(address_label, text1_);
    layout->addRow(port_label, text2_);
    layout->addRow(command1_);

    // Must come before the boxes are filled, as it writes the defaults they show.
    control_.open();
    const Publics& p = app().publics;
    text1_->setText(QString::fromLatin1(p.tcp_hostname));
    text2_->setText(QString::number(p.tcp_remoteport));
    refresh();

    connect(command1_, &QPushButton::clicked, this, [this] { press(); });
    g_open = this;
}

TcpWindow::~TcpWindow() = default;

// During a connect wait connecting() is true, so a nested press that returns Busy leaves the
// button disabled.
void TcpWindow::refresh() {
    command1_->setText(QString::fromLatin1(control_.caption()));
    command1_->setEnabled(!control_.connecting());
}

TcpControl::Outcome TcpWindow::press() {
    command1_->setEnabled(false); // no second press while the connect waits
    const auto outcome = control_.press(text1_->text().toLatin1(), text2_->text().toLatin1());
    refresh();
    return outcome;
}

void TcpWindow::closeEvent(QCloseEvent* event) {
    control_.close();
    QWidget::closeEvent(event);
}

TcpWindow* open_zelk_tcp_control() {
    TcpWindow* open = g_open.data();
    if (!open) open = new TcpWindow;
    open->show();
    open->raise();
    return open;
}

void release_zelk_tcp_control() {
    // Going through close() runs closeEvent(), which makes the serial transport current.
    if (TcpWindow* open = g_open.data()) open->close();
}

} // namespace zelk
