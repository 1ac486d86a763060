/*
 * Pairs each T with the byte after it, records that command number and answers it unless the
 * script asks for silence.
 */
#include "sim_tester_box.h"

namespace zelk::sim {

SimTesterBox::SimTesterBox() {
    pty_.on_bytes = [this](const QByteArray& bytes) { on_bytes(bytes); };
}

bool SimTesterBox::open() {
    return pty_.open();
}

void SimTesterBox::on_bytes(const QByteArray& bytes) {
    for (char c : bytes) {
        if (pending_.isEmpty() && c != 'T') continue; // noise between commands
        pending_ += c;
        if (pending_.size() < 2) continue;
        // Unsigned, so command bytes from 128 up do not turn negative where char is signed.
        const int n = quint8(pending_[1]);
        pending_.clear();
        commands_ << n;
        // Runs before alarm_state is asked, so a change the test makes here shows in this answer.
        if (on_command) on_command(n);
        if (silent_ > 0) {
            --silent_;
            continue;
        }
        QByteArray answer;
        if (n == 0) {
            answer = no_ack_ ? QByteArray("Ver") : QByteArray("Ver.") + char(version_);
        } else {
            if (n >= 24 && n <= 27) answer += char(alarm_state ? alarm_state(n) : 0);
            if (!no_ack_) answer += "OK";
        }
        pty_.write(answer);
    }
}

} // namespace zelk::sim
