// The editor's actions that talk to the logger: calibration points, the read-back of an
// internal calibration, the reading of the channel's value, and Write.
#include "app/app.h"
#include "app/dialogs.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/command.h"
#include "link/page_commands.h"
#include "link/read_commands.h"
#include "link/serial_transport.h"
#include "link/write_commands.h"
#include "logger_model/battery_voltage.h"
#include "logger_model/calibration.h"
#include "logger_model/channel_fields.h"
#include "logger_model/codecs.h"
#include "logger_model/logger_family.h"
#include "logger_model/status_byte.h"
#include "platform/wait.h"
#include "setup/calibration_catalogue.h"
#include "setup/channel_calibration.h"
#include "setup/control_record.h"

#include <cmath>

namespace zelk {

namespace {

// A page or configuration send that keeps failing is tried three times and pauses 300 ms after
// each failure, the last included, so giving up costs at least 0.9 s on top of the tries
// themselves.
constexpr int kTries = 3;
constexpr qint64 kRetryPauseMs = 300;
constexpr qint64 kConfigPauseMs = 200;
constexpr int kBatteryCountAt = 123; // bytes 124-125 of page 0, low first
constexpr char kBadAddressText[] =
    "The Remote Address Channel Number and Module Address must each be a number from 1 to 16.";

Publics& publics() {
    return app().publics;
}

// The retry line of the editor's own write loops: the reason, " Retry " and the try.
void show_retry(int attempt) {
    message_display(publics().errormessage + " Retry " +
                    QByteArray::number(attempt).rightJustified(10, ' '));
}

// Up to three tries of `write`, 0.3 s apart, under comm_port_in_use.
bool write_with_retries(const std::function<bool()>& write) {
    // The guard spans the whole loop, pauses included, so the port stays marked as in use between
    // one try and the next.
    const PortInUse busy;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        if (write()) return true;
        show_retry(attempt);
        pause(kRetryPauseMs);
    }
    return false;
}

// The field of a channel cut to its width in the table that holds it.
QByteArray fit_to_field(const RegistryRecord& r, int channel, const char* suffix,
                        const QByteArray& text) {
    // Channels 1 to 15 are held in the master table and channels from 16 up in the submaster, so
    // the width has to come from the table that matches the channel. A name the table lacks gives
    // index -1 and the text is returned uncut.
    const dbf::Table& t = channel <= 15 ? r.master() : r.submaster();
    const int i = t.field_index(channel_field_name(channel, suffix));
    return i < 0 ? text : text.left(t.field(i).length);
}

} // namespace

// --- Calibration points ------------------------------------------------------------------------

void ChannelCalibration::send_point(const QByteArray& point, int box_number_of_value) {
    const std::optional<ControlTables> t = control_tables();
    if (!t) return;
    const std::optional<CatalogueProbe> probe =
        probe_index_ >= 0 ? catalogue_probe_named(allowedprobes_[probe_index_]) : std::nullopt;
    // The scale comes from the stored record, not from boxes 3 and 4, so a scale that has been
    // typed but not yet written has no effect on the point. Without a chosen probe the id passed
    // is 0.
    const QByteArray value =
        calibration_point_value(number(box_number_of_value), probe ? int(probe->idnumber) : 0,
                                t->record.channel_number(channel_, "scloff"),
                                t->record.channel_number(channel_, "sclgain"));
    // A point the logger did not take is not counted: Write would otherwise have the logger
    // compute its calibration without it.
    if (!commandsendcalibrationpoints(QByteArray::number(channel_), point, value)) {
        message_display(publics().errormessage);
        return;
    }
    if (point == "1") {
        first_point_ = true;
        // Types 1 and 3 need a single point, so the first one marks both flags and write() can go
        // on to the read-back. Type 2 still waits for its second point.
        if (caltype_ == 1 || caltype_ == 3) second_point_ = true;
    } else {
        second_point_ = true;
    }
}

