#include "front/zelk_application_ui.h"

#include "app/abandon.h"
#include "app/app.h"
#include "app/error_handler.h"
#include "app/publics.h"
#include "app/status_display.h"

#include <QEvent>
#include <QMetaEnum>

namespace zelk {

namespace {

// "QPushButton error (MouseButtonRelease)": the handler that let the error out.
QByteArray handler_name(const QObject* receiver, const QEvent* event) {
    QByteArray name = receiver ? QByteArray(receiver->metaObject()->className()) : "?";
    if (receiver && !receiver->objectName().isEmpty())
        name += " " + receiver->objectName().toLatin1();
    if (event) {
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        name += " (" + (type ? QByteArray(type) : QByteArray::number(int(event->type()))) + ")";
    }
    return name;
}

} // namespace

ZelkApplication::ZelkApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ZelkApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const AbandonAction&) {
        // The abandoned action never reaches its own end: its port hold and wait window go here.
        if (has_app()) {
            app().publics.comm_port_in_use = false;
            app().publics.waitwindowmesg = "Clear";
            app().display().clear_wait_window();
        }
    } catch (...) {
        if (has_app())
            handle_escaped_exception(std::current_exception(), handler_name(receiver, event));
        else
            qWarning("An error left an event handler while the program had no context");
    }
    return false;
}

} // namespace zelk
