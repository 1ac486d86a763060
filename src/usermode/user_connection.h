// The USER mode's "Connection" page as logic: how the logger is reached. A cable on a serial
// port ("Direct Connect", "Direct Old 2 pin KW logger"), a telephone modem dialled from the
// phone book, a radio modem in single- or multi-node mode, or the TCP/IP network. Each kind
// connects the logger in one press; every logger exchange of the serial kinds runs through
// the serial transport, whichever one was current before.
//
// The page borrows the main window's serial-port control `comm` (remote/borrowed_port.h).
// Its status texts go to the status bar; the outcome of each press is outcome().
#pragma once

#include "link/tcp_control.h"
#include "remote/radio_link.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <optional>

namespace zelk {

enum class ConnectionKind { Direct = 1, Modem, Radio, Tcp, DirectOld, None };

struct KindLook {
    const char* caption;      // of the kind's choice
    const char* port_label;   // nullptr: the port group hidden
    const char* seek_caption; // nullptr: the seek button hidden
    const char* preset_field; // the options field whose port is selected (not 0); nullptr none
    const char* store_field;  // the options field the port choice is stored in
    bool phone_book = false;  // the phone-book list, "Dial Remote Logger", "Edit Phonebook"
    bool radio = false;       // the node group, "Connect", "Disconnect "
    bool tcp = false;         // the address and port boxes with their Connect
};
const KindLook& kind_look(ConnectionKind kind);

inline constexpr qint64 kUserPorts = 8;
// The radio kind's port, kept in the USER mode's settings file of the system folder.
inline constexpr char kUserSettingsFile[] = "usermode.ini";
inline constexpr char kRadioPortSetting[] = "radio/port";
inline constexpr char kSeekModem[] = "Auto Seek Modem";
inline constexpr char kSeekLogger[] = "Auto Seek Comm Port";

class UserConnection {
  public:
    UserConnection();
    ~UserConnection();
    UserConnection(const UserConnection&) = delete;
    UserConnection& operator=(const UserConnection&) = delete;

    ConnectionKind kind() const { return kind_; }
    const KindLook& look() const { return kind_look(kind_); }
    // The kind handler (the page shown again, or a new kind chosen): the controls of the kind
    // and its saved port selected, which reopens the port on the logger's settings. Each kind
    // keeps its own port. Shown again, the page leaves a connected logger on its port; a kind
    // that moves the port ends the connection first (status "Not Connected").
    void choose_kind(ConnectionKind kind);
    void apply_kind() { choose_kind(kind_); }

    qint64 port() const { return port_; }
    // A port chosen by the user: a logger connected until now is disconnected ("Not
    // Connected"); the port is stored, opened on the logger's settings, and under the direct
    // kinds the logger on it connected.
    void choose_port(qint64 port);
    // "Connect" of the direct kinds: the logger on the port shown, as a choice of that port.
    void connect_cable();

    // The seek button: the modem search under "Telephone Modem", else the logger search.
    // Under the direct kinds a logger found is connected.
    void seek();
    const QByteArray& seek_text(qint64 port) const { return seek_[size_t(port - 1)]; }

    // "Dial Remote Logger": `number` (a phone book entry's) dialled on the page's port; after
    // "CONNECT" the logger behind the remote modem is read. Off while that logger is
    // connected over the call.
    void dial(const QByteArray& number);
    bool dial_enabled() const;

    // The radio's node mode, address (0-65535) and channel (0-7).
    NodeMode node_mode() const { return radio_.mode(); }
    void set_node_mode(NodeMode mode) { radio_.set_mode(mode); }
    qint64 address() const { return radio_.address(); }
    void set_address(qint64 address) { radio_.set_address(address); }
    qint64 channel() const { return radio_.channel(); }
    void set_channel(qint64 channel) { radio_.set_channel(channel); }
    void radio_connect();
    void radio_disconnect();

    // TCP/IP: Connect with the address and port texts, or DisConnect once connected.
    void tcp_press(const QByteArray& address, const QByteArray& port);
    QByteArray tcp_caption() const;

    // The last press's outcome, one plain line.
    const QByteArray& outcome() const { return outcome_; }
    bool busy() const { return busy_; }

    // Told after every change of what the page shows.
    std::function<void()> changed;

  private:
    bool port_handler(qint64 port);
    bool connect_direct();
    void serial_link();
    void set_outcome(const QByteArray& text);
    void tell();

    ConnectionKind kind_ = ConnectionKind::Direct;
    qint64 port_ = 1;
    std::array<QByteArray, kUserPorts> seek_{};
    bool call_up_ = false;
    RadioControl radio_;
    std::optional<TcpControl> tcp_;
    QByteArray outcome_;
    bool busy_ = false;
};

} // namespace zelk
