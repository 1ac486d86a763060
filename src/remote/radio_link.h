// The logic of the radio link window `zelk_radio_control` ("Radio  Control"): a radio modem on
// one of ports 1 to 8 (19200 baud, RTS/CTS handshaking) reaches the logger at once (Single
// Node) or after its command mode has been given the destination address and hop channel
// (Multi Node: "+++", "ATDT" + address in four hex digits, "ATHP" + channel in two, "ATCN",
// each answered "OK"); then ConnectionMade reads the logger. The serial transport is made
// current for it when another one is, as the radio's replies and the logger's come through
// the serial port.
#pragma once

#include <QByteArray>

#include <functional>

namespace zelk {

inline constexpr qint64 kRadioPorts = 8;
inline constexpr qint64 kRadioReplyMs = 1000;
inline constexpr qint64 kRadioEscapePauseMs = 1000;
inline constexpr qint64 kRadioEscapeGuardMs = 1500;

// "ATDT" + the address as four upper-case hex digits + CR; "ATHP" + the channel as two.
QByteArray radio_address_command(qint64 address);
QByteArray radio_channel_command(qint64 channel);

enum class NodeMode { Single = 1, Multi = 2 };

class RadioControl {
  public:
    qint64 port() const { return port_; }
    void set_port(qint64 port);
    NodeMode mode() const { return mode_; }
    void set_mode(NodeMode mode);
    qint64 address() const { return address_; }
    void set_address(qint64 address); // 0-65535
    qint64 channel() const { return channel_; }
    void set_channel(qint64 channel); // 0-7

    // Connect: drops the logger connected until now, opens the radio's port, sets the radio
    // up in Multi Node, and runs ConnectionMade. True when a logger is connected afterwards.
    // action_ended follows, once busy() is false again.
    bool connect();
    // "Disconnect and then Finish": radio mode ends and the link is dropped (the window then
    // closes).
    void disconnect_and_finish();
    // Whatever closes the window: radio mode ends; the port stays on the radio's settings.
    void closing();
    bool busy() const { return busy_; }

    // The window's: told when a setting changed (a task sets them in code) and when a connect
    // has ended.
    std::function<void()> changed;
    std::function<void()> action_ended;

  private:
    bool connect_sequence();
    void tell_changed() const;
    bool open_radio_port();
    bool radio_command(const QByteArray& command);
    bool multi_node_steps();

    qint64 port_ = 1;
    NodeMode mode_ = NodeMode::Single;
    qint64 address_ = 1;
    qint64 channel_ = 0;
    bool busy_ = false;
};

} // namespace zelk
