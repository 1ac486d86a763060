// What every logger command shares: the command runner `command`, the exchange guard, the echo
// pings, reply collection, the page read (request letter "D") and the paced page write (the
// XON handshake of the "C" and "L" page writes).
//
// A command procedure talks to the connected logger through the current transport, returns
// true on success and false on failure, and leaves a one-line result or reason in the public
// errormessage. Waits go through the wait primitive on the current clock; time-outs are in
// milliseconds.
#pragma once

#include "app/port_in_use.h"

#include "link/serial_transport.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

namespace zelk {

// A logger command with its arguments bound. The runner calls it once per try, so an argument
// that names a caller's variable must be captured by reference to be read anew at each try.
using LoggerCommand = std::function<bool()>;

// Runs `commandname` up to three times, showing `commandmessage` and a retry line per failed
// try ("...Retry " + try right-aligned in 2 + " ~ " + errormessage), and after three failures
// `commandmessage` + " " + errormessage. comm_port_in_use is held for all tries. The last
// reason stays in errormessage. An AbandonAction from the command passes through (no final
// line), with comm_port_in_use put back. Run while another exchange holds the port from
// further out (port_held_elsewhere), it tries nothing: false with "Please wait: the port is in
// use".
bool command(const LoggerCommand& commandname, const QByteArray& commandmessage);

// One exchange: comm_port_in_use set and the current transport held, so a window that makes
// another transport current while the exchange waits cannot pull it from under it.
class Exchange : public PortInUse {
  public:
    Exchange() : transport_(hold_current_transport()) {}
    SerialTransport& t() { return *transport_; }

  private:
    std::shared_ptr<SerialTransport> transport_;
};

inline constexpr char kXon = 0x11;

// The pause before each byte of a paced write (page writes, boot-loader records), from
// delaybeforecharsend, in proportion also below a millisecond.
void char_pause();

// errormessage = reason; returns false (so a failing step reads `return command_fails(...)`).
bool command_fails(const QByteArray& reason);

// Pings "X" then "P"; false with "Connection Not Acknowledged" or "Program Not Acknowledged",
// or, sending nothing, with "Please wait: the port is in use" while another exchange holds the
// port from further out.
bool ping_sequence(SerialTransport& t);
// Pings the command letter (its echo is consumed); false with `not_acknowledged`.
bool ping_command(SerialTransport& t, char letter, const QByteArray& not_acknowledged);

// Collects what the logger sends until `want` bytes are in, `enough` holds for what came, or
// `timeout_ms` has passed; returns what came (it may hold more than `want`).
QByteArray collect_reply(SerialTransport& t, qsizetype want, qint64 timeout_ms,
                         const std::function<bool(const QByteArray&)>& enough = {});

// comm_timeout() in milliseconds: 1000 on a cable, 3000 over modem, radio or TCP.
qint64 comm_timeout_ms();
bool modem_or_radio();

// The page read "D": pings, "D", first page low and high byte with a pause after each, the page
// count; then 1 + 256 x count + 2 bytes (or `awaited`), the leading byte dropped.
struct PageRead {
    int first = 1;
    int count = 1;
    qint64 pause_ms = 2;        // after the low and after the high byte of the page number
    qint64 timeout_ms = 0;      // for the whole reply
    qsizetype awaited = 0;      // bytes to wait for; 0: 1 + 256 x count + 2
    QByteArray checksum_suffix; // after the checksum reason (" GetCal")
};
// The pause of a page request: 2 ms, or `modem_pause_ms` over a modem or radio.
qint64 page_request_pause_ms(qint64 modem_pause_ms);
// The text after the leading byte (pages, checksum, whatever came after), or nothing with
// "Data Too Short" + count (10-wide) or "Checksum Failed " + logger's + " " + computed (both
// 10-wide) + suffix in errormessage.
std::optional<QByteArray> page_read(SerialTransport& t, const PageRead& read);

// One variant of the paced page write: a 256-byte page in 16 packets of 16 bytes, each
// released by an XON from the logger, then the 16-bit checksum, confirmed by the logger.
struct PacedWrite {
    char letter = 'L';
    bool pinged = false;         // the letter is echo-pinged (else sent raw)
    QByteArray not_acknowledged; // reason when the pinged letter is not echoed
    int request_byte = -1;       // sent after the letter (a page number); -1 none
    int handshake_bytes = 2;     // bytes awaited before the page goes
    qint64 handshake_ms = 1000;
    bool xon_anywhere = true; // XON among what arrived; else the one byte must be XON
    QByteArray start_reason;  // handshake failure text
    bool start_code = true;   // + code of the first byte received (10-wide, 0 when none)
    bool clear_before_page = true;
    qint64 packet_ms = 1000; // wait for each packet's XON
    QByteArray packet_text;  // modem mode: packet_text + n + " sent"
    QByteArray sent_text;    // shown once the checksum went out; empty: none
    QByteArray short_text;   // + count (10-wide): fewer than 3 reply bytes
    QByteArray success_text;
    bool show_outcomes = false; // ping failures, checksum outcomes and success on the status bar
};
// `page` is asked for the 256 bytes after the handshake (and the clearing of the input).
bool paced_page_write(SerialTransport& t, const PacedWrite& write,
                      const std::function<QByteArray()>& page);

} // namespace zelk
