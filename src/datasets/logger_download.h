// The download of the connected logger into its dataset `active`, as one procedure for every
// caller (the toolbar's download and update, the continual update, the USER-mode window, the
// task step through the toolbar, the production stations, Logger Control's "Update Data").
//
// Full: read the configuration, then samples FirstSampleNumber(totsamples) to totsamples (1 to
// totsamples for older types) replace the rows of `active`, then TrimIfLooping. Update: read
// the configuration, then the samples after the last row of `active` are appended (a gap to
// the oldest sample held shows the "Dataset Update Problem" box and stays a hole).
//
// The download runs on the connected logger's record (`live`; none: "No Logger Connected").
// Before any row is stored the logger that answered must be that record's logger (type, serial
// number and trip). When it is not, the record is put back as it was, nothing is fetched or
// stored, and the outcome names both loggers.
//
// An update drops, after its decode, the rows it appended whose samples a looping logger no
// longer held when their pages were read (it logged on over them during the fetch; the
// configuration is read again to know), as the full download's TrimIfLooping does, and says
// how many ("Dataset Update Problem").
//
// A lost connection (the modem's NO CARRIER or carrier line, a logger silent to the echo
// pings) ends the fetch at once: what came is stored, the logger is marked disconnected (a
// modem's port goes back to the logger's own), and the reason is "Connection lost: " + why.
//
// Run inside another exchange's wait (port_held_elsewhere) it does nothing: "Please wait: the
// port is in use".
//
// Nothing is saved here: each caller maps the outcome to its own texts and saves. Cancel
// abandons the action (AbandonAction) with `active` as it was.
#pragma once

#include "datasets/connected_record.h"
#include "link/sample_decoding.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace zelk {

enum class DownloadKind { Full, Update };

struct DownloadRequest {
    DownloadKind kind = DownloadKind::Full;
    // A full download whose configuration read failed: true goes on with the record as stored
    // (the toolbar's "Bad Config read"), false (or none) ends it. An update always ends.
    std::function<bool()> go_on_without_configuration;

    static DownloadRequest update() {
        DownloadRequest r;
        r.kind = DownloadKind::Update;
        return r;
    }
};

enum class DownloadEnd {
    ConfigurationFailed, // nothing fetched, nothing stored
    OtherLogger,         // a logger other than the dataset's answered; nothing stored
    NothingArrived,      // no sample came (or none could be stored); `active` as it was
    Partial,             // what came is stored; `missing` samples are not
    Complete,
};

struct DownloadOutcome {
    DownloadEnd end = DownloadEnd::NothingArrived;
    QByteArray reason;               // why it is not complete (errormessage then says the same)
    LoggerIdentity logger;           // the logger as read (as stored when the read failed)
    LoggerIdentity dataset;          // the logger of the dataset downloaded into
    bool configuration_read = false; // the read at the start came through
    qint64 first = 0, last = 0;      // the samples asked for (first > last: none newer)
    MissingSamples missing;          // the samples not stored (Partial)
    QByteArray lost;    // "Connection lost: " + why: the fetch ended, the logger is disconnected
    qint64 dropped = 0; // rows an update dropped: the logger overwrote them

    bool stored() const { return end == DownloadEnd::Partial || end == DownloadEnd::Complete; }
    bool connection_lost() const { return !lost.isEmpty(); }
    bool complete() const { return end == DownloadEnd::Complete; }
};

DownloadOutcome download_logger(const DownloadRequest& request = {});

// After a fetch that ended for a lost connection (download_report().lost): the logger counts as
// disconnected at once, so it can be connected or dialled again; a modem's port goes back to
// the logger's own, and the modem window is told.
void drop_lost_link();

// The check every path that stores a logger's samples makes first: the connected record
// `recno`'s configuration read anew through `command` (`status_text` on the status line).
// Read: the logger that answered is the record's (type, serial number, trip). OtherLogger:
// another one answered; the record pair and the configuration image are put back as they
// were, and errormessage names both loggers. Failed: nothing came through (errormessage says
// why; the record as stored). `answered`, when given, gets the logger as read.
enum class ConnectedRead { Read, Failed, OtherLogger };
ConnectedRead read_connected_logger(qint64 recno, const char* status_text,
                                    LoggerIdentity* answered = nullptr);

} // namespace zelk
