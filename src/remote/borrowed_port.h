// The main window's serial-port control `comm` as the modem and radio windows borrow it: they
// set it up and talk to their device on it themselves (not through the byte transport), and
// hand it back to the logger's own port and speed (options.commport at baud entry
// options.baudrate1) when they are done. Texts sent and read are bytes as they go on the wire.
//
// Every wait goes through the wait primitive on the current clock, with events running.
#pragma once

#include "app/port_in_use.h" // port_free_for_exchange, which every borrower asks first

#include <QByteArray>

#include <functional>

namespace zelk {

class CommPort;

// The line settings a window opens its device with.
struct DeviceLine {
    qint64 port = 1;
    QByteArray settings = "19200,n,8,1";
    int handshaking = 0; // 0 none, 1 XON/XOFF, 2 RTS/CTS
    bool dtr = true;
    bool rts = true;
};

// Marks a window's action under way (a dial, a search) for its length.
class BusyFlag {
  public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

  private:
    bool& flag_;
};

CommPort& borrowed_port();
// The main window's comms timer `Timer1`.
void comms_timer(bool on);

// The logger's speed: baud entry options.baudrate1 (19200 when it is unset or damaged).
QByteArray logger_speed();

// Closes the port and opens it on `line` through the open handler of `kind` (1: the
// status-bar texts, 2: the short texts); commok.
bool open_device_line(const DeviceLine& line, int kind);
// The port opened on the logger's speed with the direct cable's lines (no handshaking, DTR
// on, RTS off) through the open handler with the status-bar texts; comm_port_in_use held when
// it did not open.
bool open_cable_line(qint64 port);

// Hands the port back: closed and opened on the logger's port and speed (handler kind 1), with
// the direct cable's lines (no handshaking, DTR on, RTS off).
// Opened: comm_port_in_use cleared. Not opened: comm_port_in_use held, as after a failed
// port choice, and sys_status the handler's text, shown at once. Returns whether it opened.
bool hand_back_port();

// A change of the modem window's port choice: options.modemcommp = `port`, then the port
// handed back. Opened: Timer1 on, sys_status "Comm Port Setup Successful"; not opened: Timer1
// off, sys_status the reason. The status bar then shows the new sys_status.
bool choose_modem_port(qint64 port);

// Sends the bytes on the port (nothing when it is closed).
void send_to_port(const QByteArray& bytes);
// Every byte waiting on the port now.
QByteArray read_port();
// Adds what arrives to `collected` until it holds `word` (in any letter case when
// `any_case`) or `timeout_ms` have passed; true when it does.
bool collect_until(QByteArray& collected, const QByteArray& word, bool any_case, qint64 timeout_ms);

inline constexpr qint64 kModemReplyMs = 5000;

// The modem search: for ports 1 to `ports`, `show`(port, text) gets "Testing...", then the
// open handler's short text, "Port OK Modem FOUND" or `not_found`. A port that opens (at the
// speed the control has) is opened again with DTR, RTS and RTS/CTS handshaking; 0.1 s later
// `probe` and a carriage return go out and "OK" (upper case) is awaited for 5 s. The port
// choice then becomes the highest port that answered (choose_modem_port); when none did, the
// port is handed back. comm_port_in_use is held meanwhile; Timer1 is off meanwhile and on
// after. Returns the port chosen, or 0.
qint64 seek_modem(qint64 ports, const QByteArray& probe, const QByteArray& not_found,
                  const std::function<void(qint64 port, const QByteArray& text)>& show);

} // namespace zelk
