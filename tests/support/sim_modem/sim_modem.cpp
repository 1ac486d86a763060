/*
 * Plays the modem's side of a call, one byte at a time. Each byte from the terminal is stamped and
 * logged, then goes either through the escape guard to the logger or into a command line that runs
 * at its carriage return. Dialling only schedules the scripted answer, and the call comes up with
 * its last piece. Being online and being in data mode are separate flags, so an escape leaves the
 * call up while commands are heard.
 */
#include "sim_modem.h"

namespace zelk::sim {

namespace {

constexpr int kOk = 0, kNoCarrier = 3, kError = 4;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The number after position `at` (0 when none); `at` moves past it.
int number_at(const QByteArray& text, qsizetype& at) {
    int n = 0;
    while (at < text.size() && is_digit(text[at]))
        n = n * 10 + (text[at++] - '0');
    return n;
}

} // namespace

SimModem::SimModem(SimLogger* logger, std::function<qint64()> now_ms, Scheduler schedule)
    : logger_(logger), now_ms_(std::move(now_ms)), schedule_(std::move(schedule)) {
    pty_.on_bytes = [this](const QByteArray& bytes) { on_bytes(bytes); };
}

// Scheduled actions hold a copy of alive_ and may run after the modem is gone; they test it before
// touching any member.
SimModem::~SimModem() {
    *alive_ = false;
}

bool SimModem::open() {
    return pty_.open();
}

QByteArrayList SimModem::line_texts() const {
    QByteArrayList out;
    for (const Line& l : lines_)
        out << l.text;
    return out;
}

// A byte at the wrong speed is still kept in received_, but gets no echo and joins no command
// line.
bool SimModem::hears() const {
    return !silent_ && (answer_baud_ == 0 || pty_.baud() == answer_baud_);
}

void SimModem::send(const QByteArray& bytes) {
    pty_.write(bytes);
}

void SimModem::result(const QByteArray& word, int number) {
    if (quiet_) return;
    if (!verbose_) {
        send(QByteArray::number(number) + "\r");
        return;
    }
    send("\r\n" + (number == kOk ? ok_word_ : word) + "\r\n");
}

void SimModem::on_bytes(const QByteArray& bytes) {
    for (char byte : bytes) {
        const qint64 now = now_ms_();
        received_.append({byte, now});
        if (online_ && data_mode_) {
            // Must come before take(), which treats a byte after "+++" as proof that it was data.
            // With "+++" complete at 5000, a guard of 1000 and the next byte at 6100, the escape
            // is taken here and that byte goes to command mode.
            check_escape();
            if (data_mode_) {
                data_bytes(escape_.take(byte, now));
                if (escape_.pending()) {
                    // No byte need follow an escape, so a check is booked for the end of the
                    // guard. If one came sooner, the run has gone on as data and the check finds
                    // no escape.
                    schedule_(escape_.guard_ms(), [this, alive = alive_] {
                        if (*alive) check_escape();
                    });
                }
                continue;
            }
        }
        if (hears()) command_byte(byte);
    }
}

void SimModem::check_escape() {
    if (!online_ || !data_mode_ || !escape_.escaped(now_ms_())) return;
    data_mode_ = false;
    ++escapes_;
    result("OK", kOk);
}

void SimModem::command_byte(char byte) {
    // Echoed before the line runs, so "ATE0" itself still comes back.
    if (echo_) send(QByteArray(1, byte));
    if (byte == '\n') return;
    if (byte != '\r') {
        line_ += byte;
        return;
    }
    const QByteArray line = line_;
    line_.clear();
    command_line(line);
}

void SimModem::command_line(const QByteArray& line) {
    lines_.append({line, now_ms_(), pty_.baud()});
    // What comes before "AT" is no command (a modem waits for the attention letters).
    const qsizetype at = line.toUpper().indexOf("AT");
    if (at < 0) return;
    const QByteArray body = line.mid(at + 2).trimmed();
    if (body.toUpper().startsWith('D')) {
        QByteArray number = body.mid(1);
        if (number.toUpper().startsWith('T') || number.toUpper().startsWith('P'))
            number = number.mid(1);
        dial(number);
        return;
    }
    const QByteArray word = run_commands(body);
    result(word, word == "OK" ? kOk : kError);
}

// The basic and extended commands of one line; the result word.
QByteArray SimModem::run_commands(const QByteArray& body) {
    // Commands take effect as they are met, so those before a faulty one stand: "ATE0&" turns echo
    // off, then answers ERROR.
    const QByteArray upper = body.toUpper();
    qsizetype at = 0;
    while (at < upper.size()) {
        const char c = upper[at++];
        if (c == ' ') continue;
        if (c == '+') {
            // An extended command takes the rest of the line; a new DTE speed holds from now.
            if (upper.mid(at).startsWith("IPR=") && answer_baud_ != 0)
                answer_baud_ = upper.mid(at + 4).toInt();
            return "OK";
        }
        if (c == '&') {
            if (at >= upper.size()) return "ERROR";
            const char what = upper[at++];
            const int n = number_at(upper, at);
            if (what == 'F') {
                echo_ = true;
                quiet_ = false;
                verbose_ = true;
                follow_dtr_ = true;
            } else if (what == 'D') {
                follow_dtr_ = n != 0;
            }
            continue;
        }
        if (c == 'S') {
            number_at(upper, at);
            if (at < upper.size() && upper[at] == '=') {
                ++at;
                number_at(upper, at);
            } else if (at < upper.size() && upper[at] == '?') {
                ++at;
            }
            continue;
        }
        if (c < 'A' || c > 'Z') return "ERROR";
        const int n = number_at(upper, at);
        switch (c) {
        case 'Z':
            echo_ = true;
            quiet_ = false;
            verbose_ = true;
            break;
        case 'E':
            echo_ = n != 0;
            break;
        case 'Q':
            quiet_ = n != 0;
            break;
        case 'V':
            verbose_ = n != 0;
            break;
        case 'H':
            hang_up();
            break;
        case 'O':
            if (online_) data_mode_ = true;
            break;
        case 'I':
            if (!quiet_) send("\r\nSIM MODEM 2.1\r\n");
            break;
        default:
            break;
        }
    }
    return "OK";
}

void SimModem::dial(const QByteArray& number) {
    dialled_ = number;
    // The call number and a copy of the answer are fixed here, so a script changed later touches
    // only later dials. Three pieces at the default times run 2000, 2005 and 2010 ms after the
    // command.
    const int call = ++call_;
    const DialAnswer answer = dial_answer_;
    // The pieces are joined for the test, so "CON" and "NECT" in two pieces still bring the call
    // up.
    const QByteArray whole = answer.pieces.join();
    for (qsizetype k = 0; k < answer.pieces.size(); ++k) {
        const bool last = k + 1 == answer.pieces.size();
        const QByteArray piece = answer.pieces[k];
        schedule_(answer.ring_ms + k * answer.gap_ms,
                  [this, alive = alive_, call, piece, last, whole] {
                      if (!*alive || call != call_ || !dtr_) return;
                      if (!quiet_) send(piece);
                      if (last && whole.trimmed().startsWith("CONNECT")) go_online();
                  });
    }
}

void SimModem::go_online() {
    online_ = true;
    data_mode_ = true;
    // The guard counts from the connection, so a "+++" sent within the first guard time is passed
    // on as data.
    escape_.restart(now_ms_());
    if (logger_) logger_->link_up();
}

void SimModem::hang_up() {
    if (online_) ++hang_ups_;
    online_ = data_mode_ = false;
    ++call_; // a dial under way gives no answer now
}

void SimModem::drop_carrier() {
    if (!online_) return;
    online_ = data_mode_ = false;
    ++call_;
    result("NO CARRIER", kNoCarrier);
}

void SimModem::data_bytes(const QByteArray& bytes) {
    if (!logger_ || bytes.isEmpty()) return;
    QByteArray answer = logger_->feed(bytes);
    // With 10 bytes left, an answer of 6 goes out whole and leaves 4; a second answer of 6 is cut
    // to 4 and the carrier drops. -1 means no drop is scripted.
    if (drop_after_ >= 0 && answer.size() >= drop_after_) {
        send(answer.left(drop_after_));
        drop_after_ = -1;
        drop_carrier();
        return;
    }
    if (drop_after_ >= 0) drop_after_ -= answer.size();
    send(answer);
}

void SimModem::set_dtr(bool on) {
    if (dtr_ == on) return;
    dtr_ = on;
    if (on) return;
    // The program's end went (closed, or DTR dropped): what it did not read is gone.
    pty_.discard_unread();
    // A half-typed command must not run into the first line sent after DTR returns.
    line_.clear();
    if (follow_dtr_) hang_up();
}

} // namespace zelk::sim
