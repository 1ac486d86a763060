// The set-up of a modem that answers for a logger, and of a GSM modem: the window
// `zelk_remote_modem_setup` ("Remote Modem Setup") sends an editable list of AT commands chosen
// by modem kind, searches ports 1 to 4 for a Hayes modem ("ATI2") and resets and tests a GSM
// modem at 9600 and then 19200 baud; the window `wavecomsetup` ("Wavecom Initial Setup") sends
// single GSM commands. Neither reads the modem's answers but for the "OK" searches.
#pragma once

#include <QByteArray>

#include <functional>
#include <vector>

namespace zelk {

enum class ModemKind { Hayes, QenLink, Wavecom, DLink };

struct SetupRow {
    QByteArray label;
    QByteArray command;
    QByteArray sending; // the status text while the row's command goes out
};

// The rows of a kind (9 for Hayes, 11 for the others) with their default commands.
std::vector<SetupRow> setup_rows(ModemKind kind);
// The nine Hayes rows as the window shows them before any kind is chosen.
std::vector<SetupRow> opening_rows();
// "Modem Setup", "Wavecom Modem Setup" or "D-Link Modem Setup".
QByteArray final_text(ModemKind kind);
// "Qen-Link" for that kind, "Wavecom" for every other.
QByteArray gsm_name(ModemKind kind);
// Whether the kind shows rows 10 and 11 and the "Reset & Test Wavecom" button.
inline bool has_gsm_rows(ModemKind kind) {
    return kind != ModemKind::Hayes;
}

inline constexpr qint64 kSetupPorts = 4;
inline constexpr qint64 kRowPauseMs = 300;

class RemoteModemSetup {
  public:
    RemoteModemSetup();

    qint64 port() const { return port_; }
    // A change of the port choice (1-4): as in the modem window.
    void choose_port(qint64 port);
    ModemKind kind() const { return kind_; }
    // Fills the kind's rows with their defaults (edits are lost).
    void choose_kind(ModemKind kind);
    const std::vector<SetupRow>& rows() const { return rows_; }
    void set_command(size_t row, const QByteArray& command);

    // "Send": the GSM kinds are reset and tested first (nothing goes when that fails); then
    // each row's command, 0.3 s apart. False when nothing was sent.
    bool send();
    // "Reset & Test Wavecom". `from_send`: no success box. True when the modem answered "OK".
    // options.baudrate1 becomes 5 (the logger link's 19200) only when it did.
    bool reset_and_test(bool from_send = false);
    // "Auto Seek Hayes Compatible Modem": results go to seek_text(port).
    qint64 auto_seek();
    // Closing: after a Send, modem mode ends, the link is dropped and the port goes back to
    // the logger; without one nothing changes.
    void closing();

    bool send_used() const { return send_used_; }
    QByteArray status() const { return status_; }
    QByteArray seek_text(qint64 port) const { return seek_[size_t(port - 1)]; }
    bool busy() const { return busy_; }

    std::function<void()> changed;

  private:
    void show(const QByteArray& text);
    bool reset_steps(bool from_send);

    qint64 port_ = 1;
    ModemKind kind_ = ModemKind::Hayes;
    std::vector<SetupRow> rows_;
    bool send_used_ = false;
    QByteArray status_;
    std::vector<QByteArray> seek_ = std::vector<QByteArray>(kSetupPorts);
    bool busy_ = false;
};

// --- wavecomsetup ----------------------------------------------------------------------------
struct WavecomButton {
    QByteArray caption;
    std::vector<QByteArray> commands; // each followed by a carriage return
};
const std::vector<WavecomButton>& wavecom_buttons();
// Opening: the port (on the number the control has) reopened at 19200.
bool wavecom_opening();
// "Local Baud = 19200" (false) or "Local Baud = 11500", which opens at 115200 (true).
bool wavecom_local_speed(bool fast);
// A button's commands on the port.
void wavecom_send(const WavecomButton& button);

} // namespace zelk
