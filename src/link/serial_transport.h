// The byte transport every logger exchange goes through. Exactly one implementation is current
// (App::transport): the serial port (serial_port_transport.h), the USB cable (usb_transport.h)
// or the TCP socket (tcp_transport.h). The protocol code receives it open: no operation here
// opens or closes anything, and none paces characters (the paced page write does).
//
// Bytes travel as QByteArray, one char per byte (0-255). "Nothing received" is the byte 0 from
// the serial implementation and the empty text from the USB and TCP ones; callers compare with
// the byte they expect, so both read as a wrong byte.
//
// Only the two echo pings wait for data that has not arrived; they wait through the one wait
// primitive (platform/wait.h) on the current clock and log each outcome to table statuslog
// while the public switch statuslog is on.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace zelk {

// The longest text GetSerialStr hands out in one call, so a peer that floods the link cannot
// keep a caller in one read for ever; the rest stays waiting for the next call. Larger than
// any reply of the protocol (ten memory pages and their frame).
inline constexpr qsizetype kMaxReplyBytes = 65536;

// Ping waits in milliseconds.
inline constexpr qint64 kPingWaitMs = 600;
inline constexpr qint64 kPingWaitModemMs = 5000;    // high-rate style, modem or radio
inline constexpr qint64 kLowRatePingModemMs = 2000; // low-rate style, modem only

class SerialTransport {
  public:
    virtual ~SerialTransport() = default;

    // Sends the bytes of `c` (a one-character text in the protocol's use).
    virtual void PutSerialChar(const QByteArray& c) = 0;
    // Sends the byte with code `n` (0-255; higher bits are dropped).
    virtual void PutSerialByte(int n) = 0;
    // Sends all of `s`, in order, without pauses.
    virtual void PutSerialStr(const QByteArray& s) = 0;
    // One received byte, or "nothing" (see above) when none waits.
    virtual QByteArray GetSerialChar() = 0;
    // Every byte waiting now, oldest first (at most kMaxReplyBytes); empty when none.
    virtual QByteArray GetSerialStr() = 0;
    // Number of received bytes waiting.
    virtual qint64 inbuffercount() = 0;
    // Discards the received bytes waiting.
    virtual void ClearSerialBuff() = 0;
    virtual bool portopen() = 0;
    // The cable's DTR-DSR loop-back test (true on links without those lines).
    virtual bool testDTR_DSR() = 0;
    // Echo ping: sends the upper-case `letter`; true when the logger echoed it in lower case.
    virtual bool Pinglogger(char letter) = 0;
    // One try of the echo ping.
    virtual bool Pinglogger1(char letter) = 0;

  protected:
    // The high-rate style: up to `tries` tries, each clearing the input, sending the letter and
    // waiting up to `wait_ms` for a first byte, events running meanwhile.
    bool ping_high_rate(char letter, int tries, qint64 wait_ms);
    // The low-rate style: one send, then up to three reads within one wait of `wait_ms` from
    // that send; an "a" answer to "X" sends "X" again and starts the reads afresh.
    bool ping_low_rate(char letter, qint64 wait_ms);
};

// A transport that reaches nothing: closed, counts 0, reads nothing, pings fail at once. It
// answers while no transport is current, so a command run then fails cleanly.
class ClosedTransport final : public SerialTransport {
  public:
    void PutSerialChar(const QByteArray&) override {}
    void PutSerialByte(int) override {}
    void PutSerialStr(const QByteArray&) override {}
    QByteArray GetSerialChar() override { return {}; }
    QByteArray GetSerialStr() override { return {}; }
    qint64 inbuffercount() override { return 0; }
    void ClearSerialBuff() override {}
    bool portopen() override { return false; }
    bool testDTR_DSR() override { return false; }
    bool Pinglogger(char) override { return false; }
    bool Pinglogger1(char) override { return false; }
};

// The App's current transport, or a ClosedTransport when none is current.
SerialTransport& current_transport();
// The same, shared: an exchange holds it for its length, so a window that makes another
// transport current while the exchange waits (events run) cannot pull it from under it.
std::shared_ptr<SerialTransport> hold_current_transport();

// The saved baud code options.baudrate1 (the index into baud; 5 is 19200).
int saved_baud_code();

// Appends one line to table statuslog while the public switch statuslog is on.
void statuslog_append(const QByteArray& line);

} // namespace zelk