// The offline editor's points: the flags of a taken point, or the results already at hand.
void ChannelCalibration::offline_point(int point) {
    // An internal calibration only raises the same flags as send_point, since no result exists
    // until write() or a reset loads the stored values.
    if (intcal_) {
        if (point == 1) {
            first_point_ = true;
            if (caltype_ == 1 || caltype_ == 3) second_point_ = true;
        } else {
            second_point_ = true;
        }
        return;
    }
    if (point == 1) {
        // Each one-point type fills only the box it solves for: type 1 the offset in box 10, type
        // 3 the gain in box 11. If no result is held, the box keeps its value.
        if (caltype_ == 1 && newcaloffset) set_box(10, box_number(*newcaloffset));
        if (caltype_ == 3 && newcalgain) set_box(11, box_number(*newcalgain));
        return;
    }
    // No two-point calibration has run when its gain is still 0 (no calibration has that gain):
    // the boxes keep their values rather than take a gain that would zero every reading.
    if (publics().cal_2point_gain == 0) return;
    newcaloffset = publics().cal_2point_offset;
    newcalgain = publics().cal_2point_gain;
    set_box(10, box_number(*newcaloffset));
    set_box(11, box_number(*newcalgain));
}

// Takes the first point. Offline it uses flags or held results, an internal calibration sends the
// value of box 6 to the logger, and otherwise the calibration is worked out here from box 6 and a
// fresh reading.
void ChannelCalibration::Command4() {
    if (offline) return offline_point(1);
    if (intcal_) {
        send_point("1", 6);
        return;
    }
    if (caltype_ < 1 || caltype_ > 3) return;
    // The reading is passed in as a callback, so zelk_calibrate decides when the logger is asked.
    // Boxes 3 and 4 supply the scale as it now stands in the editor, unlike in send_point.
    const CalibrateResult r =
        zelk_calibrate(channel_, caltype_, number(6), 1, number(3), number(4),
                       [] { return command(CommandRead, kCalibrationReadText); });
    if (!r.ok) {
        message_display(publics().errormessage);
        return;
    }
    // A call can succeed without a value, and then the boxes stay as they are. Type 2 fills
    // neither box here, because its offset and gain are shown by Command5 after the second point.
    if (!r.value) return;
    if (caltype_ == 1) set_box(10, box_number(*r.value));
    if (caltype_ == 3) set_box(11, box_number(*r.value));
}

void ChannelCalibration::Command5() {
    if (offline) return offline_point(2);
    if (intcal_) {
        send_point("2", 7);
        return;
    }
    // A second point exists only in a two-point calibration, so the type is fixed at 2 whatever
    // caltype_ holds, and the value comes from box 7.
    const CalibrateResult r = zelk_calibrate(channel_, 2, number(7), 2, number(3), number(4), [] {
        return command(CommandRead, kCalibrationReadText);
    });
    // A failed reading leaves the boxes: the two-point results are those of an earlier
    // calibration (or none), not of this one.
    if (!r.ok) {
        message_display(publics().errormessage);
        return;
    }
    set_box(10, box_number(publics().cal_2point_offset));
    set_box(11, box_number(publics().cal_2point_gain));
    // The scaling gain is replaced only when the calibration returned one; otherwise box 4 keeps
    // what the user entered.
    if (r.scale_gain_box) set_box(4, box_number(*r.scale_gain_box));
}

