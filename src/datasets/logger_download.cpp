#include "datasets/logger_download.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/openers.h"
#include "app/port_in_use.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/connection.h"
#include "link/command.h"
#include "link/download.h"
#include "link/download_tables.h"
#include "link/download_update.h"
#include "link/memory_model.h"
#include "link/read_commands.h"
#include "link/sample_decoding.h"
#include "link/transport_switch.h"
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

QByteArray other_logger_text(const LoggerIdentity& answered, const LoggerIdentity& dataset) {
    return "Logger " + identity_text(answered) + " answered, but the dataset is of logger " +
           identity_text(dataset) +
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

// The configuration read, refused when another logger answered. False when the download must
// end (`out` says why).
bool read_configuration(const DownloadRequest& request, qint64 recno, DownloadOutcome& out) {
    Publics& p = app().publics;
    Tables& t = *shared_tables();
    const bool update = request.kind == DownloadKind::Update;
    const ConnectedRead read = read_connected_logger(
        recno, update ? "Downloading Configuration" : "Downloading Configeration", &out.logger);
    out.configuration_read = read != ConnectedRead::Failed;
    if (read == ConnectedRead::OtherLogger) {
        ended(out, DownloadEnd::OtherLogger, p.errormessage);
        return false;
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
        out.missing = decode_samples_left_out();
        out.end = DownloadEnd::Partial;
        out.reason = p.errormessage;
    }
    return true;
}

// The update's rows that the logger overwrote while they were fetched go, and the user is told.
void drop_overwritten_rows(DownloadOutcome& out) {
    Publics& p = app().publics;
    const TrimmedRows trimmed = trim_overwritten(out.first);
    out.dropped = trimmed.count;
    if (trimmed.count == 0) return;
    const QByteArray text = QByteArray::number(trimmed.count) + " samples (" +
                            QByteArray::number(trimmed.first) + " to " +
                            QByteArray::number(trimmed.last) +
                            ") were dropped: the logger overwrote them while they were downloaded";
    p.errormessage = text;
    message_display(text);
    if (!p.this_is_a_revo_op)
        app().display().message_box(text, "Dataset Update Problem", MessageIcon::Warning);
}

} // namespace

// The link is gone: the logger counts as disconnected at once, so it can be connected (or
// dialled) again; a modem's port goes back to the logger's own, and its window is told.
void drop_lost_link() {
    Publics& p = app().publics;
    if (p.comm_mode_modem) {
        modemdisconnect();
        p.comm_mode_modem = false;
        openers().run("modem_connection_lost");
    }
    p.disconnects = 4;
    ConnectionLost();
}

ConnectedRead read_connected_logger(qint64 recno, const char* status_text,
                                    LoggerIdentity* answered) {
    Publics& p = app().publics;
    Tables& t = *shared_tables();
    dbf::Table& master = *t.table("master");
    t.go_registry(recno);
    const LoggerIdentity dataset = logger_identity(master);
    if (answered) *answered = dataset;
    const RecordPairCopy before(master, *t.table("submaster"));
    const QByteArray image_before = p.configstring;
    const bool read = command(CommandGetConfig, status_text);
    t.go_registry(recno);
    if (!read) return ConnectedRead::Failed;
    const LoggerIdentity logger = logger_identity(master);
    if (answered) *answered = logger;
    if (logger == dataset) return ConnectedRead::Read;
    before.restore();
    p.configstring = image_before;
    p.errormessage = other_logger_text(logger, dataset);
    return ConnectedRead::OtherLogger;
}

DownloadOutcome download_logger(const DownloadRequest& request) {
    DownloadOutcome out;
    Tables* t = shared_tables();
    dbf::Table* master = t ? t->table("master") : nullptr;
    if (!master || !t->table("submaster"))
        return ended(out, DownloadEnd::ConfigurationFailed,
                     "The dataset registry (master, submaster) is not open");
    // A press that came inside another exchange's wait: that exchange owns the line.
    if (port_held_elsewhere()) {
        refuse_port_in_use();
        return ended(out, DownloadEnd::NothingArrived, kPortInUseText);
    }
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
    download_report() = {}; // an update with nothing newer fetches nothing: no report of before
    const bool fetched = fetch_and_decode(update, logtype, out);
    out.lost = download_report().lost;
    if (!fetched) {
        const QByteArray why = app().publics.errormessage;
        if (update) message_display("Update Failed ~ " + why);
        ended(out, DownloadEnd::NothingArrived, why);
        if (out.connection_lost()) drop_lost_link();
        return out;
    }
    if (out.connection_lost()) {
        // The logger cannot be asked what it holds now: the rows stay as they came.
        out.reason = out.lost + "\r" + out.reason;
        app().publics.errormessage = out.reason;
        drop_lost_link();
        return out;
    }
    t->go_registry(recno);
    if (!update) {
        TrimIfLooping();
        return out;
    }
    if (is_current_generation(logtype) && out.first <= out.last) drop_overwritten_rows(out);
    if (out.dropped == 0) message_display("Finished Update");
    return out;
}

} // namespace zelk
