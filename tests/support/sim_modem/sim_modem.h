// A simulated Hayes modem on a pseudo-terminal, with a simulated logger behind it once a call
// is up. In command mode it echoes (until ATE0), answers each AT line with its result word
// ("OK", "ERROR", or numbers after ATV0; nothing after ATQ1) and dials "ATD..." with the
// result the test scripted for the call; after "CONNECT" the bytes go to and from the logger
// until the carrier drops, DTR drops (unless AT&D0) or "+++" with a guard time on each side
// brings it back to command mode, where "ATH" hangs up.
//
// Time is the test's: now_ms stamps what came in, and scheduled answers (the ringing before
// a result, a result in pieces, the "OK" after an escape) run when the test clock reaches
// them. The modem's lines reach the program through CommPort's modem-lines seam
// (modem_lines()).
#pragma once

#include "escape_guard.h"
#include "pty_peer.h"
#include "sim_logger.h"

#include <QByteArrayList>
#include <QList>

#include <functional>
#include <memory>

namespace zelk::sim {

class SimModem {
  public:
    using Scheduler = std::function<void(qint64 delay_ms, std::function<void()> action)>;

    // `logger` (may be null: nothing answers a call) must outlive the modem.
    SimModem(SimLogger* logger, std::function<qint64()> now_ms, Scheduler schedule);
    ~SimModem();

    bool open();
    PtyPeer& pty() { return pty_; }
    QString slave_path() const { return pty_.slave_path(); }

    // --- The script ---
    // The answer to the next dials: its pieces, the first `ring_ms` after the dial command and
    // each further one `gap_ms` later. An answer beginning "CONNECT" brings the call up.
    struct DialAnswer {
        QByteArrayList pieces = {"\r\nCONNECT 19200\r\n"};
        qint64 ring_ms = 2000;
        qint64 gap_ms = 5;
    };
    void set_dial_answer(const DialAnswer& answer) { dial_answer_ = answer; }
    // Says nothing at all (a modem switched off).
    void set_silent(bool silent) { silent_ = silent; }
    // Answers only while the program's line runs at this speed (0: at any speed); "AT+IPR=n"
    // changes it.
    void set_answer_baud(int baud) { answer_baud_ = baud; }
    // The word of a good command ("ok" for a modem that answers in lower case).
    void set_ok_word(const QByteArray& word) { ok_word_ = word; }
    // The carrier drops once the logger has sent this many bytes more during the call (the
    // rest of that answer is lost), or now.
    void drop_carrier_after(qint64 bytes) { drop_after_ = bytes; }
    void drop_carrier();

    // --- What happened ---
    struct Received {
        char byte;
        qint64 at_ms;
    };
    // Every byte the program sent, with its time.
    const QList<Received>& received() const { return received_; }
    struct Line {
        QByteArray text; // without its carriage return
        qint64 at_ms = 0;
        int baud = 0;
    };
    // The command lines heard in command mode.
    const QList<Line>& lines() const { return lines_; }
    QByteArrayList line_texts() const;
    QByteArray dialled() const { return dialled_; }
    bool online() const { return online_; }
    bool carrier() const { return online_; }
    bool dtr() const { return dtr_; }
    bool echo() const { return echo_; }
    int escapes() const { return escapes_; }
    int hang_ups() const { return hang_ups_; }

    // The line state the program's port control reads and sets.
    void set_dtr(bool on);

  private:
    void on_bytes(const QByteArray& bytes);
    void command_byte(char byte);
    void command_line(const QByteArray& line);
    QByteArray run_commands(const QByteArray& body);
    void dial(const QByteArray& number);
    void go_online();
    void hang_up();
    void data_bytes(const QByteArray& bytes);
    void result(const QByteArray& word, int number);
    void send(const QByteArray& bytes);
    bool hears() const;
    void check_escape();

    PtyPeer pty_;
    SimLogger* logger_;
    std::function<qint64()> now_ms_;
    Scheduler schedule_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    DialAnswer dial_answer_;
    bool silent_ = false;
    int answer_baud_ = 0;
    QByteArray ok_word_ = "OK";
    qint64 drop_after_ = -1;

    bool echo_ = true, quiet_ = false, verbose_ = true, follow_dtr_ = true;
    bool online_ = false;    // a call is up (the carrier is held)
    bool data_mode_ = false; // the call's bytes go to the logger (not after an escape)
    bool dtr_ = true;        // held until the program's port control says otherwise
    int call_ = 0;           // counts calls, so a late answer of an ended dial is dropped
    QByteArray line_;
    EscapeGuard escape_;
    QList<Received> received_;
    QList<Line> lines_;
    QByteArray dialled_;
    int escapes_ = 0;
    int hang_ups_ = 0;
};

} // namespace zelk::sim