bool ChannelCalibration::read_back(const QByteArray& code) {
    // Write passes "C" here and the Clear and Reset buttons pass "R". The request carries no
    // value, and it must go out before CommandGetCal so that the download follows it.
    commandsendcalibrationpoints(QByteArray::number(channel_), code, {});
    if (!command(CommandGetCal, "Downloading Calibration")) {
        app().display().message_box("Read Calibration failed", "", MessageIcon::None);
        publics().waitwindowmesg = "Clear";
        message_display(publics().errormessage);
        return false;
    }
    std::optional<ControlTables> t = control_tables();
    if (t) {
        RegistryRecord& r = t->record;
        const int vrefch = int(r.integer("vrefch"));
        // mid() returns fewer than two bytes when the configuration string is short, so the size
        // is tested before converting. The stored vref is then left alone, as it also is when
        // vrefch lies outside 1 to 15.
        const QByteArray count = publics().configstring.mid(kBatteryCountAt, 2);
        if (vrefch >= 1 && vrefch <= 15 && count.size() == 2)
            r.set("vref", ConvertBatVolt(double(StringToInt(count)), vrefch, r, t->probes));
        set_box(10, box_number(r.channel_number(channel_, "caloff")));
        set_box(11, box_number(r.channel_number(channel_, "calgain")));
    }
    if (host.redraw) host.redraw();
    // The points belong to the calibration just read, so the next one must collect its own. The
    // failure path above returns earlier and keeps the flags, which lets Write be pressed again
    // without sending the points anew.
    first_point_ = false;
    second_point_ = false;
    return true;
}

// The offline editor's calibration Clear and Reset: back to the stored values.
static void reload_stored_calibration(ChannelCalibration& c, int channel) {
    // If no stored calibration is found, the function returns before touching the boxes, so these
    // starting values never replace what is shown.
    double offset = 0, gain = 1;
    if (!channel_calibration(channel, &offset, &gain)) return;
    c.set_box(10, box_number(offset));
    c.set_box(11, box_number(gain));
}

// For an internal calibration the values are reloaded, offline from storage and otherwise from the
// logger, and the change mark is dropped. For other channels only the boxes change, to the neutral
// offset 0 and gain 1, and nothing is sent until Write.
void ChannelCalibration::Command7() {
    if (offline && intcal_) {
        reload_stored_calibration(*this, channel_);
        if (host.redraw) host.redraw();
        first_point_ = second_point_ = changed_ = false;
        return;
    }
    if (intcal_) {
        if (read_back("R")) changed_ = false;
        return;
    }
    set_box(10, "0");
    set_box(11, "1");
}

// Does the same as Command7 for an internal calibration. The two differ for other channels, where
// this one brings back the stored offset and gain instead of 0 and 1.
void ChannelCalibration::Command8() {
    if (offline && intcal_) return Command7();
    if (intcal_) {
        if (read_back("R")) changed_ = false;
        return;
    }
    double offset = 0, gain = 1;
    if (!channel_calibration(channel_, &offset, &gain)) return;
    set_box(10, box_number(offset));
    set_box(11, box_number(gain));
}

// --- Reading -----------------------------------------------------------------------------------

bool ChannelCalibration::read_channel() {
    // Offline: the channel's last real-time value, whatever is connected.
    const bool ok = offline || command(CommandRead, "Downloading Realtime Data");
    if (!offline) message_display(publics().errormessage);
    if (!ok) {
        app().display().message_box("Logger Read Failed", "Reading Current Value",
                                    MessageIcon::Warning);
        return false;
    }
    const std::optional<ControlTables> t = control_tables();
    const QByteArray units = t ? t->record.channel_text(channel_, "units").trimmed() : "";
    // Channels count from 1 and the array from 0, so channel 16, the first remote one, is read
    // from index 15.
    const double value = publics().rt_si[size_t(channel_ - 1)];
    // The padding is trimmed off again, leaving two decimals, a space and the units: 21.456 with
    // units "C" shows as "21.46 C".
    set_box(12, QByteArray::number(value, 'f', 2).rightJustified(10).trimmed() + " " + units);
    return true;
}

void ChannelCalibration::Command6() {
    if (changed_ &&
        app().dialogs().ask("Channel Configeration or Calibration has been changed - do you want "
                            "to send these changes to the logger before reading the probe data",
                            "Reading...", MessageIcon::Question, Buttons::YesNo) == Answer::Yes)
        write();
    // The reading is taken whichever answer was given, and also when write() returned early,
    // because write() reports its outcome only through messages and changed_.
    read_channel();
}

