// The bench tester box on the tester port `testercomm`, a serial-port control of its own beside
// the logger's `comm`, always at "19200,n,8,1". A command is "T" and the command number as one
// byte; the box answers "Ver." and its version times ten (command 0) or "OK", the alarm-sensing
// commands 24 to 27 with the sensed state as the reply's first byte.
#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

namespace zelk {

class CommPort;

inline constexpr char kTesterSettings[] = "19200,n,8,1";

// The tester port of the current App (made on first use, closed with the App).
CommPort& testercomm();

// Closes the tester port when open, then opens port `port` at the tester's settings with the
// port-open handler of kind `kind` (1: status text and boxes, 2: one short text). commok.
bool open_tester_port(qint64 port, int kind);

// One command exchange: "T" and `n`; the reply collected, each byte once, until it holds
// "OK" (or "Ver." for command 0 and its version byte) or 2 s counted in whole seconds pass.
struct TesterReply {
    bool acknowledged = false;
    QByteArray text;     // everything that came
    int alarm_state = 0; // commands 24-27: the code of the reply's first byte (0: nothing)
    double version = 0;  // command 0: the version byte / 10
};
TesterReply tester_exchange(int n);

// cmd_to_tester: true when the box acknowledged. For 24-27 the alarm state is kept.
bool cmd_to_tester(int n);
int tester_alarm_state();
void set_tester_alarm_state(int state);

// The identify exchange (command 0): the version, or nothing; the text received in `received`.
std::optional<double> identify_tester(QByteArray* received = nullptr);
// The version as shown: one decimal ("1.2").
QByteArray tester_version_text(double version);

} // namespace zelk
