// The main window's connection panel without its widgets: the link kind ("USB", "RS232",
// "RS232 Satellite"), the port number for the serial kinds, Connect and Disconnect.
//
// Connect makes the matching transport current (switch_2_usb or switch_2_rs232), opens the
// cable or `comm` and then runs ConnectionMade (AppHooks). Without ConnectionMade only the
// transport is opened, and the link status says so. The kind and the port last for the run
// only. Modem, radio and TCP links are made from their own windows.
#pragma once

#include <QByteArray>

namespace zelk {

enum class LinkKind { Usb, Rs232, Rs232Satellite };

inline constexpr qint64 kPanelFirstPort = 1;
inline constexpr qint64 kPanelLastPort = 255;

class ConnectionPanelLogic {
  public:
    LinkKind kind() const { return kind_; }
    // Another kind or port while a logger is connected ends that connection first: the logger
    // connected is not the one behind the link now chosen.
    void set_kind(LinkKind kind);
    // The port box and its label show only for the serial kinds.
    bool port_visible() const { return kind_ != LinkKind::Usb; }
    qint64 port() const { return port_; }
    // Values outside 1 to 255 are brought inside.
    void set_port(qint64 port);

    // True when the transport opened and ConnectionMade ran.
    bool connect();
    void disconnect();
    // Connect without ConnectionMade, for the stations that connect whatever answers: a
    // current link that is open already is kept, else the chosen one is made current and
    // opened. False when it could not be opened (told as Connect tells it) or an exchange
    // holds the port.
    bool open_link();

  private:
    bool open_usb();
    bool open_serial();
    bool connect_usb();
    bool connect_serial();

    LinkKind kind_ = LinkKind::Usb;
    qint64 port_ = 1;
};

// comms_mode of a kind: "USB", "232" or "RAD".
QByteArray comms_mode_of(LinkKind kind);

} // namespace zelk
