// The logger's boot-loader protocol, over an open transport, for a firmware file already read
// and checked (intel_hex.h):
//
//   1-3  echo pings "X", "P", "B" (the firmware upload command)
//   4    the entry word, a character at a time; the boot loader answers "BOOT" (more may
//        follow) within 2 s
//   5    the start command "S", 0, 112, 143 (prepare 28672 bytes); "f" within 2 s
//   6    per record: "Z" and the record's bytes (count, address, type, data, checksum), each
//        byte after the inter-character pause; "f" within 2 s
//   7    the finish word, a character at a time; "f" within 2 s, after which the logger
//        restarts under its new firmware
//
// Step 7 waits for the boot loader's "f" and fails without it: a programming the boot loader
// did not confirm is no success. An acknowledgement is the first byte received after the
// step's last byte; the receive buffer is not emptied between steps. Every wait lets events
// run, so a Cancel can be pressed: it is honoured between records (never inside one) and
// leaves the logger in its boot loader, where the next press starts again from the pings.
//
// The upload holds the port (comm_port_in_use) for its whole length, so no other exchange
// starts on the link while events run.
#pragma once

#include "production/intel_hex.h"

#include <QByteArray>

#include <functional>

namespace zelk {

class SerialTransport;

inline constexpr qint64 kBootReplyMs = 2000;
inline constexpr char kBootAnnouncement[] = "BOOT";

// The failure texts, as the windows show them.
inline constexpr char kNoConnection[] = "Connection Not Acknowledged";
inline constexpr char kNoProgram[] = "Program Not Acknowledged";
inline constexpr char kNoUploadCommand[] = "Firmware Upload Command Not Acknowledged";
inline constexpr char kNoBootAnnouncement[] = "'BOOT' request not received from Logger";
inline constexpr char kNoStartAck[] = "Timeout while waiting for 'f' from 'S' command";
inline constexpr char kNoRecordAck[] = "Timeout waiting for 'f' between records using 'Z' command";
inline constexpr char kNoFinishAck[] = "Timeout waiting for 'f' after Finish";

// The start command: "S", the length 28672 low byte first, and 255 minus the length's bytes.
QByteArray boot_start_command();

struct BootUpload {
    enum class Outcome { Done, Failed, Cancelled };
    Outcome outcome = Outcome::Failed;
    QByteArray failure;       // one of the texts above
    bool ping_failed = false; // steps 1-3 (the windows show those in the status bar too)
    int records_sent = 0;     // records acknowledged
    bool ok() const { return outcome == Outcome::Done; }
};

struct BootLoaderSteps {
    QByteArray entry_word, finish_word; // five characters each
    // Progress lines: "Establishing Contact...", "Sending Start Sentance", "Uploading Hex file
    // to Micro"; unset: none.
    std::function<void(const QByteArray&)> report;
    // After each acknowledged record: records acknowledged, records in all.
    std::function<void(int sent, int total)> record_done;
    // Asked between records; true ends the upload there.
    std::function<bool()> cancel_asked;
};

// Runs steps 1 to 7 for `file` on `t`. The bytes of a record are paced by delaybeforecharsend.
BootUpload run_boot_upload(SerialTransport& t, const HexFile& file, const BootLoaderSteps& steps);

} // namespace zelk