void ChannelCalibration::read_key(char key) {
    if (offline) return;
    // The cast to an unsigned byte matters because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    const char k = char(std::toupper(quint8(key)));
    if (k != 'D' && k != 'H') return;
    // read_channel first puts the converted value in box 12. The raw count then replaces it, so
    // after a failed read no stale count is shown.
    if (!read_channel()) return;
    set_box(12, raw_count_text(publics().rt_a2d[size_t(channel_ - 1)], k == 'H'));
}

// --- Write -------------------------------------------------------------------------------------

void ChannelCalibration::Command9() {
    write();
}

bool ChannelCalibration::store_channel(RegistryRecord& r) {
    const int n = channel_;
    // The addresses are checked before the first field is set, so a refusal leaves the record
    // unchanged. Only whole numbers from 0 to 16 pass: 3.5 and 17 are both refused.
    if (n >= 16) {
        const auto in_range = [this](int box) {
            const double v = number(box);
            return v >= 0 && v <= 16 && v == std::floor(v);
        };
        // A number past 16 would spill into the other half of the address byte.
        if (!in_range(15) || !in_range(16)) {
            app().display().message_box(kBadAddressText, "Remote Address", MessageIcon::Warning);
            return false;
        }
    }
    r.set_channel(n, "long", fit_to_field(r, n, "long", box(1)));
    r.set_channel(n, "short", fit_to_field(r, n, "short", box(2)));
    r.set_channel(n, "units", fit_to_field(r, n, "units", box(5)));
    r.set_channel(n, "scloff", number(3));
    r.set_channel(n, "sclgain", number(4));
    r.set_channel(n, "caloff", number(10));
    r.set_channel(n, "calgain", number(11));
    r.set_channel(n, "comp1", qint64(number(13)));
    r.set_channel(n, "comp2", qint64(number(14)));
    if (n >= 16) {
        r.set_channel(n, "addr1", qint64(number(15)));
        r.set_channel(n, "addr2", qint64(number(16)));
    }
    const std::optional<CatalogueProbe> probe =
        probe_index_ >= 0 ? catalogue_probe_named(allowedprobes_[probe_index_]) : std::nullopt;
    // With no probe chosen the record keeps its present probe code. The decimal places come from
    // the spinner for a connected VR4 logger, and otherwise from the catalogue entry if there is
    // one.
    if (probe) r.set_channel(n, "probe", probe->idnumber);
    if (is_vr4_logger() && !offline)
        r.set_channel(n, "dp", spinner_);
    else if (probe)
        r.set_channel(n, "dp", probe->dispdplace);
    return true;
}

bool ChannelCalibration::write_calibration_page() {
    // changed_ is cleared only after the page has gone out, so a failed send leaves the edit
    // pending and Write can be used again.
    if (!send_calibration_page(calpage(channel_))) return false;
    changed_ = false;
    return true;
}

bool ChannelCalibration::write_configuration() {
    if (!send_configuration()) return false;
    changed_ = false;
    // The result of the stop is not passed on: the configuration has been written by then, so a
    // failed stop only changes the message.
    stop_after_new_calibration();
    return true;
}

// Returns true when the write must not go on, with the user already told why. Box 11 is named as
// the calibration gain and any other box as the scaling gain.
bool ChannelCalibration::gain_refused(int n) const {
    if (number(n) != 0) return false;
    const QByteArray what = n == 11 ? "Calibration Gain" : "Scaling Gain";
    app().display().message_box("The " + what +
                                    " can not be empty or 0.\r\rWith a gain of 0 every reading of "
                                    "the channel would be the same value.\r\rThe channel has NOT "
                                    "been written.",
                                what + " Not Valid", MessageIcon::Warning);
    return true;
}

