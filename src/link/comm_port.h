// The main window's serial-port control `comm`, over QSerialPort: port number ("Comm N", mapped
// to a device path by LinkSettings), settings text ("19200,n,8,1"), open state, DTR (set), DSR
// (read), the count of received bytes waiting, input and output. The serial transport, the
// port scans, the modem and radio windows and the production tools all drive this one control.
//
// Received bytes reach the count when events run (every wait lets them through). The receive
// buffer holds at most in_buffer_size bytes; a peer that sends more waits in the driver.
// A port that goes away under the program (an adapter pulled, a pseudo-terminal hung up) is
// closed at once, so it reads as closed instead of flooding errors, and lost() is emitted.
#pragma once

#include "link/serial_port_control.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <memory>

namespace zelk {

class LinkSettings;

// Why an open failed, as the open handler (comm_error.h) sorts it.
enum class CommOpenFailure { None, NoSuchPort, InUse, Other };

// The modem lines of the port while it is open: DTR as the program sets it (dropped when the
// port closes), DSR and carrier detect as the far end holds them. By default the device's own
// lines; a pseudo-terminal has none (its lines read as off and cannot be set), so a test puts
// a simulated modem's lines in their place.
class ModemLines {
  public:
    virtual ~ModemLines() = default;
    virtual void set_dtr(bool on) = 0;
    virtual bool dsr() = 0;
    virtual bool carrier_detect() = 0;
};

class CommPort final : public QObject, public SerialPortControl {
    Q_OBJECT
  public:
    // `settings` maps port numbers to device paths and must outlive the control.
    explicit CommPort(const LinkSettings& settings, QObject* parent = nullptr);
    ~CommPort() override;

    qint64 port() const { return settings_.port; }
    // Takes effect at the next open.
    void set_port(qint64 port) { settings_.port = port; }
    QByteArray settings() const { return settings_.settings; }
    // Baud, parity (n, e, o, m, s), data bits (5-8), stop bits (1, 1.5, 2); applied at once
    // when the port is open. False, and nothing changed, for a text that does not read so.
    bool set_settings(const QByteArray& text);

    // SerialPortControl.
    bool is_open() const override;
    void close() override;
    void configure(const SerialPortSettings& settings) override;
    // Opens port() with the current settings; true when already open. On failure the reason
    // is in error_text() and open_failure().
    bool open() override;

    // The control's text of the last failed open: it begins "Invalid port number" for a port
    // that does not exist, "Port already open" for one held by another program.
    QByteArray error_text() const { return error_text_; }
    CommOpenFailure open_failure() const { return failure_; }
    // The device path of port() under the current mapping.
    QString device_path() const;

    // Lines other than the device's own (nullptr: the device's again); told of DTR at once.
    void set_modem_lines(std::shared_ptr<ModemLines> lines);

    void set_dtr(bool on);
    bool dsr();
    // The carrier-detect line: held while a modem keeps its carrier. False when closed.
    bool carrier_detect();
    // The clear-to-send line as the far end holds it; false when closed, and with lines other
    // than the device's (they carry none).
    bool cts();
    void set_rts(bool on);
    // DTR and RTS as set (they hold from the next open when the port is closed).
    bool dtr_enabled() const { return settings_.dtr; }
    bool rts_enabled() const { return settings_.rts; }
    // 0 none, 1 XON/XOFF, 2 RTS/CTS; applied at once when the port is open.
    int handshaking() const { return settings_.handshaking; }
    void set_handshaking(int handshaking);
    qint64 in_buffer_count() const;
    // Discards the bytes received and not yet read.
    void discard_input();
    // One waiting byte; empty when none waits or the port is closed.
    QByteArray input();
    // Sends the bytes (nothing when the port is closed).
    void output(const QByteArray& bytes);

  signals:
    void lost();

  private:
    bool apply_line_settings();
    void on_error(QSerialPort::SerialPortError error);

    const LinkSettings& link_settings_;
    SerialPortSettings settings_;
    QSerialPort port_;
    QByteArray error_text_;
    CommOpenFailure failure_ = CommOpenFailure::None;
    std::shared_ptr<ModemLines> lines_;
};

// Reads a settings text; false when it does not read as "baud,parity,data,stop".
struct LineSettings {
    qint32 baud = 19200;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits data_bits = QSerialPort::Data8;
    QSerialPort::StopBits stop_bits = QSerialPort::OneStop;
};
bool parse_line_settings(const QByteArray& text, LineSettings& out);

} // namespace zelk
