/*
 * Builds blank-padded request texts, sends them over the transport and cuts the replies into
 * values. Exchanges with a known reply length go through request(), which empties the input, sends
 * and collects; the name list has no known length and ends by silence instead. Apart from page
 * fetching, an exchange that times out shows it by a short or empty reply, which the caller passes
 * on to the matching parser.
 */
#include "datasets/palm/palm_protocol.h"

#include "link/command.h"
#include "link/serial_transport.h"
#include "platform/clock.h"
#include "platform/wait.h"

namespace zelk {

namespace {

constexpr qsizetype kVersionChars = 10;
constexpr qsizetype kFileChars = 40;
constexpr qsizetype kOpenChars = 16;
constexpr qsizetype kPageBytes = 256;

QByteArray request(SerialTransport& t, const QByteArray& text, qsizetype want, qint64 ms) {
    t.ClearSerialBuff();
    t.PutSerialStr(text);
    return collect_reply(t, want, ms);
}

} // namespace

QByteArray palm_word(const char* word) {
    return QByteArray(word).leftJustified(10, ' ');
}

QByteArray get_file_request(const QByteArray& name) {
    return palm_word("Get File") + name.leftJustified(23, ' ');
}

QByteArray open_data_request(const QByteArray& name) {
    return palm_word("Open Data") + name.leftJustified(24, ' ');
}

// Page 12 becomes "Get Data  12    ", 16 characters. Padding does not cut, so a number of more
// than six digits makes the request longer.
QByteArray get_data_request(qint64 page) {
    return palm_word("Get Data") + QByteArray::number(page).leftJustified(6, ' ');
}

// Each asterisk closes one name and opens the next: "x*A*B*y" gives A and B. Two adjacent
// asterisks give an empty name, and a reply with fewer than two gives an empty list.
QByteArrayList split_fat(const QByteArray& reply) {
    QByteArrayList names;
    qsizetype at = reply.indexOf('*');
    while (at >= 0 && names.size() < kPalmMaxDatasets) {
        const qsizetype next = reply.indexOf('*', at + 1);
        if (next < 0) break;
        names << reply.mid(at + 1, next - at - 1);
        at = next;
    }
    return names;
}

// "  42 7" gives 42. The ten-digit limit keeps the value at 9,999,999,999 or less, well inside
// qint64, however long the field is.
qint64 leading_number(const QByteArray& field) {
    qsizetype i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    qint64 value = 0;
    for (int digits = 0; i < field.size() && digits < 10; ++i, ++digits) {
        const char c = field[i];
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

PalmFileInfo parse_file_reply(const QByteArray& reply) {
    PalmFileInfo info;
    info.logtypetxt = reply.mid(0, 10);
    info.serialtxt = reply.mid(10, 10);
    info.samples = leading_number(reply.mid(20, 10));
    info.trips = leading_number(reply.mid(30, 10));
    return info;
}

std::optional<qint64> parse_open_reply(const QByteArray& reply) {
    const QByteArray field = reply.left(6).trimmed();
    // Tested here because leading_number() gives 0 for text without digits, which would pass for a
    // last page of 0.
    if (field.isEmpty() || field[0] < '0' || field[0] > '9') return std::nullopt;
    return leading_number(field);
}

QByteArray palm_get_version(SerialTransport& t) {
    return request(t, palm_word("Get Ver"), kVersionChars, kPalmVersionMs);
}

QByteArray palm_get_fat(SerialTransport& t) {
    t.ClearSerialBuff();
    t.PutSerialStr(palm_word("Get FAT"));
    Clock& clock = current_clock();
    QByteArray got;
    // Counting from the sending lets a silent Palm end the wait after kPalmListQuietMs instead of
    // kPalmListMs.
    qint64 last_arrival = clock.elapsed_ms();
    wait_until(
        [&] {
            if (t.inbuffercount() > 0) {
                got += t.GetSerialStr();
                last_arrival = clock.elapsed_ms();
            }
            return got.size() >= kMaxReplyBytes ||
                   clock.elapsed_ms() - last_arrival >= kPalmListQuietMs;
        },
        kPalmListMs);
    return got;
}

QByteArray palm_get_file(SerialTransport& t, const QByteArray& name) {
    return request(t, get_file_request(name), kFileChars, kPalmFileMs);
}

QByteArray palm_open_data(SerialTransport& t, const QByteArray& name) {
    return request(t, open_data_request(name), kOpenChars, kPalmOpenMs);
}

std::optional<QByteArray> palm_fetch_page(SerialTransport& t, qint64 page) {
    const QByteArray text = get_data_request(page);
    QByteArray got = request(t, text, kPageBytes, kPalmPageMs);
    if (got.size() < kPageBytes) {
        // The repeat clears the input again, so bytes of the short first reply that arrive during
        // the pause are dropped and not joined to the second.
        pause(kPalmPageRepeatPauseMs);
        got = request(t, text, kPageBytes, kPalmPageMs);
    }
    if (got.size() < kPageBytes) return std::nullopt;
    return got.left(kPageBytes);
}

void palm_close_data(SerialTransport& t) {
    t.PutSerialStr(palm_word("Close Data"));
}

void palm_breaklink(SerialTransport& t) {
    t.PutSerialStr(palm_word("Breaklink"));
}

} // namespace zelk
