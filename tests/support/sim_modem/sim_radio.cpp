/*
 * Plays a radio module that sorts each incoming byte into one of three paths: a command line, a
 * set-up frame, or data for the logger. Command mode comes first; frames are looked for only when
 * there is no logger, and begin at a byte 255; the rest passes the escape guard. Commands and
 * frames change the module's state and are answered through the same terminal, with replies a test
 * may script beforehand.
 */
#include "sim_radio.h"

#include <algorithm>

namespace zelk::sim {

namespace {

constexpr qsizetype kFrameHead = 12; // 255, 255, the 8-byte prefix, command, parameter

} // namespace

SimRadio::SimRadio(SimLogger* logger, QByteArray guard_prefix, std::function<qint64()> now_ms,
                   Scheduler schedule)
    : logger_(logger), prefix_(std::move(guard_prefix)), now_ms_(std::move(now_ms)),
      schedule_(std::move(schedule)) {
    pty_.on_bytes = [this](const QByteArray& bytes) { on_bytes(bytes); };
}

SimRadio::~SimRadio() {
    *alive_ = false;
}

bool SimRadio::open() {
    if (!pty_.open()) return false;
    escape_.restart(now_ms_());
    return true;
}

void SimRadio::on_bytes(const QByteArray& bytes) {
    received_ += bytes;
    for (char byte : bytes) {
        if (command_mode_) {
            command_byte(byte);
            continue;
        }
        // A module on the bench (no logger behind it) hears its set-up frames.
        if (!logger_ && (!frame_.isEmpty() || quint8(byte) == 255)) {
            frame_ += byte;
            take_frame();
            continue;
        }
        // The clock may have passed the guard before the scheduled check ran; the escape is then
        // taken now and this byte opens the command line.
        check_escape();
        if (command_mode_) {
            command_byte(byte);
            continue;
        }
        data_bytes(escape_.take(byte, now_ms_()));
        if (escape_.pending()) {
            schedule_(escape_.guard_ms(), [this, alive = alive_] {
                if (*alive) check_escape();
            });
        }
    }
}

void SimRadio::check_escape() {
    if (command_mode_ || !escape_.escaped(now_ms_())) return;
    command_mode_ = true;
    line_.clear();
    pty_.write("OK\r");
}

void SimRadio::command_byte(char byte) {
    line_ += byte;
    if (byte != '\r') return;
    const QByteArray line = line_;
    line_.clear();
    command_lines_ << line;
    // What comes before "AT" is no command.
    QByteArray text = line.trimmed().toUpper();
    // With no "AT" the index is -1, which becomes 0 and keeps the whole line, to be answered with
    // ERROR.
    text = text.mid(std::max<qsizetype>(text.indexOf("AT"), 0));
    QByteArray answer = "OK\r";
    for (auto it = command_answers_.cbegin(); it != command_answers_.cend(); ++it)
        if (text.startsWith(it.key())) answer = it.value();
    // A scripted answer without "OK" leaves address, channel and mode as they were. Otherwise the
    // digits are read as hexadecimal: "ATDT1A2B" sets address 6699.
    const bool ok = answer.contains("OK");
    bool valid = true;
    if (text.startsWith("ATDT")) {
        address_ = ok ? int(text.mid(4).toUInt(&valid, 16)) : address_;
    } else if (text.startsWith("ATHP")) {
        channel_ = ok ? int(text.mid(4).toUInt(&valid, 16)) : channel_;
    } else if (text == "ATCN") {
        if (ok) {
            command_mode_ = false;
            escape_.restart(now_ms_());
        }
    } else {
        valid = false;
    }
    pty_.write(valid ? answer : QByteArray("ERROR\r"));
}

void SimRadio::data_bytes(const QByteArray& bytes) {
    if (!logger_ || bytes.isEmpty()) return;
    pty_.write(logger_->feed(bytes));
}

void SimRadio::take_frame() {
    if (frame_.size() < kFrameHead) return;
    if (quint8(frame_[1]) != 255 || frame_.mid(2, 8) != prefix_) {
        ++bad_frames_;
        frame_.clear();
        return;
    }
    Frame f;
    f.command = quint8(frame_[10]);
    f.parameter = quint8(frame_[11]);
    // A write is complete at 12 + 76 = 88 bytes; until then frame_ is kept and tried again at each
    // byte. Other commands are complete with the head alone.
    if (f.command == 2 && frame_.size() < kFrameHead + kRadioSetupBytes) return;
    f.data = frame_.mid(kFrameHead);
    frame_.clear();
    frames_.append(f);
    switch (f.command) {
    case 0:
        destination_ = f.parameter;
        answer_frame(QByteArray(1, char(destination_)) + "OK");
        break;
    case 1:
        answer_frame(QByteArray(1, char(firmware_tenths_)) + char(destination_) + setup_);
        break;
    case 2:
        setup_ = f.data;
        answer_frame("OK\r");
        break;
    default:
        break;
    }
}

void SimRadio::answer_frame(const QByteArray& own) {
    // By now the frame has taken effect; the scripted answer replaces only the reply, and is used
    // up by it.
    if (setup_answer_) {
        pty_.write(*setup_answer_);
        setup_answer_.reset();
        return;
    }
    pty_.write(own);
}

} // namespace zelk::sim