void ChannelCalibration::write() {
    if (intcal_) {
        // A point whose box is hidden counts as given, so a calibration that shows one box does
        // not wait for the other.
        const bool first = first_point_ || !control("Text6").shown;
        const bool second = second_point_ || !control("Text7").shown;
        // The read-back sends the logger's own calibration request, so the scale is checked
        // first; the logger's result replaces the calibration gain.
        if (first && second && gain_refused(4)) return;
        if (first && second && offline) {
            reload_stored_calibration(*this, channel_);
            if (host.redraw) host.redraw();
            first_point_ = second_point_ = false;
        } else if (first && second) {
            if (!read_back("C")) return;
        } else if (!changed_) {
            app().display().message_box(!first ? "No First Point" : "No Second Point",
                                        "Calibration Failed", MessageIcon::Stop);
            return;
        }
    }
    // changed_ is tested first, so an unedited channel ends here without a gain warning. This also
    // ends an internal calibration that needed nothing more than its read-back.
    if (!changed_ || gain_refused(4) || gain_refused(11)) return;
    std::optional<ControlTables> t = control_tables();
    if (!t) return;
    RegistryRecord& r = t->record;
    const qint64 logtype = r.integer("logtype");
    // Types 10 and 11 keep channel 1's readings above the state nibble.
    if (is_older_generation(logtype) && older_logging(r.integer("logstatus"))) {
        const QByteArray text = "This Logger must be stopped before calibration values can be "
                                "written to it.\r\rDo you wish to STOP the logger and proceed "
                                "with the calibration ?\r\r";
        if (app().dialogs().ask(text,
                                "Can not write configeration Values while this logger is running",
                                MessageIcon::Question, Buttons::YesNo) != Answer::Yes)
            return;
        if (offline) {
            r.set("logstatus", 0);
        } else {
            if (command(CommandStop, "Downloading Configeration")) r.set("logstatus", 0);
            message_display(publics().errormessage);
        }
    }
    // Asked before store_channel, so Cancel leaves the edits in the boxes with changed_ still set
    // and none of them in the record.
    if (probemodified_ &&
        app().dialogs().ask("Saving the Calibration will Reset the Logger.\r\rAll logged data "
                            "will be lost.\r\rOK to continue Saving the calibration\rCancel to "
                            "Abort Save",
                            "Possible Data Loss Warning", MessageIcon::Question,
                            Buttons::OkCancel) != Answer::Ok)
        return;
    if (!store_channel(r)) return;
    if (offline) return write_offline(r);

    if (is_older_generation(logtype)) {
        // The older types get one attempt with page 0, without the retries used below, and the
        // function ends before the derived strings and the configuration are dealt with.
        if (command([] { return CommandPutCal(0, ConfigSource::Normal); }, "Uploading Calibration"))
            changed_ = false;
        message_display(publics().errormessage);
        return;
    }
    if (!write_calibration_page()) return;
    message_display(publics().errormessage);
    // The packed strings must be rebuilt before write_configuration so that the record already
    // matches the new probe. The configuration is sent only when the probe was changed.
    derive_record_strings(r, channel_);
    if (probemodified_ && !write_configuration()) return;
    set_caption_of_channel_tab(r);
    message_display(publics().errormessage);
}

void ChannelCalibration::write_offline(RegistryRecord& r) {
    // Nothing goes to a logger, and the user is told so rather than left to think the logger
    // took the calibration.
    changed_ = false;
    if (is_older_generation(r.integer("logtype"))) {
        app().display().message_box(kNothingSentText, "Calibration Saved",
                                    MessageIcon::Information);
        return;
    }
    publics().comm_port_in_use = true;
    publics().comm_port_in_use = false;
    derive_record_strings(r, channel_);
    // A changed probe needs a configuration write, which cannot take place offline, so this path
    // reports that write as failed and leaves the tab caption as it was.
    if (probemodified_) {
        current_transport().ClearSerialBuff();
        app().display().message_box("Configeration Write Failed...\r\r" +
                                        QByteArray(kNothingSentText),
                                    "Configeration Write Failed", MessageIcon::Warning);
        return;
    }
    r.set_channel(channel_, "long", fit_to_field(r, channel_, "long", box(1)));
    set_caption_of_channel_tab(r);
    app().display().message_box(kNothingSentText, "Calibration Saved", MessageIcon::Information);
}

