/*
 * Carries out the USER-mode actions on shared program state: the tables "active" and "master", the
 * publics, the toolbar state and the opener of windows. The views, the report and the Excel export
 * first pass data_to_show, which shows the box and fills in the text to return when there is
 * nothing to display. Names in the returned lines are read from the current record of "master", so
 * several functions move that record before they read it.
 */
#include "usermode/user_mode.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/openers.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/shutdown.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/table_access.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/connected_record.h"
#include "datasets/logger_download.h"
#include "datasets/registry.h"
#include "datasets/save.h"
#include "datasets/zelk7ds_file.h"
#include "output/export_actions.h"
#include "platform/cp1252.h"
#include "remote/phone_book.h"
#include "setup/record_panel.h"
#include "views/view_report.h"

#include <algorithm>

namespace zelk {

namespace {

constexpr char kNoDataDownloaded[] = "No Data has been Downloaded from the Connected Logger";
constexpr char kNoDataInDataset[] = "No Data in this Dataset";

TableAccess& tables() {
    return app().tables();
}

void box(const QByteArray& text, const QByteArray& title = {},
         MessageIcon icon = MessageIcon::None) {
    app().display().message_box(text, title, icon);
}

// The data check of the views and the report: an open, non-empty `active`. The empty
// dataset's message depends on `connected_dataset`.
bool data_to_show(bool connected_dataset, QByteArray& outcome) {
    // Tested before the row count, so that a table that is not open gets its own message instead
    // of passing for an empty dataset.
    if (!tables().is_open("active")) {
        box(kNoActiveDataSet);
        outcome = kNoActiveDataSet;
        return false;
    }
    if (tables().reccount("active") > 0) return true;
    outcome = connected_dataset ? kNoDataDownloaded : kNoDataInDataset;
    box(outcome, "Values View", MessageIcon::Information);
    return false;
}

// Depends on where "master" stands at the call: its current record counts as the connected logger
// when the trimmed filename begins with kConnectedLogger.
bool current_record_is_connected_logger() {
    return begins_with_equal(tables().field("master", "filename").toByteArray().trimmed(),
                             kConnectedLogger);
}

// Takes the last record of "master" for the one just saved, so it belongs directly after a
// successful saveas. It leaves "master" on that record, and gives an empty name when the table has
// no records or the move fails.
QByteArray last_saved_name() {
    const qint64 last = tables().reccount("master");
    if (last < 1 || !tables().go("master", last)) return {};
    return tables().field("master", "filename").toByteArray().trimmed();
}

} // namespace

// The values are given by position and must follow the field order of UserLook. The second and
// third flags are opposites in both looks, so exactly one panel is shown.
UserLook user_look(bool connected) {
    if (connected)
        return {{255, 192, 130},
                true,
                true,
                false,
                "Download New Data from Logger",
                "download",
                "View Realtime Data",
                "display",
                "View Data Trends",
                "trend"};
    return {{255, 255, 215},
            false,
            false,
            true,
            "Open an ZelkDS file to create a Dataset",
            "open",
            "",
            nullptr,
            "Logger Status Report",
            "report"};
}

void user_window_opened() {
    ToolbarState& state = toolbar_state();
    state.set_visible(false);
    state.set_menu_visible(false);
    phonebook_table();
}

void change_to_technical() {
    ToolbarState& state = toolbar_state();
    state.set_visible(true);
    state.set_menu_visible(true);
}

bool user_exit() {
    // A visible toolbar means the technical mode is in use, where this EXIT does nothing. The
    // shutdown flag keeps a second call from starting zelk_shutdown again.
    if (toolbar_state().visible() || app().publics.shutdownflag) return false;
    zelk_shutdown();
    return true;
}

QByteArray user_download() {
    App& a = app();
    Publics& p = a.publics;
    if (!p.sys_connected) return "No Logger Connected";
    // A second press while the first download waits must not start another on the same port.
    if (!port_free_for_exchange()) return kPortInUseText;
    // The download and its save hold the port: no exchange may change the record or the
    // image between the two.
    const PortInUse hold;
    openers().close("zelk_realtime");
    DownloadRequest request;
    // Rows in "active" make this an update; without rows the kind stays as DownloadRequest sets
    // it. The kind is looked at again after the transfer to choose the failure message.
    if (tables().reccount("active") > 0) {
        request.kind = DownloadKind::Update;
        p.waitwindowmesg = "Updating Dataset with Download and SAVE - Please Wait....";
    } else {
        p.waitwindowmesg = "Creating New Dataset with Download and SAVE - Please Wait....";
    }
    message_display("");
    const DownloadOutcome outcome = download_logger(request);
    // Reset before the outcome is examined, so every return below leaves the wait text cleared.
    p.waitwindowmesg = "Clear";
    // Must come before the test of stored(), which would otherwise answer with the general failure
    // text. An update whose configuration failed is not caught here and goes on to that test.
    if (outcome.end == DownloadEnd::ConfigurationFailed && request.kind == DownloadKind::Full) {
        // The record would describe the logger as it was: samples read with it are not saved.
        message_display("Bad Config read");
        box("Bad Config read\r\rNothing was downloaded or saved.", "Data Download",
            MessageIcon::Warning);
        p.revo_module_status = TaskStatus::Fail;
        return "Bad Config read - nothing was downloaded or saved";
    }
    if (!outcome.stored()) {
        message_display(outcome.reason);
        box("Nothing was downloaded, and the dataset shown is as it was.\r\r" + outcome.reason,
            "Data Download", MessageIcon::Warning);
        p.revo_module_status = TaskStatus::Fail;
        return "Download Failed - " + outcome.reason;
    }
    message_display("Finished process");
    const bool saved = saveas("DefaultFileName");
    p.revo_module_status = saved ? TaskStatus::Pass : TaskStatus::Fail;
    const QByteArray name = saved ? last_saved_name() : QByteArray();
    toolbar_update();
    if (!saved) return "Download NOT Saved - " + p.errormessage;
    const QByteArray done = "Downloaded and Saved as " + name;
    // A connection lost on the way does not undo the save: what was stored has been saved by now,
    // and the reason for the loss is put in front of the saved name.
    return outcome.connection_lost() ? outcome.lost + " - " + done : done;
}

QByteArray user_view(int layout, const ViewOpening& how) {
    QByteArray outcome;
    if (!data_to_show(current_record_is_connected_logger(), outcome)) return outcome;
    // Read before the view opens, so the number reported is the size dataview had until then: with
    // 2 in it, the text says "View 2 opened".
    const size_t n = app().publics.dataview.size();
    if (!open_next_view(layout, how)) return "The View could not be opened";
    static const char* const kKinds[] = {"Values", "Statistics", "Graph"};
    // The clamp keeps the index inside the three names: layout 3 gives index 2, "Graph", and a 0
    // would read as "Values". It affects only this text; open_next_view received the layout
    // unchanged.
    return QByteArray("View ") + QByteArray::number(qulonglong(n)) + " opened (" +
           kKinds[std::clamp(layout, 1, 3) - 1] + ")";
}

QByteArray user_report() {
    Openers& o = openers();
    // An open chooser is brought forward without the data check, so it can be reached even when
    // "active" is empty or closed.
    if (o.is_open("zelk_report")) {
        o.raise("zelk_report");
        return "The Reports window is open";
    }
    QByteArray outcome;
    if (!data_to_show(app().publics.sys_connected, outcome)) return outcome;
    set_folder_exe();
    o.run("zelk_report");
    return "Reports opened";
}

QByteArray user_realtime() {
    // An empty text means that there is nothing to report.
    if (!app().publics.sys_connected) return {};
    Openers& o = openers();
    if (!o.is_open("zelk_realtime")) o.run("zelk_realtime");
    return "Real Time Display opened";
}

QByteArray user_excel() {
    QByteArray outcome;
    if (!data_to_show(current_record_is_connected_logger(), outcome)) return outcome;
    const ExportOutcome o = run_export(ExportKind::Excel2003);
    if (!o.written()) {
        box(o.message, "Export data to Excel", MessageIcon::Warning);
        return "Export to Excel Failed - " + o.message;
    }
    // Rows left out are a warning, not a failure: the file has been written, so the success line
    // with its path still follows the box.
    if (o.rows_left_out > 0) box(left_out_text(o), "Export data to Excel", MessageIcon::Warning);
    return "Exported to Excel: " + to_cp1252(o.path);
}

QByteArray user_open_dataset() {
    const qint64 before = active_record_number();
    get_zelk7ds_and_open();
    set_folder_exe();
    toolbar_update();
    const qint64 now = active_record_number();
    // The dialog's result is judged by the active record number. Going from 4 to 5 means a dataset
    // was opened; staying at 4, or ending at 0, which stands for none, means it was not.
    if (now == 0 || now == before) return "No Dataset was opened";
    tables().go("master", now);
    return "Dataset opened: " + tables().field("master", "filename").toByteArray().trimmed();
}

QByteArray user_trends() {
    Openers& o = openers();
    if (o.is_open("zelk_trend")) {
        o.raise("zelk_trend");
        return "The Trends window is open";
    }
    if (!tables().is_open("active")) {
        box(kNoActiveDataSet);
        return kNoActiveDataSet;
    }
    // Counted only once the table is known to be open; an empty one gets a message of its own, and
    // no trend window is started.
    if (tables().reccount("active") == 0) {
        box(kNoDataDownloaded, "Trend View", MessageIcon::Information);
        return kNoDataDownloaded;
    }
    set_folder_exe();
    o.run("zelk_trend");
    return "Trends opened";
}

QByteArray user_status_report() {
    const qint64 chosen = active_record_number();
    if (chosen == 0) return "Choose a Dataset first";
    // The move comes first because the name in the returned line is read from the current record
    // of "master".
    tables().go("master", chosen);
    show_current_status_summary();
    return "Logger Status of " + tables().field("master", "filename").toByteArray().trimmed();
}

void edit_phone_book() {
    phonebook_table();
    openers().run("phonebookedit");
}

} // namespace zelk
