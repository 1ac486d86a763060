/*
 * Runs the three passes of the humidity station, each as a cycle() repeated by the batch base
 * class, which reports when a logger connects, stays or is lost. A new connection triggers the
 * work of the pass; in the download pass a logger that stays connected is also served the write
 * and store requests made by button. The requests hold a serial number, so they can wait for their
 * logger. The two graph readings live in the App, apart from the station, and feed both the
 * calibration and the stored row.
 */
#include "production/bulk_humidity.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/connection.h"
#include "datasets/logger_download.h"
#include "datasets/save.h"
#include "link/link_tables.h"
#include "logger_model/humidity_calibration.h"
#include "logger_model/registry_record.h"
#include "logger_model/status_byte.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "production/battery_calibration.h"
#include "production/station_tables.h"

#include <cmath>

namespace zelk {

namespace {} // namespace

// One pair per App, shared by the diagnostic keys and the station. Nothing here resets it between
// loggers, so a reading stays until the next one is taken.
HumidityPoints& humidity_points() {
    return app().service<HumidityPoints>();
}

bool take_humidity_point(bool at75, const QByteArray& alias) {
    Tables* tables = shared_tables();
    dbf::Table* active = tables ? tables->table(alias) : nullptr;
    const std::optional<RegistryRecord> r = live_record();
    const std::optional<double> v =
        active && r ? humidity_reading(r->integer("logtype"), *active) : std::nullopt;
    // On failure the earlier reading is left as it was.
    if (!v) {
        message_display("No humidity reading in this dataset");
        return false;
    }
    (at75 ? humidity_points().hum75 : humidity_points().hum33) = *v;
    message_display((at75 ? "Humidity at 75% = " : "Humidity at 33% = ") + QByteArray::number(*v));
    return true;
}

// The limits themselves fail: 49.1 and 58.9 pass, 49 and 59 do not. A box left at 0 is 54 away and
// fails.
bool humidity_check_passes(double rhat54) {
    return std::abs(rhat54 - 54) < 5;
}

int humidity_reset_status(qint64 logtype, qint64 channel1_mode) {
    return start_status_byte(logtype, StartOption::OnTime, true, false, channel1_mode);
}

BulkHumidity::BulkHumidity(const QString& folder)
    : BatchStation(BatchWatch{false, false, {55, 56}, "Not a humidity logger", true}),
      folder_(folder.isEmpty() ? station_folder() : folder) {
    table_ = open_station_table("bulkhumidity", folder_);
    // The table may fail to open; the passes still run, and the code that uses it tests the
    // pointer first.
    if (table_) table_->go_top();
    app().publics.disconnects = 3;
    ConnectionLost();
    clear_stop();
}

BulkHumidity::~BulkHumidity() = default;

bool BulkHumidity::clear_table() {
    return table_ && archive_and_clear(*table_, "humidityarchive", folder_);
}

void BulkHumidity::start_pass() {
    set_colour(kHumidityOrange);
    run_pass([this] { return cycle(Pass::Start); });
}

void BulkHumidity::download_pass() {
    set_colour(kHumidityMagenta);
    run_pass([this] { return cycle(Pass::Download); });
}

void BulkHumidity::check_pass() {
    set_colour(kHumidityOrange);
    run_pass([this] { return cycle(Pass::Check); });
}

QByteArray BulkHumidity::connected_serial() const {
    if (!app().publics.sys_connected) return {};
    const std::optional<RegistryRecord> r = live_record();
    return r ? r->text("serialnum").trimmed() : QByteArray();
}

// Only notes the serial number; the work is done by a later cycle of the download pass. With no
// logger connected the request ends up empty, which also cancels an earlier one.
void BulkHumidity::request_write() {
    write_for_ = connected_serial();
    if (write_for_.isEmpty()) message_display("No logger connected: nothing to calibrate");
}

// The answer decides only whether the logger is stopped first; the store is requested after a No
// as well.
void BulkHumidity::request_store() {
    if (app().dialogs().ask("Stop Logger and Reset Trips to Zero ?", "Reset Logger",
                            MessageIcon::Question, Buttons::YesNo) == Answer::Yes)
        stop_logger_routine();
    store_for_ = connected_serial();
    if (store_for_.isEmpty()) message_display("No logger connected: nothing to store");
}

// True only when the logger the request was made for is connected. With a request for 1234, no
// connection keeps it waiting, 1234 gets it served, and 5678 clears it, so that one logger's
// calibration is never written to another.
bool BulkHumidity::request_for_this_logger(QByteArray& request) {
    if (request.isEmpty()) return false;
    const QByteArray serial = connected_serial();
    if (serial.isEmpty()) return false; // kept until its logger is back
    if (serial == request) return true;
    message_display("Request for logger " + request + " dropped: logger " + serial +
                    " is connected");
    request.clear();
    return false;
}

// One step of a pass. It returns false only when the watch refuses; a lost logger just brings back
// the waiting colour of the pass.
bool BulkHumidity::cycle(Pass pass) {
    const Rgb idle = pass == Pass::Download ? kHumidityMagenta : kHumidityOrange;
    switch (watch_cycle()) {
    case CycleEvent::Refused:
        return false;
    case CycleEvent::Connected:
        set_label(connected_serial());
        work_on_connect(pass);
        break;
    case CycleEvent::StillConnected:
        if (pass == Pass::Download) serve_requests();
        break;
    case CycleEvent::Lost:
        set_colour(idle);
        play("blip.wav");
        break;
    default:
        break;
    }
    // Lets button clicks through between steps, which is how a request can be made while a pass is
    // running.
    pump_events();
    return true;
}

void BulkHumidity::work_on_connect(Pass pass) {
    switch (pass) {
    case Pass::Start:
        message_display("Sending Configuration");
        write_configuration_ten([](RegistryRecord& r) {
            r.set("start", dbf::Value(0.0));
            r.set("stop", dbf::Value(0.0));
            r.set("startcond", dbf::Value(QByteArray(3, '\0')));
            r.set("logstatus", dbf::Value(double(start_status(StartOption::Now, true, false))));
            r.set("period", dbf::Value(60.0));
            r.set("lastprog", dbf::Value(current_clock().now().addSecs(1)));
        });
        set_colour(kBatchGreen);
        break;
    case Pass::Download:
        download_save_graph();
        break;
    case Pass::Check: {
        // The logger is stopped and reset before its row is looked up, so this happens even when
        // the table is not open or has no row for it.
        stop_logger_routine();
        const QByteArray serial = connected_serial();
        if (table_ && !serial.isEmpty() && table_->locate([&](const dbf::RecordView& r) {
                return r.value("logger").text().trimmed() == serial;
            })) {
            // locate() has left the table on the matching row, so the group number goes into that
            // row; without a match nothing is written.
            table_->replace("groupnum", dbf::Value(group));
            table_->flush();
        }
        press_toolbar(ToolbarMember::Command4);
        set_colour(kBatchGreen);
        break;
    }
    }
}

void BulkHumidity::download_save_graph() {
    Publics& p = app().publics;
    p.waitwindowmesg = "Creating New Dataset with Download and SAVE - Please Wait....";
    DownloadRequest request;
    // Answers yes without asking, so that a missing configuration does not hold up the batch.
    request.go_on_without_configuration = [] { return true; };
    const DownloadOutcome outcome = download_logger(request);
    p.waitwindowmesg = "Clear";
    if (!outcome.stored()) {
        // Saving now would file the rows of before (or none) under the record just read, and
        // the graph would show them as this logger's.
        p.revo_module_status = TaskStatus::Fail;
        message_display("Download failed: " + outcome.reason);
        return;
    }
    message_display("Finished process");
    // The pass is the saved dataset, not the download alone.
    const bool saved = saveas("DefaultFileName");
    p.revo_module_status = saved ? TaskStatus::Pass : TaskStatus::Fail;
    p.comm_port_in_use = false;
    message_display(p.errormessage);
    if (!saved) {
        set_colour(kBatchRed);
        return;
    }
    set_colour(kBatchGreen);
    press_toolbar(ToolbarMember::Command2);
}

void BulkHumidity::serve_requests() {
    if (request_for_this_logger(write_for_)) {
        // The request is cleared before the work starts, so it is served once even if the work
        // fails, and one made meanwhile is not wiped out. Writing comes before storing: when both
        // are waiting, the row is stored after the new calibration has been written and the logger
        // downloaded again.
        write_for_.clear();
        write_calibration();
    }
    if (request_for_this_logger(store_for_)) {
        store_for_.clear();
        store_record();
    }
}

void BulkHumidity::write_calibration() {
    const HumidityPoints& h = humidity_points();
    // Equal readings give no gain: nothing is written.
    const std::optional<HumidityCalibration> cal = calchumidity(h.hum75, h.hum33);
    if (!cal) {
        app().display().message_box(app().publics.errormessage, {}, MessageIcon::None);
        return;
    }
    // Both writes below need the logger control open; if it does not open, nothing is written and
    // no new download follows.
    if (!open_logger_control_for_station()) return;
    write_channel_calibration(2, cal->offset, cal->gain);
    calibrate_first_point(4, 3.6);
    close_logger_control_for_station();
    // Only after the control is closed is the logger read again, so that the new dataset and graph
    // follow the calibration just written.
    download_save_graph();
}

// Adds a new row on each call, so a logger stored twice has two rows. Offset and gain are taken
// from the live record, not from the last calculation, while the two readings are the shared
// points as they stand now.
void BulkHumidity::store_record() {
    const std::optional<RegistryRecord> r = live_record();
    if (!table_ || !r) return;
    const HumidityPoints& h = humidity_points();
    table_->append_blank();
    table_->replace("batch", dbf::Value(batch));
    table_->replace("logger", dbf::Value(r->text("serialnum").trimmed()));
    table_->replace("offset", dbf::Value(r->number("ch2caloff")));
    table_->replace("gain", dbf::Value(r->number("ch2calgain")));
    table_->replace("a2d75", dbf::Value(h.hum75));
    table_->replace("a2d33", dbf::Value(h.hum33));
    table_->replace("rhat54", dbf::Value(rh54));
    table_->replace("pass", dbf::Value(humidity_check_passes(rh54)));
    table_->replace("datetime", dbf::Value(current_clock().now()));
    // When the write fails, the 54 % reading stays in its box and the colour does not change, so
    // the operator can see that the row was not stored.
    if (!table_->flush()) {
        app().publics.errormessage = table_->error().toLocal8Bit();
        message_display(app().publics.errormessage);
        return;
    }
    // Back to 0, which fails the check, so the next logger cannot pass on this one's reading.
    rh54 = 0;
    set_colour(kHumidityDarkGreen);
}

// Without a live record there is no logger type to go by, so the status falls back to the general
// start status with the same options.
void BulkHumidity::stop_logger_routine() {
    const std::optional<RegistryRecord> r = live_record();
    const int status =
        r ? humidity_reset_status(r->integer("logtype"), r->channel_integer(1, "modes"))
          : start_status(StartOption::OnTime, true, false);
    reset_and_stop(status, "Logger Stopped Trips Reset");
}

} // namespace zelk
