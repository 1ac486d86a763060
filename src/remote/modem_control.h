// The logic of the modem window `zelk_modem` ("Modem Control"): the Hayes dial of a remote
// modem through the main window's serial port ("ATZ", "ATE0", the phone book's "Before ATDT"
// line, "ATDT" + number + ","), the result word, the hang-up ("+++" between guard pauses of
// 1.5 s, "ATH"), the modem search on ports 1 to 8, and the port hand-back when the window
// closes. It talks to the modem on `comm` itself; it neither reads the logger nor starts the
// connection (ConnectionMade is the opener's).
//
// Outcomes go to revo_module_status ("Pass" or "Fail") and revo_message for the task steps
// that press the buttons in code. A dial that ends with a result word other than "CONNECT"
// (BUSY, NO CARRIER, NO ANSWER, NO DIALTONE, DELAYED) is a failure with that word's text: the
// modem answered, but no call is up. While the dial waits for the result word the status
// line keeps "Connecting to Remote Modem..." (the idle reset of the status line is held off).
#pragma once

#include <QByteArray>

#include <array>
#include <functional>

namespace zelk {

inline constexpr qint64 kModemPorts = 8;
inline constexpr qint64 kResultWaitMs = 60000;
inline constexpr qint64 kResultSettleMs = 1000;
inline constexpr qint64 kGuardPauseMs = 1500;

// The result words in the order they are searched for.
enum class DialResult { None, Connect, Busy, NoCarrier, NoAnswer, NoDialtone, Delayed };
// The first word of the table found in the batch (upper-cased).
DialResult find_result_word(const QByteArray& batch);
// The text for `status`, the status bar and (words 2 to 6) revo_message; `reply` is the batch
// without surrounding blanks.
QByteArray result_text(DialResult word, const QByteArray& reply);

// What a dial came to.
struct DialOutcome {
    bool dialled = false; // the dial command went out: a call may have begun
    DialResult word = DialResult::None;
    bool up() const { return word == DialResult::Connect; }
};

// The dial of `number` through the modem on `port` (the connect of the modem window and of the
// USER-mode connection page): the link dropped first, the port and number saved as the modem
// defaults, the modem reset and dialled, the result word awaited for up to 60 s. `show` gets
// each text the caller's status line shows. True when the call is up ("CONNECT"); the logger
// is not read. Timer1 is off meanwhile and on after. `outcome`, when given, gets the details.
bool modem_dial(qint64 port, const QByteArray& number,
                const std::function<void(const QByteArray&)>& show, DialOutcome* outcome = nullptr);

class ModemControl {
  public:
    // Opening: the number box gets options.modemphnum and the port choice options.modemcommp
    // (a change of the port choice: the port goes back to the logger's settings). With a call
    // up already (comm_mode_modem, and "CONNECT" came) Connect is off, Disconnect on, and the
    // port stays on the modem.
    ModemControl();
    ModemControl(const ModemControl&) = delete;
    ModemControl& operator=(const ModemControl&) = delete;

    qint64 port() const { return port_; }
    // A change of the port choice (1-8; others are brought inside).
    void choose_port(qint64 port);
    QByteArray number() const { return number_; }
    void set_number(const QByteArray& number);

    // Connect: the dial; returns when it has ended. True when the call is up ("CONNECT").
    bool dial();
    // Disconnect: the hang-up. True when the modem said "OK" to "ATH".
    bool hang_up();
    // The last dial's details.
    const DialOutcome& last_dial() const { return last_dial_; }
    // A dial command went out and no hang-up has been acknowledged since, while modem mode
    // holds: a call may be up, and only "+++" and "ATH" end it for sure (a modem told to
    // ignore DTR keeps it when the port closes).
    bool call_may_be_up() const;
    // "Auto Seek Modem": results go to seek_text(port).
    qint64 auto_seek();
    // "Phone Book": `choose` shows the list ("MODEM") and returns ret_phonenumber; a number
    // chosen goes to the number box and is dialled.
    bool dial_from_phone_book(const std::function<QByteArray()>& choose);
    // The real-time display found the carrier lost and dropped the link.
    void connection_lost(bool show_status = true);
    // Whatever closes the window: modem mode ends, the link is dropped and the port goes back
    // to the logger's port and speed. No hang-up is sent.
    void closing();

    bool connect_enabled() const { return connect_enabled_; }
    bool disconnect_enabled() const { return disconnect_enabled_; }
    QByteArray status() const { return status_; }
    QByteArray seek_text(qint64 port) const { return seek_[size_t(port - 1)]; }
    // A dial, hang-up or seek is under way.
    bool busy() const { return busy_; }

    // Told after every change of what the window shows.
    std::function<void()> changed;
    // Told when a dial, hang-up or seek has ended (a close asked for meanwhile may go on).
    std::function<void()> action_ended;

  private:
    void show(const QByteArray& text);
    void set_buttons(bool connect, bool disconnect);
    void fail(const QByteArray& text);
    bool hang_up_sequence();
    void ended() const;

    qint64 port_ = 1;
    QByteArray number_;
    bool connect_enabled_ = true;
    bool disconnect_enabled_ = false;
    QByteArray status_;
    std::array<QByteArray, kModemPorts> seek_{};
    bool busy_ = false;
    DialOutcome last_dial_;
    bool call_begun_ = false;
};

// The modem window on the screen, for the task steps that drive it: set by the window while it
// is open, with `close` closing it (its closing steps run); cleared when it closes.
void set_shown_modem(ModemControl* control, std::function<void()> close);
ModemControl* shown_modem_control();
// Closes the window on the screen; false when none is open.
bool close_shown_modem();

} // namespace zelk
