/*
 * Plays the boot loader's part of an upload one byte at a time, and holds the SimLogger methods
 * that lead into it. Once enter() has accepted the entry word, take() gathers bytes in collected_
 * until the request of the current state is complete, then calls start_command(), record() or
 * finish(). Each of these empties collected_ and sets the next state before it returns, and an
 * empty return value means that no answer goes out.
 */
#include "sim_boot_loader.h"

#include "sim_logger.h"

namespace zelk::sim {

namespace {

constexpr char kAck = 'f';

quint8 u8(char c) {
    return static_cast<quint8>(c);
}

} // namespace

bool SimBootLoader::enter(const QByteArray& word) {
    if (word != entry_) {
        note(QStringLiteral("boot loader entry with a wrong word: %1").arg(WireLog::hex(word)));
        return false;
    }
    state_ = State::WaitStart;
    collected_.clear();
    records_this_load_ = 0;
    return true;
}

QByteArray SimBootLoader::take(char byte, qint64 now_ms) {
    const bool collecting =
        state_ == State::StartLength || state_ == State::Record || state_ == State::Finish;
    if (collecting && now_ms - last_byte_ms_ > timeout_ms_) {
        note(QStringLiteral("boot loader request abandoned after %1 bytes").arg(collected_.size()));
        // The load itself goes on: a broken start command falls back to waiting for "S", a broken
        // record or finish word to waiting for the next record. The late byte is then handled
        // below as the first of a new request.
        state_ = state_ == State::StartLength ? State::WaitStart : State::WaitRecord;
        collected_.clear();
    }
    last_byte_ms_ = now_ms;
    switch (state_) {
    case State::Off:
        return {};
    case State::WaitStart:
        if (byte == 'S') {
            state_ = State::StartLength;
            collected_.clear();
        } else {
            note(QStringLiteral("boot loader: byte %1 before the start command")
                     .arg(WireLog::hex(QByteArray(1, byte))));
        }
        return {};
    case State::StartLength:
        collected_ += byte;
        return collected_.size() < 3 ? QByteArray() : start_command();
    case State::WaitRecord:
        if (byte == 'Z') {
            state_ = State::Record;
            collected_.clear();
            return {};
        }
        // Whatever is not "Z" counts as the first byte of the finish word, so with a 5-byte word a
        // stray byte takes the next four with it before finish() refuses them.
        state_ = State::Finish;
        collected_ = QByteArray(1, byte);
        return collected_.size() < finish_.size() ? QByteArray() : finish();
    case State::Record:
        collected_ += byte;
        // Besides the data there are five bytes: the count, two for the address, the type and the
        // checksum. A count of 16 makes a record of 21 bytes.
        return collected_.size() < u8(collected_[0]) + 5 ? QByteArray() : record();
    case State::Finish:
        collected_ += byte;
        return collected_.size() < finish_.size() ? QByteArray() : finish();
    }
    return {};
}

QByteArray SimBootLoader::start_command() {
    const int low = u8(collected_[0]), high = u8(collected_[1]), check = u8(collected_[2]);
    collected_.clear();
    const int length = low | high << 8;
    // A length of 1024 comes as 0, 4 and needs the check 255 - 4 = 251. The smallest length
    // accepted is 128.
    if (check != 255 - ((low + high) & 0xFF) || length % 64 != 0 || length <= 64) {
        note(QStringLiteral("boot loader: start command refused (length %1, check %2)")
                 .arg(length)
                 .arg(check));
        state_ = State::WaitStart;
        return {};
    }
    start_length_ = length;
    program_ = QByteArray(length, '\xFF');
    held_ = QByteArray(kBootHeldBytes, '\xFF');
    state_ = State::WaitRecord;
    return faults_.silent_on_start ? QByteArray() : QByteArray(1, kAck);
}

QByteArray SimBootLoader::record() {
    const QByteArray bytes = collected_;
    collected_.clear();
    state_ = State::WaitRecord;
    records_.append(bytes);
    quint8 sum = 0;
    // The checksum byte brings the sum of the whole record to 0 modulo 256: 01 00 10 00 AA adds up
    // to 187, so 69 (0x45) must follow.
    for (char b : bytes)
        sum = quint8(sum + u8(b));
    if (sum != 0) {
        note(QStringLiteral("boot loader: record %1 with a wrong checksum")
                 .arg(WireLog::hex(bytes)));
        return {};
    }
    const int count = u8(bytes[0]), address = u8(bytes[1]) << 8 | u8(bytes[2]);
    if (u8(bytes[3]) == 0) {
        for (int i = 0; i < count; ++i) {
            const int at = address + i;
            // A record of 8 bytes at address 4 is split here: addresses 4 to 7 go to held_, 8 to
            // 11 to program_.
            if (at < kBootHeldBytes)
                held_[at] = bytes[4 + i];
            else if (at < program_.size())
                program_[at] = bytes[4 + i];
            else
                note(QStringLiteral("boot loader: byte at %1 beyond the prepared memory").arg(at));
        }
    }
    ++records_this_load_;
    const bool silent =
        faults_.acknowledged_records >= 0 && records_this_load_ > faults_.acknowledged_records;
    return silent ? QByteArray() : QByteArray(1, kAck);
}

QByteArray SimBootLoader::finish() {
    const QByteArray word = collected_;
    collected_.clear();
    if (word != finish_) {
        note(QStringLiteral("boot loader: %1 is neither a record nor the finish word")
                 .arg(WireLog::hex(word)));
        state_ = State::WaitRecord;
        return {};
    }
    for (int i = 0; i < kBootHeldBytes && i < program_.size(); ++i)
        program_[i] = held_[i];
    ++completed_;
    // active() is false from here on, so SimLogger reads the next byte as a command letter again.
    state_ = State::Off;
    return faults_.silent_on_finish ? QByteArray() : QByteArray(1, kAck);
}

// "B": the upload command; the entry word follows.
void SimLogger::boot_request() {
    expect(kBootWordBytes, &SimLogger::boot_entry);
}

void SimLogger::boot_entry(const QByteArray& word) {
    // The announcement goes through send(), so a fault set for "B" can still spoil it; later
    // answers bypass the faults in boot_send().
    if (boot_.enter(word)) send(boot_.faults().announcement);
}

// What the boot loader answers goes out as it is: it knows no echo and no fault of the
// running firmware.
void SimLogger::boot_send(const QByteArray& bytes) {
    if (bytes.isEmpty() || hung_up_) return;
    out_.push_back({bytes, 0, false});
    wire_log_.add(WireDirection::FromLogger, bytes);
}

} // namespace zelk::sim
