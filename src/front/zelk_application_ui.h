// The program's QApplication: the event-handler boundary. An exception that leaves an event
// handler ends there: AbandonAction (app/abandon.h) clears comm_port_in_use and the program
// goes back to the event loop; every other exception reaches zelk_error
// (app/error_handler.h) with the receiving object and event as the handler's name.
#pragma once

#include <QApplication>

namespace zelk {

class ZelkApplication : public QApplication {
    Q_OBJECT
  public:
    ZelkApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zelk
