/*
 * Runs the bench steps for the connected logger: reconnect, test start, download with save, and
 * stop. A test start edits the live registry record, writes it to the logger, removes the record
 * and its data table, then lets ConnectionMade read the logger afresh. The steps share state
 * through the publics, where errormessage holds the reason of the latest failure and
 * waitwindowmesg the wait text, which "Clear" takes down on each way out.
 */
#include "production/factory_station.h"

#include "app/app.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/connected_record.h"
#include "datasets/connection.h"
#include "datasets/logger_download.h"
#include "datasets/registry.h"
#include "datasets/save.h"
#include "production/logger_utilities.h"

#include <QFile>

namespace zelk {

namespace {

// Seconds added to the clock for lastprog: a start at 10:00:00 writes 10:00:02.
constexpr qint64 kLastprogAheadS = 2;

Publics& publics() {
    return app().publics;
}

// The connected logger's pair and its data table gone, its unsaved samples kept first.
bool remove_connected_pair(qint64 recno) {
    std::optional<Registry> reg = registry();
    if (!reg) return false;
    // Samples must be kept before anything is deleted; a failure here leaves the pair and the file
    // untouched.
    if (!keep_unsaved_logger_data(recno)) return false;
    // A kept dataset is no longer live: only a pair still named for the connection goes.
    if (reg->go(recno) && reg->master.get("live").logical()) {
        // Packing closes the gap of the deleted record, so recno must not be used after it.
        reg->tables.delete_registry(recno);
        reg->tables.pack_registry();
    }
    // The data table is closed before its file is removed.
    reg->tables.close("active");
    if (const QString table = existing_dataset_table(kConnectedLogger); !table.isEmpty())
        QFile::remove(table);
    return true;
}

} // namespace

void factory_reconnect() {
    publics().disconnects = 3;
    ConnectionLost();
}

qint64 next_trip(qint64 trips) {
    // Runs 1 to 255 and skips 0 on wrapping: 254 gives 255, 255 gives 1, and a zeroed count of 0
    // gives 1.
    return trips >= 255 ? 1 : trips + 1;
}

bool factory_test_start(qint64 period) {
    Publics& p = publics();
    p.waitwindowmesg = "Starting Logger - Please Wait...";
    // Gives 0 without a live record; otherwise the replacements below act on that record.
    const qint64 live = go_connected_record();
    if (!live) {
        p.waitwindowmesg = "Clear";
        message_display("Logger NOT Started: no logger is connected");
        return false;
    }
    TableAccess& t = app().tables();
    const qint64 type = t.field("master", "logtype").toLongLong();
    t.replace("master", "start", 0);
    t.replace("master", "stop", 0);
    t.replace("master", "logstatus", stop_status(type, t.field("master", "ch1modes").toLongLong()));
    t.replace("master", "trips", next_trip(t.field("master", "trips").toLongLong()));
    t.replace("master", "period", period);
    t.replace("master", "lastprog", app().clock().now().addSecs(kLastprogAheadS));
    const bool configured = put_config_tries();
    // Copied now, because removing the pair and connecting again can overwrite errormessage. The
    // pair is removed and the logger read again even when the configuration failed, and this
    // reason is then the one shown.
    const QByteArray reason = p.errormessage;
    if (!remove_connected_pair(live)) {
        p.waitwindowmesg = "Clear";
        message_display("Logger NOT Started: " + p.errormessage);
        return false;
    }
    ConnectionMade();
    p.waitwindowmesg = "Clear";
    if (configured && p.sys_connected) {
        message_display("Logger Started");
        return true;
    }
    message_display("Logger NOT Started: " + (configured ? p.errormessage : reason));
    return false;
}

bool factory_check_download(CheckView view) {
    Publics& p = publics();
    p.waitwindowmesg = "Creating New Dataset with Download and SAVE - Please Wait....";
    const DownloadOutcome outcome = download_logger();
    p.waitwindowmesg = "Clear";
    if (!outcome.complete()) {
        message_display("Download failed: " + outcome.reason);
        return false;
    }
    message_display("Finished process");
    // Saving needs the complete download; a failed save shows its own message after "Finished
    // process" and opens no view.
    if (!saveas("DefaultFileName")) {
        message_display("Save failed: " + p.errormessage);
        return false;
    }
    press_toolbar(view == CheckView::Graph ? ToolbarMember::Command2 : ToolbarMember::Command1);
    return true;
}

bool factory_stop_zero_trips() {
    return stop_logger_set_trips(0, 0);
}

FactoryStatus factory_status() {
    return {publics().sys_status, publics().sys_connected};
}

} // namespace zelk