void ChannelCalibration::set_caption_of_channel_tab(const RegistryRecord& r) {
    if (!host.set_tab_caption) return;
    // Both groups share tabs 1 to 15, so remote channel 18 names tab 3, with a caption such as
    // "Oven (Ch18)".
    host.set_tab_caption(channel_ <= 15 ? channel_ : channel_ - 15,
                         r.channel_text(channel_, "long").trimmed() + " (Ch" +
                             QByteArray::number(channel_) + ")");
}

// --- The writes the flow setup wizard shares -------------------------------------------------

void derive_record_strings(RegistryRecord& r, int channel) {
    const std::optional<CatalogueProbe> probe =
        catalogue_probe(r.channel_integer(channel, "probe"));
    // The mode byte is worked out from its present value and two flags of the probe. An unknown
    // probe code passes both flags as false.
    r.set_channel(channel, "modes",
                  written_mode_byte(int(r.channel_integer(channel, "modes")),
                                    probe && probe->intref, probe && probe->negco));
    r.set("lastprog", app().clock().now());
    // Channels the logger type lacks stay empty, as in the configuration: a probe code the
    // decoder gave such a channel would make the record expect readings the logger never
    // sends.
    const int local = std::clamp(int(r.integer("numofch")), 0, 15);
    const bool remote = r.logical("hasremote");
    QByteArray probes(15, '\0'), modes(15, '\0'), rprobes(15, '\0'), rmodes(15, '\0'),
        raddress(15, '\0');
    for (int k = 0; k < 15; ++k) {
        if (k < local) {
            probes[k] = char(r.channel_integer(k + 1, "probe") & 0xFF);
            modes[k] = char(r.channel_integer(k + 1, "modes") & 0xFF);
        }
        // Only the remote probe codes depend on hasremote; the modes and addresses are packed for
        // channels 16 to 30 either way. The mask keeps the low byte of each number.
        if (remote) rprobes[k] = char(r.channel_integer(k + 16, "probe") & 0xFF);
        rmodes[k] = char(r.channel_integer(k + 16, "modes") & 0xFF);
        raddress[k] = char(remote_address_byte(int(r.channel_integer(k + 16, "addr1")),
                                               int(r.channel_integer(k + 16, "addr2"))) &
                           0xFF);
    }
    r.set("probes", dbf::Value(probes));
    r.set("modes", dbf::Value(modes));
    r.set("rprobes", dbf::Value(rprobes));
    r.set("rmodes", dbf::Value(rmodes));
    r.set("raddress", dbf::Value(raddress));
}

bool send_calibration_page(int page) {
    message_display("Sending Calibration Data");
    if (write_with_retries([page] { return CommandPutCal(page, ConfigSource::Normal); }))
        return true;
    app().display().message_box("Calibration Write Failed...." + publics().errormessage,
                                "Calibration Write Failed", MessageIcon::Warning);
    return false;
}

bool send_configuration() {
    // Bytes left over from the previous exchange are dropped, and the line rests for 200 ms,
    // before the first try.
    current_transport().ClearSerialBuff();
    pause(kConfigPauseMs);
    message_display("Sending Configeration");
    if (write_with_retries([] { return CommandPutConfig(ConfigSource::Normal); })) return true;
    app().display().message_box("Configeration Write Failed..." + publics().errormessage,
                                "Configeration Write Failed", MessageIcon::Warning);
    return false;
}

bool stop_after_new_calibration() {
    pause(kConfigPauseMs);
    const bool stopped = command(CommandStop, "Stopping Logger");
    // Kept in errormessage as well as shown, so the closing message_display in write() repeats
    // this outcome.
    publics().errormessage = stopped ? "New Calibration written to Logger"
                                     : "New Calibration written but Logger not stopped";
    message_display(publics().errormessage);
    return stopped;
}

} // namespace zelk
