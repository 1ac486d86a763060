/*
 * Talks to the device over the borrowed port and keeps the last temperatures in reading_, which
 * typing alters and writing sends back. A read must succeed before the first write is allowed.
 * Reads and writes refuse to start while busy_ is set, because their waits let events run and a
 * second press could otherwise mix its bytes into the exchange. The constructor takes the port and
 * stops the comms timer; closing() undoes both.
 */
#include "remote/ff_console.h"

#include "app/app.h"
#include "app/options_model.h"
#include "app/port_in_use.h"
#include "app/status_display.h"
#include "link/comm_port.h"
#include "platform/wait.h"
#include "remote/borrowed_port.h"

#include <algorithm>
#include <cctype>

namespace zelk {

namespace {

constexpr qsizetype kFieldWidth = 13;
constexpr qsizetype kValueAt = 4; // characters 5-9 of a field
constexpr qsizetype kValueWidth = 5;
constexpr qint64 kOpenSettleMs = 200;

void plain_box(const QByteArray& text) {
    app().display().message_box(text, {}, MessageIcon::None);
}

qint64 console_port() {
    const qint64 n = option_value("comport").toLongLong();
    return n >= 1 && n <= 8 ? n : 1;
}

} // namespace

double clamp_trigger(double degrees) {
    return std::clamp(degrees, kTriggerLowest, kTriggerHighest);
}

// A number needs at least one digit, so "-" or "." gives 0. " -12.5C" gives -12.5, and "1.2.3"
// stops at the second point and gives 1.2.
double leading_number(QByteArrayView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    bool ok = false;
    const double v = text.sliced(start, i - start).toByteArray().toDouble(&ok);
    return ok ? v : 0;
}

// Field n has its value at n * 13 + 4 counted from 0: slot 2 reads the characters at 30 to 34. A
// field beyond the end of the reply comes out as 0.
FfReading parse_ff_reply(const QByteArray& reply) {
    const auto field = [&](int n) {
        return leading_number(reply.mid(n * kFieldWidth + kValueAt, kValueWidth));
    };
    FfReading r;
    r.current = field(0);
    for (int slot = 1; slot <= kFfSlots; ++slot)
        r.triggers[size_t(slot - 1)] = field(slot);
    return r;
}

// Both limits are acceptable lengths: 66 and 85 pass, 65 and 86 do not.
std::optional<QByteArray> ff_reply_fault(const QByteArray& reply) {
    if (reply.isEmpty()) return QByteArray("Error - No data received");
    if (reply.size() < kFfShortestReply) return QByteArray("Error - too short");
    if (reply.size() > kFfLongestReply) return QByteArray("Error - too long");
    return std::nullopt;
}

// The rounded text is measured, sign and point included: -30 becomes "-30.0", exactly five
// characters, while -100 becomes "-100.0" and gives nothing.
std::optional<QByteArray> trigger_text(double degrees) {
    const QByteArray text = QByteArray::number(degrees, 'f', 1);
    if (text.size() > kValueWidth) return std::nullopt;
    return text;
}

FfConsole::FfConsole() {
    port_ = console_port();
    // The timer stops before the port changes hands, so it does not run on the device's line.
    comms_timer(false);
    DeviceLine line;
    line.port = port_;
    line.settings = "9600,n,8,1";
    line.dtr = true;
    line.rts = true;
    // Handshaking stays as the control has it; the other line settings are given here.
    line.handshaking = borrowed_port().handshaking();
    open_device_line(line, 2); // a port that does not open shows nothing; reads then get nothing
    pause(kOpenSettleMs);
}

FfConsole::~FfConsole() {
    closing();
}

// Slots count from 1 to kFfSlots, and the index is not checked here.
void FfConsole::type_trigger(int slot, double degrees) {
    reading_.triggers[size_t(slot - 1)] = clamp_trigger(degrees);
}

// No value means only that the device kept answering "?"; silence gives an empty reply, which
// ff_reply_fault then names. With kAsleepAnswers at 5, five "?" each bring a new "R" and the sixth
// ends the read.
std::optional<QByteArray> FfConsole::collect_reply() {
    CommPort& comm = borrowed_port();
    comm.discard_input();
    send_to_port("R");
    QByteArray collected;
    for (int asleep = 0;;) {
        bool restart = false;
        // The wait ends early only on a leading "?" or at 85 characters. A shorter good reply, say
        // of 70, takes the full two seconds, as its end cannot be told from its length.
        wait_until(
            [&] {
                collected += read_port();
                restart = collected.startsWith('?');
                return restart || collected.size() >= kFfLongestReply;
            },
            kFfReadMs);
        if (!restart) return collected;
        if (++asleep > kAsleepAnswers) return std::nullopt;
        comm.discard_input();
        send_to_port("R");
        collected.clear();
    }
}

bool FfConsole::read() {
    if (busy_ || !port_free_for_exchange()) return false;
    const BusyFlag busy(busy_);
    std::optional<QByteArray> reply;
    {
        // The port mark covers just the exchange and is gone before a fault box opens. A failed
        // read leaves the old temperatures and write_enabled_ as they were.
        const PortInUse exchange;
        reply = collect_reply();
    }
    if (!reply) {
        plain_box("Error - FF answered \"?\" " + QByteArray::number(kAsleepAnswers + 1) +
                  " times: it did not wake up");
        return false;
    }
    if (const auto fault = ff_reply_fault(*reply)) {
        plain_box(*fault);
        return false;
    }
    reading_ = parse_ff_reply(*reply);
    write_enabled_ = true;
    return true;
}

// Each try sends the whole line again and starts with an empty answer. For slot 2 at 70 that is
// "2", "=", "7", "0", ".", "0", with a pause after each, then the carriage return.
bool FfConsole::write_slot(int slot, const QByteArray& text) {
    for (int attempt = 1; attempt <= kFfWriteTries; ++attempt) {
        send_to_port(QByteArray::number(slot));
        pause(kFfCharPauseMs);
        send_to_port("=");
        pause(kFfCharPauseMs);
        for (char c : text) {
            send_to_port(QByteArray(1, c));
            pause(kFfCharPauseMs);
        }
        send_to_port("\r");
        QByteArray collected;
        if (collect_until(collected, "OK", false, kFfOkMs)) return true;
    }
    return false;
}

// Stops at the first slot that fails; the slots before it have already been sent and confirmed.
// Each value is fetched at its turn, so one typed during the wait still goes out if its slot has
// not been reached.
bool FfConsole::write() {
    if (busy_ || !write_enabled_ || !port_free_for_exchange()) return false;
    const BusyFlag busy(busy_);
    const PortInUse exchange;
    for (int slot = 1; slot <= kFfSlots; ++slot) {
        const auto text = trigger_text(trigger(slot));
        const QByteArray n = QByteArray::number(slot);
        if (!text) {
            app().display().message_box("Error - Temp " + n + " (" +
                                            QByteArray::number(trigger(slot), 'f', 1) +
                                            ") does not fit the FF's five characters",
                                        "Write FF Temperatures Error", MessageIcon::Warning);
            return false;
        }
        if (write_slot(slot, *text)) continue;
        app().display().message_box("Error - did not get an OK for Temp " + n +
                                        "\rAfter three tries",
                                    "Write FF Temperatures Error", MessageIcon::Warning);
        return false;
    }
    return true;
}

// closed_ is set before the port work, so a second call, such as the destructor's after the
// window's, does nothing.
void FfConsole::closing() {
    if (closed_) return;
    closed_ = true;
    hand_back_port();
    comms_timer(true);
}

} // namespace zelk
