/*
 * Runs the two calibration passes as repeated calls of cycle, which watches the connection,
 * decides at connection time whether the logger is due, and then does the work. The table links
 * the passes: the bottom pass creates a logger's record, and the top pass accepts a logger only if
 * that record exists and is not yet marked topdone. due_ carries unfinished work from one cycle to
 * the next, so a failed reading or write is tried again while the logger stays connected. The
 * table's current record is shared state, so find_record has to come before fields are read or
 * replaced.
 */
#include "production/bulk_water.h"

#include "app/app.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/connection.h"
#include "link/link_tables.h"
#include "link/write_commands.h"
#include "logger_model/catalogues.h"
#include "logger_model/equations.h"
#include "logger_model/logger_family.h"
#include "logger_model/probe_equations.h"
#include "logger_model/registry_record.h"
#include "logger_model/status_byte.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "production/battery_calibration.h"
#include "production/station_tables.h"

#include <cmath>

namespace zelk {

namespace {

constexpr Rgb kWrittenGreen{0, 222, 0};
// Counted from one; the reading arrays start at zero, so channel 4 is found at index 3.
constexpr int kWaterChannel = 4;
constexpr qint64 kWaterProbe = 75;

// The probe-75 first expression at x = count; the count itself when the expression fails (the
// fault shown in a box).
double water_first_expression(double count) {
    const auto tables = link_tables();
    const std::optional<ProbeEntry> probe =
        tables && tables->probes ? probe_by_id(*tables->probes, kWaterProbe) : std::nullopt;
    // An expression of at most one character after trimming counts as none, and the count passes
    // through unchanged.
    if (!probe || probe->firsteq.trimmed().size() <= 1) return count;
    Publics& p = app().publics;
    // The expression takes its input from the shared x, which is put back right after the
    // evaluation, before the result is looked at, so a failed evaluation restores it too.
    const double x_before = p.x;
    p.x = count;
    const EquationResult r = equations().evaluate(probe->firsteq);
    p.x = x_before;
    if (r.ok) return r.value;
    app().display().message_box(equation_fault_text(1, kWaterChannel, r.error.toLocal8Bit()), {},
                                MessageIcon::None);
    return count;
}

} // namespace

// With bottom 1000, top 3000 and height 500 the gain is -500 / -2000 = 0.25 and the offset 3000 x
// 0.25 - 500 = 250. Check: 1000 x 0.25 - 250 = 0 and 3000 x 0.25 - 250 = 500. Either point gives
// the same offset apart from rounding; the one with the larger magnitude is used.
std::optional<WaterCalibration> water_two_point(double bottom, double top, double height) {
    if (bottom == top) return std::nullopt;
    WaterCalibration c;
    c.gain = (0 - height) / (bottom - top);
    c.offset = std::abs(bottom) > std::abs(top) ? bottom * c.gain - 0 : top * c.gain - height;
    return c;
}

// With height 500, water at 25 and logger at 20, comp(v) is 0.0064v - 1.5. The first round turns
// the targets 0 and 500 into 1.5 and 498.3. The second takes the correction at those values,
// -1.4904 and 1.68912, and subtracts it from the original targets, giving 1.4904 and 498.31088. At
// 15 for both temperatures the correction is zero and the targets stay 0 and the height.
std::optional<WaterCalibration> water_compensated(double f1, double f2, double height,
                                                  double watertemp, double logtemp) {
    if (f1 == f2) return std::nullopt;
    const auto comp = [&](double v) {
        return (watertemp - 15) * (v * 0.00064) - (logtemp - 15) * 0.3;
    };
    double a1 = 0 - comp(0);
    double a2 = height - comp(height);
    const double c1 = comp(a1), c2 = comp(a2);
    a1 = 0 - c1;
    a2 = height - c2;
    WaterCalibration c;
    c.gain = (a1 - a2) / (f1 - f2);
    // Solves f1 x gain - offset = a1, so the bottom point meets its corrected target and not plain
    // zero.
    c.offset = f1 * c.gain - a1;
    return c;
}

BulkWater::BulkWater(const QString& folder)
    : BatchStation(BatchWatch{true, true, {59, 65}, "Not a water logger", false}),
      folder_(folder.isEmpty() ? station_folder() : folder) {
    // The table may fail to open and stay null; the methods that use it test for that.
    table_ = open_station_table("bulkwater", folder_);
    if (table_) table_->go_top();
    app().publics.disconnects = 3;
    ConnectionLost();
    clear_stop();
}

BulkWater::~BulkWater() = default;

void BulkWater::set_height_choice(int index) {
    // An index outside the list leaves the height as it was. top_work copies the height when it
    // calculates, so a change during a pass counts from the next calculation.
    if (index >= 0 && index < int(std::size(kWaterHeights))) height_ = kWaterHeights[index];
}

bool BulkWater::backup_and_clear() {
    if (!table_) return false;
    return archive_and_clear(*table_, "bulkwater_backup", folder_);
}

bool BulkWater::sort_history() {
    return sort_station_table("bulkwater_backup", "logger", folder_);
}

void BulkWater::bottom_pass() {
    run_pass([this] { return cycle(Pass::Bottom); });
}

void BulkWater::top_pass() {
    run_pass([this] { return cycle(Pass::Top); });
}

// On a match the table stays on that record, which the get and replace calls of the callers rely
// on. Both sides are trimmed, so padding in the field or the serial number does not matter.
bool BulkWater::find_record(const QByteArray& serial) {
    if (!table_) return false;
    const QByteArray key = serial.trimmed();
    return table_->locate(
        [&](const dbf::RecordView& r) { return r.value("logger").text().trimmed() == key; });
}

void BulkWater::decide_due(Pass pass) {
    const std::optional<RegistryRecord> r = live_record();
    const bool has = r && find_record(r->text("serialnum"));
    // The bottom pass takes a logger without a record, so one already read is skipped until the
    // table is cleared. The top pass takes one with a record whose topdone is false; has is tested
    // first because get reads the record that find_record has just reached.
    due_ = pass == Pass::Bottom ? !has : has && !table_->get("topdone").logical();
    if (due_) set_colour(kBatchYellow);
}

bool BulkWater::cycle(Pass pass) {
    // The due decision falls on the Connected event alone. A loss leaves due_ as it was, and the
    // sys_connected test below holds the work back until a new connection decides afresh.
    switch (watch_cycle()) {
    case CycleEvent::Refused:
        due_ = false;
        return false;
    case CycleEvent::Connected:
        reported_ = false;
        decide_due(pass);
        break;
    case CycleEvent::Lost:
        set_colour(kBatchRed);
        play("blip.wav");
        break;
    default:
        break;
    }
    if (const std::optional<RegistryRecord> r = live_record())
        set_label(r->text("serialnum").trimmed());
    if (due_ && app().publics.sys_connected) {
        if (pass == Pass::Bottom && !bottom_work()) return false;
        if (pass == Pass::Top) top_work();
    }
    // The pass occupies a button's handler, so a press of Stop and repainting get their turn here.
    pump_events();
    return true;
}

void BulkWater::report_no_reading() {
    // Later failed cycles retry silently until the next Connected event clears the flag.
    if (reported_) return;
    reported_ = true;
    const std::optional<RegistryRecord> r = live_record();
    app().display().message_box("No real-time readings from logger " +
                                    (r ? r->text("serialnum").trimmed() : QByteArray()),
                                {}, MessageIcon::None);
}

bool BulkWater::bottom_work() {
    Publics& p = app().publics;
    const std::optional<double> bottom = mean_of_five([&p] { return p.rt_a2d[kWaterChannel - 1]; });
    if (!bottom) {
        report_no_reading();
        return true; // the logger stays due
    }
    std::optional<RegistryRecord> r = live_record();
    if (!r || !table_) return true;
    const double firmware = r->number("firmware");
    // Compared in tenths: 5.4 read from the logger must count as 5.4.
    if (std::round(firmware * 10) < std::round(kWaterMinFirmware * 10)) {
        app().display().message_box("Wrong Firmware number " + QByteArray::number(firmware), {},
                                    MessageIcon::None);
        due_ = false;
        return false;
    }
    const QByteArray serial = r->text("serialnum").trimmed();
    // The chain ends at its first failure, and due_ stays set, so the next cycle takes a new
    // reading.
    if (!table_->append_blank() || !table_->replace("logger", dbf::Value(serial)) ||
        !table_->replace("bottom", dbf::Value(*bottom)) || !table_->flush()) {
        p.errormessage = table_->error().toLocal8Bit();
        message_display(p.errormessage);
        return true;
    }
    set_colour(kBatchGreen);
    // The reading is flushed by now, so the logger is done for this pass whatever the reset and
    // the battery step below bring.
    due_ = false;

    reset_and_stop(start_status(StartOption::OnTime, true, false), "Logger Stopped Trips Reset");

    const qint64 vrefch = live_record() ? live_record()->integer("vrefch") : 0;
    if (open_logger_control_for_station() && (vrefch == 4 || vrefch == 5)) {
        calibrate_first_point(int(vrefch), 3.6);
        close_logger_control_for_station();
    }
    beeps(5, 300);
    return true;
}

void BulkWater::top_work() {
    Publics& p = app().publics;
    const std::optional<double> top = mean_of_five([&p] { return p.rt_a2d[kWaterChannel - 1]; });
    if (!top) {
        report_no_reading();
        return;
    }
    std::optional<RegistryRecord> r = live_record();
    // Moves the table to this logger's record, from which bottom is read and into which the
    // results go.
    if (!r || !table_ || !find_record(r->text("serialnum"))) return;
    const double logtemp = p.rt_si[1], watertemp = p.rt_si[0];
    const double bottom = table_->get("bottom").number();
    table_->replace("top", dbf::Value(*top));
    table_->replace("logtemp", dbf::Value(logtemp));
    table_->replace("watertemp", dbf::Value(watertemp));
    const double h = height_;
    // The table holds raw counts. For a compensated type both go through the first expression
    // here, so bottom and top are converted alike; the other type is fitted on the counts
    // themselves.
    const std::optional<WaterCalibration> cal =
        is_compensated_water_type(r->integer("logtype"))
            ? water_compensated(water_first_expression(bottom), water_first_expression(*top), h,
                                watertemp, logtemp)
            : water_two_point(bottom, *top, h);
    if (!cal) {
        table_->flush();
        p.errormessage = "Bottom and top readings are equal: no calibration";
        app().display().message_box(p.errormessage, {}, MessageIcon::None);
        return; // the logger stays due: new readings at the next cycle
    }
    table_->replace("gain", dbf::Value(cal->gain));
    table_->replace("offset", dbf::Value(cal->offset));
    table_->flush();

    stop_logger("Logger Stopped");

    beep();
    // Taken afresh after the stop. If no record is left, the work ends with gain and offset in the
    // table but due_ still set.
    r = live_record();
    if (!r) return;
    r->set("ch4calgain", dbf::Value(cal->gain));
    r->set("ch4caloff", dbf::Value(cal->offset));
    const bool written = CommandPutCal(2, ConfigSource::Normal);
    message_display(p.errormessage);
    // replace acts on the current record, and the position may have moved since the calculation,
    // so the logger is looked up again.
    if (!find_record(r->text("serialnum"))) return;
    // After a failed write topdone stays false and due_ stays set, so the next cycle reads and
    // calculates again.
    if (written) {
        table_->replace("pass", dbf::Value(true));
        table_->replace("topdone", dbf::Value(true));
        table_->replace("height", dbf::Value(h));
        set_colour(kWrittenGreen);
        due_ = false;
        // Flushed before the confirming reading, so the pass marks do not depend on it. If that
        // reading fails, confirm is just not filled in.
        table_->flush();
        const std::optional<double> confirm =
            mean_of_five([&p] { return p.rt_si[kWaterChannel - 1]; });
        if (confirm && find_record(r->text("serialnum"))) {
            table_->replace("confirm", dbf::Value(*confirm));
            table_->flush();
        }
    }
    // Sounds after a failed write too; the green colour is what tells a written calibration.
    beeps(5, 300);
}

} // namespace zelk
