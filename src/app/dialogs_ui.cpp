/*
 * Puts the logic's questions into modal Qt message boxes and reads the window facts for the error
 * log. Texts come in as cp1252 and are converted on the way to Qt; names go back the other way.
 * ask blocks its caller, but events still run inside the box, so state the caller relies on may
 * change before the answer arrives.
 */
#include "app/dialogs_ui.h"

#include "platform/cp1252.h"
#include "platform/wait.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace zelk {

namespace {

QMessageBox::Icon box_icon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QByteArray object_name(const QObject* object) {
    if (!object) return {};
    const QString name = object->objectName();
    return name.isEmpty() ? QByteArray(object->metaObject()->className()) : to_cp1252(name);
}

} // namespace

Answer QtDialogs::ask(const QByteArray& text, const QByteArray& title, MessageIcon icon,
                      Buttons buttons) {
    // Without an active window the parent is null and the box stands alone.
    QMessageBox box(box_icon(icon), from_cp1252(title), from_cp1252(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    // The box's own loop runs events: a handler it runs interrupts whoever asked.
    const EventPumpScope pumping;
    // The result is the standard button pressed; OK has no case of its own and is answered by the
    // default branch.
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        // Escape on an OK/Cancel box is Cancel (handled above); on a Yes/No box it is No.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

WindowFacts QtDialogs::window_facts() const {
    WindowFacts facts;
    // With no active window both names stay empty; with no focused control, object_name gets null
    // and gives an empty name.
    if (const QWidget* window = QApplication::activeWindow()) {
        facts.active_form = object_name(window);
        facts.active_control = object_name(window->focusWidget());
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        // Height comes first: a screen 1920 wide and 1080 high gives "1080 by 1920".
        facts.screen =
            QByteArray::number(size.height()) + " by " + QByteArray::number(size.width());
    }
    return facts;
}

} // namespace zelk
