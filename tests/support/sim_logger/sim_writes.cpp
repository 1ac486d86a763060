// The commands that change the simulated logger: the paced page writes ("C" page 0, "L" page 1,
// calibration and modem pages), the older generation's configuration and calibration strings,
// the serial number, the alarm test and reset, remote-module requests and calibration points.
// What is written is kept, so a read afterwards gives it back.
#include "sim_logger.h"

namespace zelk::sim {

namespace {

constexpr int kPacket = 16;
constexpr int kOlderConfigString = 82; // kept at image bytes 6-87 (counted from 1)
constexpr int kOlderConfigAt = 5;
constexpr int kOlderCalibrationAt = 87; // image byte 88 on
// Page 0 bytes the firmware owns: type, firmware version, serial number, and the memory size
// code (the program writes it as 0).
constexpr int kOwnBytes = 5;
constexpr int kMemoryCode = 107;
constexpr int kAlarmStatus = 120;

quint8 u8(char c) {
    return static_cast<quint8>(c);
}

} // namespace

quint32 SimLogger::serial_number() const {
    if (is_older_generation(type_)) {
        if (older_image_.size() < 5) return 0;
        return (u8(older_image_[2]) << 16) | (u8(older_image_[3]) << 8) | u8(older_image_[4]);
    }
    const QByteArray p0 = page(0);
    return u8(p0[2]) | (u8(p0[3]) << 8) | (u8(p0[4]) << 16);
}

QByteArray SimLogger::checksum_answer(quint16 sum) const {
    if (fault_.corrupt_checksum) sum = quint16(sum + fault_.checksum_off_by);
    return checksum16_bytes(sum) + kTrailingByte;
}

// "C": types 50 and up take page 0 by the paced write; the older generation its configuration
// string, one byte at a time and unanswered.
void SimLogger::config_write() {
    if (is_older_generation(type_)) {
        expect(kOlderConfigString, &SimLogger::older_config);
        return;
    }
    start_paced_write(0);
}

// "L" and a page number: the paced write of that page; the older generation's calibration
// string.
void SimLogger::page_write() {
    if (is_older_generation(type_)) {
        expect(is_zn(type_) ? 16 : 6, &SimLogger::older_calibration);
        return;
    }
    expect(1, &SimLogger::page_write_request);
}

void SimLogger::page_write_request(const QByteArray& request) {
    start_paced_write(u8(request[0]));
}

void SimLogger::start_paced_write(int page) {
    write_page_ = page;
    write_bytes_.clear();
    send(QByteArray(1, kXon));
    expect(kPacket, &SimLogger::paced_packet);
}

void SimLogger::paced_packet(const QByteArray& packet) {
    write_bytes_ += packet;
    send(QByteArray(1, kXon));
    if (write_bytes_.size() < kPageSize)
        expect(kPacket, &SimLogger::paced_packet);
    else
        expect(2, &SimLogger::paced_checksum);
}

void SimLogger::paced_checksum(const QByteArray& sum) {
    const quint16 own = checksum16(write_bytes_);
    const quint16 got = quint16(u8(sum[0]) | (u8(sum[1]) << 8));
    if (got == own) {
        QByteArray p = write_bytes_;
        if (write_page_ == 0) {
            const QByteArray own = page(0);
            p.replace(0, kOwnBytes, own.left(kOwnBytes));
            p[kMemoryCode] = own[kMemoryCode];
        }
        pages_.insert(write_page_, p);
        pages_written_.append(write_page_);
        changes_ << QStringLiteral("page %1").arg(write_page_);
    } else {
        note(QStringLiteral("page %1 written with a wrong checksum").arg(write_page_));
    }
    send(checksum_answer(own));
}

void SimLogger::older_config(const QByteArray& string) {
    older_image_.replace(kOlderConfigAt, string.size(), string);
}

void SimLogger::older_calibration(const QByteArray& string) {
    older_image_.replace(kOlderCalibrationAt, string.size(), string);
}

// "N": three bytes of the number, low first, and their checksum; answered with the checksum
// the logger computed.
void SimLogger::serial_write() {
    expect(5, &SimLogger::serial_request);
}

void SimLogger::serial_request(const QByteArray& request) {
    const QByteArray number = request.left(3);
    const quint16 own = checksum16(number);
    if (quint16(u8(request[3]) | (u8(request[4]) << 8)) == own) {
        if (is_older_generation(type_)) {
            for (int i = 0; i < 3; ++i)
                older_image_[2 + i] = number[2 - i];
        } else {
            QByteArray p0 = page(0);
            p0.replace(2, 3, number);
            pages_.insert(0, p0);
        }
    } else {
        note(QStringLiteral("serial number with a wrong checksum"));
    }
    send(checksum_answer(own));
}

void SimLogger::alarm_test() {
    ++alarm_tests_;
    send(QByteArray(1, kStopDone));
}

void SimLogger::alarm_reset() {
    ++alarm_resets_;
    if (!is_older_generation(type_)) {
        QByteArray p0 = page(0);
        p0[kAlarmStatus] = '\0';
        pages_.insert(0, p0);
    }
    send(QByteArray(1, kStopDone));
}

// "M": address + 16 x channel, mode, letter, value and the check 65535 minus their sum.
void SimLogger::remote_command() {
    expect(6, &SimLogger::remote_request);
}

void SimLogger::remote_request(const QByteArray& request) {
    const quint16 check = checksum16(request.left(4));
    if (quint16(u8(request[4]) | (u8(request[5]) << 8)) != check) {
        note(QStringLiteral("remote request with a wrong check"));
        return;
    }
    const int address = u8(request[0]) & 0x0F;
    const int channel = u8(request[0]) >> 4;
    const int mode = u8(request[1]);
    const char letter = request[2];
    const int value = u8(request[3]);
    remote_requests_.append({address, channel, mode, letter, value});
    auto it = remote_modules_.find(address);
    if (it == remote_modules_.end()) return; // nobody at that address
    if ((letter == 'V' || letter == 'N') && it->silent_registers.contains(mode >> 4)) return;
    quint16 answer = 0;
    switch (letter) {
    case 'M':
        answer = it->status;
        break;
    case 'R':
        answer = it->readings.value(channel);
        break;
    case 'V':
        answer = it->registers.value(mode >> 4);
        break;
    case 'N':
        it->registers[mode >> 4] = quint8(value);
        answer = quint16(value);
        break;
    case 'E': {
        const RemoteModule moved = *it;
        remote_modules_.erase(it);
        remote_modules_.insert(value & 0x0F, moved);
        answer = quint16(value);
        break;
    }
    default:
        note(QStringLiteral("remote command '%1' not known").arg(QLatin1Char(letter)));
        return;
    }
    QByteArray out;
    out.append(char(answer & 0xFF));
    out.append(char(answer >> 8));
    quint16 sum = checksum16(out);
    if (fault_.corrupt_checksum) sum = quint16(sum + fault_.checksum_off_by);
    send(out + checksum16_bytes(sum) + kTrailingByte);
}

// "K": channel, point and value texts up to a carriage return; not answered.
void SimLogger::calibration_point() {
    write_bytes_.clear();
    expect(1, &SimLogger::calibration_point_byte);
}

void SimLogger::calibration_point_byte(const QByteArray& byte) {
    if (byte[0] == '\r') {
        calibration_points_.append(write_bytes_);
        return;
    }
    write_bytes_ += byte;
    expect(1, &SimLogger::calibration_point_byte);
}

} // namespace zelk::sim
