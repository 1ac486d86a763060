/*
 * Gathers bytes in pending_ until the command begun by the first letter has its full length, then
 * carries it out and writes one padded reply. The reply-length table also decides which letters
 * may begin a command. Values and calibration points set by one command stay in force for those
 * that follow.
 */
#include "sim_hjbe.h"

namespace zelk::sim {

namespace {

// Characters that follow a command's letter before it is complete.
qsizetype tail_length(char letter) {
    // Commands have no terminator, so length alone ends them: "S00250" is complete at its sixth
    // byte, 1 + 5.
    switch (letter) {
    case 'S':
        return 5;
    case 'K':
    case 'O':
        return 4;
    case 'C':
        return 2; // "AL"
    default:
        return 0;
    }
}

} // namespace

SimHjbe::SimHjbe() {
    pty_.on_bytes = [this](const QByteArray& bytes) { on_bytes(bytes); };
}

bool SimHjbe::open() {
    return pty_.open();
}

qsizetype SimHjbe::reply_length(char letter) {
    switch (letter) {
    case 'L':
        return 25;
    case 'H':
        return 26;
    case 'C':
        return 114;
    case 'R':
        return 115;
    case 'Z':
        return 300;
    case 'S':
        return 28;
    case 'F':
        return 63;
    case 'K':
        return 34;
    case 'O':
        return 41;
    case 'V':
        return 23;
    default:
        return 0;
    }
}

void SimHjbe::on_bytes(const QByteArray& bytes) {
    for (char c : bytes) {
        if (pending_.isEmpty() && reply_length(c) == 0) continue; // noise
        pending_ += c;
        if (pending_.size() < 1 + tail_length(pending_[0])) continue;
        const QByteArray command = pending_;
        pending_.clear();
        take(command);
    }
}

QByteArray SimHjbe::answer_text(const QByteArray& command) {
    switch (command[0]) {
    case 'L':
        zero_ = true;
        return "Zero Point Set";
    case 'H':
        high_ = true;
        return "High Point Set";
    case 'C':
        // Any two bytes after the C complete the command, so the spelling is checked here.
        if (command != "CAL") return "Unknown";
        // Both points stay set after a calibration, so a second CAL succeeds without a new L and
        // H.
        if (!zero_ || !high_) return "Points not set";
        ++calibrations_;
        return "Calibrated";
    case 'R':
        return "Level " + QByteArray::number(level_mm_) + " mm";
    case 'Z':
        return "Diagnostic: level " + QByteArray::number(level_mm_) + " mm, ref " +
               QByteArray::number(reference_mv_) + " mV";
    case 'S':
        return "Output set to " + command.mid(1);
    case 'F':
        return "D2A Full for 1 min";
    case 'K':
        reference_mv_ = command.mid(1).toInt();
        return "Cal Ref = " + command.mid(1) + " mV";
    case 'O':
        span_mv_ = command.mid(1).toInt();
        return "Span = " + command.mid(1) + " mV";
    case 'V':
        return "HJ-BE v2.1";
    default:
        return {};
    }
}

void SimHjbe::take(const QByteArray& command) {
    commands_ << command;
    // Carries the command out as well as wording its answer, so a silenced L still sets the zero
    // point.
    const QByteArray text = answer_text(command);
    if (silent_ > 0) {
        --silent_;
        return;
    }
    const qsizetype length = reply_length(command[0]) + delta_;
    QByteArray reply = command.left(1) + "\r\n" + text;
    // Pads or cuts to the exact length. For "V" with a length error of -3 that is 20: 3 bytes of
    // header, 10 of text and 7 spaces.
    reply = reply.leftJustified(length, ' ', true);
    pty_.write(reply);
}

} // namespace zelk::sim
