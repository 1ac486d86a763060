/*
 * Decodes Intel HEX text into checked records and stops at the first problem. read_intel_hex_file
 * loads the bytes and hands them to read_intel_hex, which cuts them into lines and passes each
 * non-blank one to read_record. read_record keeps the rules of a single record; the loop's flag
 * and counter keep those of the whole file. Failures leave through refuse, so a caller gets either
 * the full set of records with ok set or a problem without records.
 */
#include "production/intel_hex.h"

#include <QFile>

namespace zelk {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool blank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView line) {
    while (!line.isEmpty() && blank(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && blank(line.back()))
        line.chop(1);
    return line;
}

QByteArray hex2(int value) {
    return QByteArray::number(value, 16).rightJustified(2, '0').toUpper();
}

HexCheck refuse(int line, QByteArray problem) {
    HexCheck c;
    c.line = line;
    c.problem = std::move(problem);
    return c;
}

// One record line (colon included); the problem, or empty with `out` filled.
QByteArray read_record(QByteArrayView line, HexRecord& out) {
    // The caller has skipped blank lines, so front() has a character to read.
    if (line.front() != ':') return "a record must begin with a colon";
    const QByteArrayView digits = line.sliced(1);
    // An even count keeps digits[i + 1] in range below.
    if (digits.size() % 2 != 0) return "the record has an odd number of hexadecimal digits";
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int high = hex_digit(digits[i]), low = hex_digit(digits[i + 1]);
        if (high < 0 || low < 0) return "the record holds a character that is no hexadecimal digit";
        bytes.append(char(high << 4 | low));
    }
    // Count, two address bytes, type and checksum make five bytes. With them present, the
    // accessors of HexRecord can read their fixed positions.
    if (bytes.size() < 5) return "the record is too short";
    if (bytes.size() != quint8(bytes[0]) + 5)
        return "the record's byte count does not match its data";
    quint8 sum = 0;
    // The checksum byte is summed too: for :00000001FF the sum is 01 + FF = 256, which wraps to 0
    // in eight bits.
    for (char b : bytes)
        sum = quint8(sum + quint8(b));
    if (sum != 0) return "the record's checksum is wrong";
    out.bytes = bytes;
    const int type = out.type();
    if (type != kHexDataRecord && type != kHexEndRecord)
        return "record type " + hex2(type) + " is not taken by the logger's boot loader";
    if (type == kHexEndRecord && out.count() != 0) return "the end record carries data";
    if (type == kHexDataRecord) {
        if (out.count() > kBootRecordDataBytes)
            return "the record holds more than " + QByteArray::number(kBootRecordDataBytes) +
                   " data bytes";
        const QByteArray address = hex2(out.address() >> 8) + hex2(out.address() & 0xFF);
        if (out.address() >= kBootProgramMemory)
            return "the record's address " + address + " lies outside the logger's program memory";
        // The end is tested apart from the start: 8 bytes at 6FF8 end exactly at 7000 and pass, 9
        // bytes there are refused.
        if (out.address() + out.count() > kBootProgramMemory)
            return "the record at address " + address + " runs past the end of the logger's " +
                   "program memory (" + hex2(kBootProgramMemory >> 8) +
                   hex2(kBootProgramMemory & 0xFF) + ")";
    }
    return {};
}

} // namespace

QByteArray HexCheck::message() const {
    if (line <= 0) return problem;
    return "Line " + QByteArray::number(line) + ": " + problem;
}

HexCheck read_intel_hex(QByteArrayView text) {
    HexCheck check;
    check.file.size = text.size();
    if (text.size() > kMostHexFileBytes) return refuse(0, "the file is too large for firmware");
    bool ended = false;
    int data_records = 0;
    int line_number = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        // One line: up to a CR, an LF or a CR LF.
        qsizetype end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const QByteArrayView line = trimmed(text.sliced(at, end - at));
        ++line_number;
        at = end;
        // A CR LF is taken as one line end; counting it as two would put wrong line numbers into
        // the messages.
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;

        // Blank lines are already counted here, and this test comes before the one on ended so
        // that they may follow the end record.
        if (line.isEmpty()) continue;
        if (ended) return refuse(line_number, "the file goes on after its end record");
        HexRecord record;
        record.line = line_number;
        if (QByteArray problem = read_record(line, record); !problem.isEmpty())
            return refuse(line_number, problem);
        if (record.type() == kHexEndRecord) ended = true;
        if (record.type() == kHexDataRecord) ++data_records;
        check.file.records.push_back(std::move(record));
    }
    // This test also proves that records is not empty, which back() below needs.
    if (data_records == 0) return refuse(0, "the file holds no program data");
    if (!ended)
        return refuse(check.file.records.back().line, "the file ends without its end record");
    check.ok = true;
    return check;
}

HexCheck read_intel_hex_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse(0, "the file could not be opened");
    if (file.size() > kMostHexFileBytes) return refuse(0, "the file is too large for firmware");
    // The one byte beyond the limit lets read_intel_hex refuse a file that grew after the size
    // test, instead of checking a cut-off part of it.
    const QByteArray text = file.read(kMostHexFileBytes + 1);
    return read_intel_hex(text);
}

} // namespace zelk
