#include "link/download_update.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/command.h"
#include "link/download.h"
#include "link/download_tables.h"
#include "link/memory_model.h"
#include "link/read_commands.h"
#include "link/sample_decoding.h"

namespace zelk {

namespace {

constexpr int kStopWhenFullBit = 0x40; // logstatus bit 6

qint64 master_integer(const char* field) {
    return app().tables().field("master", field).toLongLong();
}

bool read_configuration() {
    return command([] { return CommandGetConfig(); }, "Downloading Configuration");
}

// The block download and the full decode of samples first to last.
// The page buffer keeps this download's pages only when the table was decoded from them.
bool fetch_and_decode(qint64 first, qint64 last) {
    PortInUse in_use;
    PageBufferGuard buffer;
    if (current_logtype() >= 50) PagesToDownload(first, last);
    if (!downloadgetblocks()) return false;
    const bool decoded = ProcessData(first, last);
    if (decoded || decode_left_samples_out()) buffer.keep();
    return decoded;
}

qint64 last_sample_in(dbf::Table& active) {
    active.go_bottom();
    return active.eof() ? 0 : active.get("Sample").integer();
}

} // namespace

bool download_logger_memory() {
    if (!read_configuration()) return false;
    const qint64 last = master_integer("totsamples");
    const qint64 first = current_logtype() >= 50 ? FirstSampleNumber(last) : 1;
    if (!fetch_and_decode(first, last)) return false;
    TrimIfLooping();
    return true;
}

bool updatelive() {
    Publics& p = app().publics;
    if (!read_configuration()) {
        message_display("Configuration Download Failed");
        return false;
    }
    message_display("Configuration Download Sucessful");
    dbf::Table* active = active_table();
    if (!active) {
        p.errormessage = kNoActiveFile;
        app().display().message_box(kNoActiveFile, "Zelk7", MessageIcon::None);
        return false;
    }
    const qint64 held = FirstSampleNumber(master_integer("totsamples"));
    qint64 start = last_sample_in(*active) + 1;
    if (start < held)
        app().display().message_box("The next sample number required for\r"
                                    "a contiguous dataset is " +
                                        QByteArray::number(start) +
                                        "\r"
                                        "however the next sample number available\r"
                                        "from the logger is " +
                                        QByteArray::number(held) +
                                        "\r\r"
                                        "The dataset will be downloaded and saved\r"
                                        "but there will be a hole in the data",
                                    "Dataset Update Problem", MessageIcon::Warning);
    const qint64 end = master_integer("totsamples");
    bool ok = true;
    {
        PortInUse in_use;
        PageBufferGuard buffer;
        const bool paged = current_logtype() >= 50;
        if (paged) start = std::max(start, FirstSampleNumber(end));
        // Nothing newer: no page is fetched (a list built for it could span the whole ring).
        if (start <= end) {
            if (paged) PagesToDownload(start, end);
            ok = downloadgetblocks() && ProcessDataUpdate(start, end);
            // What came was appended, the missing samples named: that is the dataset now.
            if (!ok && decode_left_samples_out()) ok = true;
        }
        if (ok) buffer.keep();
    }
    p.comm_port_in_use = false;
    if (!ok) {
        message_display("Update Failed ~ " + p.errormessage);
        return false;
    }
    message_display("Finished Update");
    return true;
}

qint64 firstsamplenow() {
    read_configuration();
    return FirstSampleNumber(master_integer("totsamples"));
}

bool TrimIfLooping() {
    // The stop-when-full bit of the configuration read before the download.
    if (master_integer("logstatus") & kStopWhenFullBit) return true;
    const qint64 first = firstsamplenow();
    dbf::Table* active = active_table();
    if (!active) return false;
    bool any = false;
    for (active->go_top(); !active->eof(); active->skip(1)) {
        if (active->get("Sample").integer() < first) {
            active->delete_record();
            any = true;
        }
    }
    return !any || active->pack();
}

bool download_sample_range(qint64 first, qint64 last) {
    const qint64 total = master_integer("totsamples");
    if (current_logtype() >= 50) first = std::max(first, FirstSampleNumber(total));
    first = std::max<qint64>(first, 1);
    last = std::min(last, total);
    return fetch_and_decode(first, last);
}

bool download_from_reset_logger(qint64 n) {
    const qint64 capacity = TotalSamplesInDataMemory();
    return fetch_and_decode(1, std::min(n, capacity));
}

} // namespace zelk
