#include "datasets/logger_download.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/port_in_use.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "link/command.h"
#include "link/download.h"
#include "link/download_tables.h"
#include "link/download_update.h"
#include "link/memory_model.h"
#include "link/read_commands.h"
#include "link/sample_decoding.h"
#include "logger_model/logger_family.h"
#include "platform/dbf/table.h"

#include <algorithm>
#include <vector>

namespace zelk {

namespace {

qint64 record_integer(const dbf::Table& master, const char* field) {
    return master.get(field).integer();
}

DownloadOutcome& ended(DownloadOutcome& out, DownloadEnd end, const QByteArray& reason) {
    out.end = end;
    out.reason = reason.isEmpty() ? QByteArray("Download Failed") : reason;
    app().publics.errormessage = out.reason;
    return out;
}

QByteArray other_logger_text(const DownloadOutcome& out) {
    return "Logger " + identity_text(out.logger) + " answered, but the dataset is of logger " +
           identity_text(out.dataset) +
           ": nothing was downloaded or saved. Connect again to download this logger.";
}

qint64 last_sample_in(dbf::Table& active) {
    active.go_bottom();
    return active.eof() ? 0 : active.get("Sample").integer();
}

void update_gap_box(qint64 start, qint64 held) {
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
}

// The configuration read, refused when another logger answered: the record and the image are
// then put back as they were. False when the download must end (`out` says why).
bool read_configuration(const DownloadRequest& request, qint64 recno, DownloadOutcome& out) {
    Publics& p = app().publics;
    Tables& t = *shared_tables();
    dbf::Table& master = *t.table("master");
    const bool update = request.kind == DownloadKind::Update;
    {
        const RecordPairCopy before(master, *t.table("submaster"));
        const QByteArray image_before = p.configstring;
        out.configuration_read = command(CommandGetConfig, update ? "Downloading Configuration"
                                                                  : "Downloading Configeration");
        t.go_registry(recno);
        if (out.configuration_read) {
            out.logger = logger_identity(master);
            if (out.logger != out.dataset) {
                before.restore();
                p.configstring = image_before;
                ended(out, DownloadEnd::OtherLogger, other_logger_text(out));
                return false;
            }
        }
    }
    if (update)
        message_display(out.configuration_read ? "Configuration Download Sucessful"
                                               : "Configuration Download Failed");
    if (out.configuration_read) return true;
    const QByteArray why = p.errormessage;
    if (!update && request.go_on_without_configuration && request.go_on_without_configuration()) {
        t.go_registry(recno); // a box may have let the timers move the record
        return true;
    }
    ended(out, DownloadEnd::ConfigurationFailed, why);
    return false;
}

// The samples the update asks for: after the last row of `active`, from the oldest one held.
bool update_range(const dbf::Table& master, DownloadOutcome& out) {
    dbf::Table* active = active_table();
    if (!active) {
        app().display().message_box(kNoActiveFile, "Zelk7", MessageIcon::None);
        ended(out, DownloadEnd::NothingArrived, kNoActiveFile);
        return false;
    }
    const qint64 end = record_integer(master, "totsamples");
    const qint64 held = FirstSampleNumber(end);
    qint64 start = last_sample_in(*active) + 1;
    if (start < held) update_gap_box(start, held);
    if (is_current_generation(record_integer(master, "logtype"))) start = std::max(start, held);
    out.first = start;
    out.last = end;
    return true;
}

// The blocks and the decode of out.first..out.last. True when rows were stored.
bool fetch_and_decode(bool update, qint64 logtype, DownloadOutcome& out) {
    Publics& p = app().publics;
    // Nothing newer: no page is fetched (a list built for it could span the whole ring).
    if (update && out.first > out.last) return true;
    const std::vector<qint64> plan = is_current_generation(logtype)
                                         ? pages_to_download(out.first, out.last)
                                         : std::vector<qint64>{};
    // The pages stay only with the rows decoded from them: a failed, cancelled or abandoned
    // download leaves the buffer, the table and every saved file as they were.
    PageBufferGuard buffer;
    if (!downloadgetblocks(plan)) return false;
    const bool decoded = update ? ProcessDataUpdate(out.first, out.last, plan)
                                : ProcessData(out.first, out.last, plan);
    // A download that skipped blocks stores what came; the decode names what is missing.
    const bool partial = !decoded && decode_left_samples_out();
    if (!decoded && !partial) return false;
    buffer.keep();
    if (is_current_generation(logtype)) p.adownloadpages = plan;
    if (partial) {
        const SamplesLeftOut gap = decode_samples_left_out();
        out.missing = gap.count;
        out.first_missing = gap.first;
        out.last_missing = gap.last;
        out.end = DownloadEnd::Partial;
        out.reason = p.errormessage;
    }
    return true;
}

} // namespace

DownloadOutcome download_logger(const DownloadRequest& request) {
    DownloadOutcome out;
    Tables* t = shared_tables();
    dbf::Table* master = t ? t->table("master") : nullptr;
    if (!master || !t->table("submaster"))
        return ended(out, DownloadEnd::ConfigurationFailed,
                     "The dataset registry (master, submaster) is not open");
    const qint64 recno = go_connected_record();
    if (recno == 0) return ended(out, DownloadEnd::ConfigurationFailed, "No Logger Connected");
    const PortInUse hold;
    out.dataset = logger_identity(*master);
    out.logger = out.dataset;

    const bool update = request.kind == DownloadKind::Update;
    if (!read_configuration(request, recno, out)) return out;
    const qint64 logtype = record_integer(*master, "logtype");
    if (update) {
        if (!update_range(*master, out)) return out;
    } else {
        out.last = record_integer(*master, "totsamples");
        out.first = is_current_generation(logtype) ? FirstSampleNumber(out.last) : 1;
    }
    out.end = DownloadEnd::Complete;
    if (!fetch_and_decode(update, logtype, out)) {
        const QByteArray why = app().publics.errormessage;
        if (update) message_display("Update Failed ~ " + why);
        return ended(out, DownloadEnd::NothingArrived, why);
    }
    if (update) {
        message_display("Finished Update");
    } else {
        t->go_registry(recno);
        TrimIfLooping();
    }
    return out;
}

} // namespace zelk
