/*
 * Talks to the modules on the logger's remote bus by sending a six-byte request and checking a
 * five-byte answer. remote_answer does the whole exchange, and CommandGetremote flattens its
 * failures to 65535 for callers that want a plain number. The scan uses the flat form for each
 * address and leaves the results in a status array that remotestatus() shares with the rest of the
 * program.
 */
#include "link/remote_commands.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/checksum.h"
#include "link/command.h"
#include "platform/wait.h"

namespace zelk {

namespace {

struct RemoteBus {
    // Filled at construction, because a zero would read as a module's answer before the first scan
    // has run.
    RemoteStatus status = [] {
        RemoteStatus s;
        s.fill(kRemoteNoAnswer);
        return s;
    }();
};

std::nullopt_t remote_error(const QByteArray& text) {
    app().display().message_box(text, "Remote Error", MessageIcon::Warning);
    return std::nullopt;
}

std::nullopt_t remote_fails(const QByteArray& reason) {
    command_fails(reason);
    return std::nullopt;
}

} // namespace

qint64 CommandGetremote(int address, int channel, int mode, const QByteArray& letter, int value) {
    return remote_answer(address, channel, mode, letter, value).value_or(kRemoteNoAnswer);
}

std::optional<qint64> remote_answer(int address, int channel, int mode, const QByteArray& letter,
                                    int value) {
    const int code = letter.isEmpty() ? 0 : quint8(letter[0]);
    // The address takes the low four bits and the channel the high four: address 3 on channel 15
    // gives 243. Only the combined byte is range-checked, so address 16 on channel 0 equals
    // address 0 on channel 1.
    const int target = address + 16 * channel;
    if (target > 255 || target < 0)
        return remote_error("Address + Channel is > 255\rAddress = " + plain(address) +
                            "\rChannel = " + plain(channel));
    if (mode > 255 || mode < 0) return remote_error("Remote Mode is > 255");
    if (code > 255) return remote_error("Remote Command is > 255");
    if (value > 255 || value < 0) return remote_error("Change Address is > 255");

    Exchange exchange;
    SerialTransport& t = exchange.t();
    t.ClearSerialBuff();
    QByteArray request;
    for (int b : {target, mode, code, value})
        request.append(char(b));
    // Address 0, channel 15, mode 0, "M" and value 0 make the bytes 240, 0, 77, 0. Their sum is
    // 317, the check 65218, sent as 194 then 254.
    request += checksum16_bytes(checksum16(request));

    if (!ping_sequence(t)) return std::nullopt;
    if (!ping_command(t, 'M', "Remote Command Not Acknowledged")) return std::nullopt;
    t.PutSerialStr(request);
    const QByteArray reply = collect_reply(t, 5, comm_timeout_ms());
    if (reply.size() < 5) return remote_fails("Data Too Short" + wide10(reply.size()));
    // Bytes 0 and 1 are the value, 2 and 3 its check; the fifth must arrive but is not examined.
    const qint64 received = received16(reply.mid(2, 2));
    const qint64 computed = checksum16(reply.left(2));
    if (received != computed)
        return remote_fails("Checksum Failed " + wide10(received) + " " + wide10(computed));
    app().publics.errormessage = "Read Remote Probe Successful";
    return received16(reply.left(2));
}

RemoteStatus& remotestatus() {
    return app().service<RemoteBus>().status;
}

void scanremotes() {
    RemoteStatus& status = remotestatus();
    // Old results go first, so a scan stopped halfway shows the unvisited addresses as unanswered.
    status.fill(kRemoteNoAnswer);
    Publics& p = app().publics;
    QByteArray found;
    for (int i = 0; i < 15; ++i) {
        message_display("Scanning for Remote Module: " + plain(i + 1) +
                        (found.isEmpty() ? QByteArray() : "   Found " + found));
        status[size_t(i)] = CommandGetremote(i, 15, 0, "M", 0);
        // Rebuilt after each address for the next progress line; answers from addresses 0 and 3
        // are listed as 1 and 4.
        found.clear();
        for (int k = 0; k <= i; ++k)
            if (status[size_t(k)] != kRemoteNoAnswer) found += plain(k + 1) + "  ";
        // Lets waiting user input through, so that a stop request can set bailoutflag. It takes
        // effect between addresses, not during an exchange.
        pump_events();
        if (p.bailoutflag) {
            // Reset here, or the next scan would end after its first address.
            p.bailoutflag = false;
            message_display("Remote Modules Scan Stopped");
            return;
        }
    }
    message_display(found.isEmpty() ? QByteArray("No Remote Modules Found")
                                    : "Remote Modules " + found + "Found");
}

} // namespace zelk
