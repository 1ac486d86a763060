/*
 * Finds serial ports by opening them one after another on the single shared CommPort, and seeks a
 * logger by pinging on the lowest ones. Because that port object is shared, it is closed before
 * its number or settings change. The scan puts the earlier port number back, while the seek does
 * not.
 */
#include "link/port_scanner.h"

#include "app/port_in_use.h"
#include "app/publics.h"

#include "app/app.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/link_settings.h"
#include "link/serial_port_transport.h"
#include "link/serial_transport.h"

namespace zelk {

namespace {

QByteArray saved_settings() {
    const Publics& p = app().publics;
    // Codes count from 1 and the list from 0, so code 4 selects baud[3].
    const int code = saved_baud_code();
    // An unset or damaged code falls back to 19200, the cable's speed.
    return (code >= 1 && code <= int(p.baud.size())) ? p.baud[size_t(code - 1)] : p.baud[4];
}

} // namespace

std::vector<qint64> scan_comm_ports() {
    CommPort& comm = link_context().comm();
    const qint64 remembered = comm.port();
    std::vector<qint64> available;
    for (qint64 n = kFirstCommPort; n <= kLastCommPort; ++n) {
        comm.close();
        comm.set_port(n);
        if (open_comm_port(comm, 1)) available.push_back(n);
    }
    comm.close();
    comm.set_port(remembered);
    open_comm_port(comm, 1);
    return available;
}

qint64 auto_seek_logger(const std::function<void(qint64 port, const QByteArray& text)>& show) {
    Publics& p = app().publics;
    PortInUse guard;
    LinkContext& link = link_context();
    CommPort& comm = link.comm();
    // The seek pings over the port being scanned, whichever transport is current.
    SerialPortTransport serial(link.comm_ptr());
    qint64 found = 0;
    for (qint64 n = 1; n <= kSeekPorts; ++n) {
        show(n, "Testing...");
        comm.close();
        comm.set_settings(saved_settings());
        comm.set_port(n);
        if (!open_comm_port(comm, 2)) {
            show(n, p.commmessage);
            continue;
        }
        const bool loop = serial.testDTR_DSR();
        // The loop-back test needs the port open, and its result decides the speed, so the port is
        // closed and opened again with the new settings before the ping.
        comm.close();
        comm.set_settings(loop ? p.baud[4] : p.baud[3]);
        comm.open();
        if (serial.Pinglogger('X')) {
            show(n, "OK Logger Found");
            // The loop goes on after a hit so that every port gets its status; with loggers on
            // ports 2 and 5 the result is 5.
            found = n;
        } else {
            show(n, "OK No Logger Found");
        }
    }
    return found;
}

} // namespace zelk
