/*
 * Chooses the logger's serial port, either directly or after a seek over the ports. Both ways
 * first refuse while an exchange holds the port, and the seek hands its result to the direct
 * choice, which stores the option, reopens the port control and records success or failure in the
 * shared state.
 */
#include "front/comms_port.h"

#include "app/app.h"
#include "app/options_model.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "datasets/connection.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/port_scanner.h"
#include "link/serial_transport.h"

namespace zelk {

namespace {

// Speed codes count from 1: code 1 takes baud[0]. A code outside the table falls back to its fifth
// entry, baud[4].
QByteArray saved_speed() {
    const Publics& p = app().publics;
    const int code = saved_baud_code();
    return (code >= 1 && code <= int(p.baud.size())) ? p.baud[size_t(code - 1)] : p.baud[4];
}

bool refuse_while_exchange() {
    if (!exchange_holds_port()) return false;
    message_display("The Comm Port is in use by a logger exchange - try again when it has ended");
    return true;
}

} // namespace

// A stored 0 or 9 gives port 1; 8 is the highest kept.
qint64 comms_page_port() {
    const qint64 stored = option_value("commport").toLongLong();
    return (stored >= 1 && stored <= kCommsPagePorts) ? stored : 1;
}

bool choose_logger_comm_port(qint64 port) {
    if (refuse_while_exchange()) return false;
    Publics& p = app().publics;
    set_option("commport", port);
    CommPort& comm = link_context().comm();
    // The logger connected over the serial port is not the one on the port chosen now.
    if (app().transport_kind == TransportKind::Serial && port != comm.port())
        end_connection_for_port_move();
    // Closed before the speed and port change, so that both take effect at the opening below.
    comm.close();
    comm.set_settings(saved_speed());
    comm.set_port(port);
    const bool opened = open_comm_port(comm, 1);
    set_port_choice_failed(!opened);
    p.sys_status = opened ? QByteArray("Comm Port Setup Successful") : p.commmessage;
    message_display(" ");
    return opened;
}

qint64 auto_seek_comm_port(const std::function<void(qint64 port, const QByteArray& text)>& show) {
    if (refuse_while_exchange()) return 0;
    set_port_choice_failed(false);
    const qint64 found = auto_seek_logger(show);
    if (found > 0) choose_logger_comm_port(found);
    // Choosing the found port may have failed and set the flag again. It is cleared here all the
    // same, so the return value tells that a logger answered, not that its port is now open.
    set_port_choice_failed(false);
    return found;
}

} // namespace zelk
