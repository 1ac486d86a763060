/*
 * Sends a firmware file to a logger as one straight exchange: pings, entry word, start command,
 * records, finish word. Each step waits for its answer and the first one missing ends the upload
 * with that step's text, so a result of Done means that every step was confirmed. The caller
 * supplies the two words and optional callbacks for progress and cancelling.
 */
#include "production/boot_loader.h"

#include "link/command.h"
#include "link/serial_transport.h"
#include "platform/wait.h"

namespace zelk {

namespace {

constexpr int kStartLength = kBootProgramMemory; // 0x7000

// The first byte received within the boot loader's reply time is its "f".
bool acknowledged(SerialTransport& t) {
    // Whether the wait ended by a byte or by the time limit isn't looked at; the comparison below
    // decides both cases.
    wait_until([&] { return t.inbuffercount() > 0; }, kBootReplyMs);
    return t.GetSerialChar() == "f";
}

void send_word(SerialTransport& t, const QByteArray& word) {
    for (char c : word)
        t.PutSerialChar(QByteArray(1, c));
}

} // namespace

// The mask keeps the sum within one byte. Here it is 0 + 112, so the last byte is 143; a length of
// 0x7FFF would give 255 + 127 = 382, masked to 126, and so 129.
QByteArray boot_start_command() {
    const int low = kStartLength & 0xFF, high = kStartLength >> 8;
    QByteArray s("S");
    s.append(char(low));
    s.append(char(high));
    s.append(char(255 - ((low + high) & 0xFF)));
    return s;
}

BootUpload run_boot_upload(SerialTransport& t, const HexFile& file, const BootLoaderSteps& steps) {
    BootUpload r;
    const auto report = [&](const char* line) {
        if (steps.report) steps.report(line);
    };
    // Returns the result as it stands, so records_sent still tells how far the upload came.
    const auto fail = [&](const char* why, bool ping = false) {
        r.outcome = BootUpload::Outcome::Failed;
        r.failure = why;
        r.ping_failed = ping;
        return r;
    };

    report("Establishing Contact...");
    // Only these three failures set ping_failed, which lets the caller tell a logger that did not
    // answer from an upload that broke off.
    if (!t.Pinglogger('X')) return fail(kNoConnection, true);
    if (!t.Pinglogger('P')) return fail(kNoProgram, true);
    if (!t.Pinglogger('B')) return fail(kNoUploadCommand, true);

    send_word(t, steps.entry_word);
    const QByteArray announced = collect_reply(t, 4, kBootReplyMs);
    if (!announced.startsWith(kBootAnnouncement)) return fail(kNoBootAnnouncement);

    report("Sending Start Sentance");
    t.PutSerialStr(boot_start_command());
    if (!acknowledged(t)) return fail(kNoStartAck);

    report("Uploading Hex file to Micro");
    const int total = int(file.records.size());
    for (const HexRecord& record : file.records) {
        if (steps.cancel_asked && steps.cancel_asked()) {
            r.outcome = BootUpload::Outcome::Cancelled;
            return r;
        }
        t.PutSerialChar("Z");
        for (char byte : record.bytes) {
            char_pause();
            t.PutSerialByte(quint8(byte));
        }
        if (!acknowledged(t)) return fail(kNoRecordAck);
        // Counted only after the acknowledgement, so the callback's `sent` is at least 1 and the
        // record just confirmed has index sent - 1.
        ++r.records_sent;
        if (steps.record_done) steps.record_done(r.records_sent, total);
    }

    send_word(t, steps.finish_word);
    if (!acknowledged(t)) return fail(kNoFinishAck);
    r.outcome = BootUpload::Outcome::Done;
    return r;
}

} // namespace zelk
