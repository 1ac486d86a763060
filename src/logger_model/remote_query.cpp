/*
 * Turns values from the logger link and the registry into texts and numbers for the user. The
 * module query is passed in as a function, so this code decides only which bus address to ask and
 * how to word the answer. Texts are built apart from the boxes that show them and can be used
 * without a display.
 */
#include "logger_model/remote_query.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"

namespace zelk {

namespace {

// This must be tested before an answer is decoded: its low byte 0xFF would otherwise read as type
// 15, version 15.
constexpr qint64 kNoAnswer = 65535;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

} // namespace

int comm_timeout() {
    const Publics& p = app().publics;
    // The conditional operator binds last, so any one of the three flags gives 3 seconds.
    return p.comm_mode_modem || p.comm_mode_radio || p.in_tcp_mode ? 3 : 1;
}

QByteArray valid_configeration(const RegistryRecord& record) {
    // Only the first 15 codes count, even if the field is wider. A record with both faults reports
    // the probes, since they are tested first.
    const QByteArray probes = record.bytes("probes").left(15);
    const qsizetype bad = probes.count(char(0xff));
    if (bad > 0)
        return "There are " + QByteArray::number(bad) +
               " bad Probe entries in the Logger Configuration";
    const QDateTime last = record.get("lastprog").datetime();
    if (!last.isValid() || last.date() < QDate(1901, 1, 1))
        return "The Date Last Programmed is invalid";
    return "OK";
}

QByteArray remote_test_text(qint64 answer, int channel, dbf::Table& remote_types) {
    // An answer of 0x52 splits into type 2 and version 5, which is shown as (5 + 10) / 10 = "1.5".
    const int low = int(answer & 0xff);
    const int type = low & 0x0f;
    const int version = low >> 4;
    const int index = remote_types.field_index("typeid");
    // locate leaves remote_types on the matching record, and the reads below depend on that
    // position.
    if (index < 0 || !remote_types.locate([index, type](const dbf::RecordView& r) {
            return r.number(index, -1) == type;
        }))
        return " Type Unknown\r";
    QByteArray text = remote_types.get("type").text().trimmed() + "   Ver " +
                      QByteArray::number((version + 10) / 10.0, 'f', 1) + "\r";
    if (channel >= 1 && channel <= 6)
        text += "Channel " + QByteArray::number(channel) + " is " +
                remote_types.get("ch" + QByteArray::number(channel)).text();
    return text;
}

void remote_test(int address, int channel, dbf::Table& remote_types,
                 const std::function<qint64(int bus_address)>& query) {
    // The user's module 1 is bus address 0; the silence message goes back to the user's number.
    const qint64 answer = query(address - 1);
    const QByteArray text = answer == kNoAnswer ? "No response Received from Module Address" +
                                                      QByteArray::number(address)
                                                : remote_test_text(answer, channel, remote_types);
    app().display().message_box(text, "Remote Module Test", MessageIcon::Information);
}

QByteArray hotkeyhelp_text() {
    static const char* const lines[] = {
        "F1   - Context Sensitive Help",
        "F2   - Create NEW dataset with download and save",
        "F3   - OPEN existing dataset",
        "F4   - SAVE current downloaded dataset",
        "F5   - JOIN datasets",
        "F6   - EXPORT dataset to other applications",
        "F7   - PRINT",
        "F8   - VALUES view",
        "F9   - STATISTICS view",
        "F10 - GRAPH view",
        "F11 - REALTIME display",
        "F12 - LOGGER CONTROL screen",
    };
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + '\r';
    return text;
}

void hotkeyhelp() {
    app().display().message_box(hotkeyhelp_text(), "Hot Keys", MessageIcon::Information);
}

int asciihex2bin(const QByteArray& two) {
    // front() and back() need at least one character. For two, "3F" gives 16 x 3 + 15 = 63.
    if (two.isEmpty()) return 0;
    return 16 * hex_digit(two.front()) + hex_digit(two.back());
}

} // namespace zelk
