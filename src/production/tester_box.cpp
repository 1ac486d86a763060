/*
 * Sends numbered commands to the tester box over its own serial port and reads the replies.
 * `tester_exchange` does the sending, waiting and decoding without touching the stored alarm
 * state; `cmd_to_tester` and `identify_tester` are built on it. The port and the alarm state live
 * in one service of the App, so callers share them. The port must be opened before a command is
 * sent.
 */
#include "production/tester_box.h"

#include "app/app.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "platform/clock.h"
#include "platform/wait.h"

namespace zelk {

namespace {

// The tester port and the alarm state of the running test.
struct TesterState {
    CommPort port{link_context().settings};
    int alarm_state = 0;
    TesterState() { port.set_settings(kTesterSettings); }
    ~TesterState() { port.close(); }
};

TesterState& tester() {
    return app().service<TesterState>();
}

} // namespace

CommPort& testercomm() {
    return tester().port;
}

bool open_tester_port(qint64 port, int kind) {
    CommPort& c = testercomm();
    // An open port is closed before its settings and number change.
    if (c.is_open()) c.close();
    c.set_settings(kTesterSettings);
    c.set_port(port);
    return open_comm_port(c, kind);
}

TesterReply tester_exchange(int n) {
    CommPort& c = testercomm();
    TesterReply reply;
    c.output(QByteArray("T") + char(n & 0xFF));
    const QByteArray marker = n == 0 ? "Ver." : "OK";
    const auto complete = [&] {
        const qsizetype at = reply.text.indexOf(marker);
        if (at < 0) return false;
        // "Ver." takes four bytes, so a reply that starts with it is complete only from five bytes
        // on.
        return n != 0 || reply.text.size() > at + 4; // the version byte after "Ver."
    };
    // Two seconds on a clock of whole seconds: the wait ends when the second count has moved
    // on by two, between one and two seconds from now.
    Clock& clock = current_clock();
    const qint64 now = clock.elapsed_ms();
    // At 5300 ms the deadline is (5 + 2) * 1000 = 7000, a wait of 1700 ms.
    const qint64 deadline = (now / 1000 + 2) * 1000;
    wait_until(
        [&] {
            while (c.in_buffer_count() > 0)
                reply.text += c.input();
            return complete();
        },
        deadline - now);
    reply.acknowledged = complete();
    // The state is taken even without an "OK"; quint8 keeps codes above 127 positive.
    if (n >= 24 && n <= 27) reply.alarm_state = reply.text.isEmpty() ? 0 : quint8(reply.text[0]);
    // `acknowledged` guarantees the version byte exists; a byte of 12 gives 1.2.
    if (n == 0 && reply.acknowledged)
        reply.version = quint8(reply.text[reply.text.indexOf("Ver.") + 4]) / 10.0;
    return reply;
}

bool cmd_to_tester(int n) {
    const TesterReply r = tester_exchange(n);
    // A silent box sets the kept state to 0.
    if (n >= 24 && n <= 27) tester().alarm_state = r.alarm_state;
    return r.acknowledged;
}

int tester_alarm_state() {
    return tester().alarm_state;
}

void set_tester_alarm_state(int state) {
    tester().alarm_state = state;
}

std::optional<double> identify_tester(QByteArray* received) {
    const TesterReply r = tester_exchange(0);
    // Handed over before the test, so the caller also sees what came when identification fails.
    if (received) *received = r.text;
    if (!r.acknowledged) return std::nullopt;
    return r.version;
}

QByteArray tester_version_text(double version) {
    return QByteArray::number(version, 'f', 1);
}

} // namespace zelk
