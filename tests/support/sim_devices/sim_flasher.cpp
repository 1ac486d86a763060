/*
 * Splits the bytes from the pseudo-terminal into reading requests, answered at once, and set
 * lines, gathered in line_ until their carriage return. line_times_ grows in step with line_, one
 * stamp per byte. The script settings decide whether either kind gets its normal answer.
 */
#include "sim_flasher.h"

namespace zelk::sim {

namespace {

// Cutting as well as padding holds the field at 13 characters: 12.5 under "Tmp" gives "Tmp  12.5 C
// ".
QByteArray field(const char* label, double degrees) {
    // 4 characters of label, the value in characters 5-9, 4 of unit and gap.
    return QByteArray(label).leftJustified(4, ' ', true) +
           QByteArray::number(degrees, 'f', 1).rightJustified(5, ' ', true) + " C  ";
}

} // namespace

SimFlasher::SimFlasher(std::function<qint64()> now_ms) : now_ms_(std::move(now_ms)) {
    pty_.on_bytes = [this](const QByteArray& bytes) { on_bytes(bytes); };
}

bool SimFlasher::open() {
    return pty_.open();
}

QByteArray SimFlasher::reading(const QByteArray& tail) const {
    QByteArray out = field("Tmp", current_);
    for (int slot = 1; slot <= 4; ++slot)
        out += field(QByteArray("T" + QByteArray::number(slot) + ":").data(), trigger(slot));
    return out + tail;
}

void SimFlasher::on_bytes(const QByteArray& bytes) {
    for (char c : bytes) {
        // An R inside a set line belongs to that line and is no request.
        if (line_.isEmpty() && c == 'R') {
            ++requests_;
            if (asleep_ != 0) {
                if (asleep_ > 0) --asleep_;
                pty_.write("?");
            } else {
                pty_.write(reply_ ? *reply_ : reading());
            }
            continue;
        }
        if (line_.isEmpty() && (c < '1' || c > '4')) continue; // noise between lines
        line_ += c;
        line_times_ << now_ms_();
        if (c == '\r') take_line();
    }
}

void SimFlasher::take_line() {
    Line line;
    line.slot = line_[0] - '0';
    // Drops the digit, the "=" and the carriage return: of the 6 bytes in "2=7.5\r", 3 remain,
    // "7.5".
    line.value = line_.mid(2, line_.size() - 3);
    line.times = line_times_;
    const bool framed = line_.size() > 3 && line_[1] == '=';
    line_.clear();
    line_times_.clear();
    // Recorded before the checks, so malformed and refused lines are listed too.
    lines_ << line;
    if (!framed) return;
    int& refused = refused_[size_t(line.slot - 1)];
    if (refused != 0) {
        if (refused > 0) --refused;
        return;
    }
    triggers_[size_t(line.slot - 1)] = line.value.toDouble();
    pty_.write("OK\r\n");
}

} // namespace zelk::sim
