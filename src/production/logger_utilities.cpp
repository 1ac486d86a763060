/*
 * Carries out technician jobs on the connected logger: stopping it with a new trip count,
 * calibrating its battery channel, reading its battery and giving it a new serial number.
 * Stopping, calibrating and numbering take the logger's particulars from the current row of the
 * master table, so that row must be the connected logger's. Failure reasons travel in the shared
 * publics().errormessage, which a later command can replace; a reason needed afterwards is copied
 * first. put_config_tries and battery_from_page0 hold the port only around their exchange with the
 * logger.
 */
#include "production/logger_utilities.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/openers.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/connected_record.h"
#include "link/command.h"
#include "link/link_tables.h"
#include "link/page_commands.h"
#include "link/read_commands.h"
#include "link/write_commands.h"
#include "logger_model/battery_voltage.h"
#include "logger_model/config_image.h"
#include "logger_model/logger_family.h"
#include "logger_model/status_byte.h"
#include "platform/wait.h"
#include "setup/channel_calibration.h"
#include "views/battery_status.h"

namespace zelk {

namespace {

constexpr qint64 kLastprogAheadS = 2;
constexpr int kBatteryPage0Channel = 5;

Publics& publics() {
    return app().publics;
}

void show_box(const QByteArray& text, const QByteArray& title, MessageIcon icon) {
    app().display().message_box(text, title, icon);
}

} // namespace

// The status is made as for a start on time; stop_logger_set_trips stores it in logstatus together
// with the start time.
int stop_status(qint64 logtype, qint64 ch1modes) {
    return start_status_byte(logtype, StartOption::OnTime, true, false, ch1modes);
}

// Sends the configuration until one try succeeds or kConfigTries are used up. before_try runs
// ahead of each try, the first included, so it can refresh what is to be sent.
bool put_config_tries(const std::function<void()>& before_try, const QByteArray& sending) {
    message_display(sending);
    bool done = false;
    {
        // The inner block gives the port back before the closing message.
        const PortInUse hold;
        for (int attempt = 1; attempt <= kConfigTries && !done; ++attempt) {
            if (before_try) before_try();
            done = CommandPutConfig(ConfigSource::Normal);
            if (!done) message_display(retry_line(attempt));
        }
    }
    // Shows what the last try left in errormessage, whether it succeeded or not.
    message_display(publics().errormessage);
    return done;
}

QByteArray retry_line(int attempt) {
    return publics().errormessage + " Retry " + QByteArray::number(attempt).rightJustified(10);
}

// The two parts are joined as they are, so folder_exe has to bring its own closing separator.
QString station_sound(const char* wav) {
    return app().publics.folder_exe + QString::fromLatin1(wav);
}

bool stop_logger_set_trips(int trips, qint64 start) {
    Publics& p = publics();
    p.waitwindowmesg = "Starting Logger - Please Wait...";
    // Puts master on the connected logger's row; without it the fields below would be read from
    // and written to another logger's record.
    if (!go_connected_record()) {
        p.waitwindowmesg = "Clear";
        message_display("Logger NOT Stopped: no logger is connected");
        return false;
    }
    TableAccess& t = app().tables();
    const qint64 type = t.field("master", "logtype").toLongLong();
    // The fields are filled in before put_config_tries sends the configuration.
    t.replace("master", "start", start);
    t.replace("master", "stop", 0);
    t.replace("master", "trips", trips);
    t.replace("master", "logstatus", stop_status(type, t.field("master", "ch1modes").toLongLong()));
    t.replace("master", "period", 60);
    t.replace("master", "lastprog", app().clock().now().addSecs(kLastprogAheadS));
    const bool configured = put_config_tries();
    // Copied now because the stop command below reports in the same errormessage.
    const QByteArray config_reason = p.errormessage;
    p.waitwindowmesg = "Stopping Logger - Please Wait";
    // The stop command goes out even if the configuration failed; success needs both.
    const bool stopped = command(CommandStop, "Downloading Configeration");
    message_display(p.errormessage);
    p.waitwindowmesg = "Clear";
    if (configured && stopped) {
        message_display("Logger Stopped Trips Reset");
        return true;
    }
    // When both steps failed, the reason of the configuration is told, as the earlier one.
    message_display("Logger NOT Stopped: " + (configured ? p.errormessage : config_reason));
    return false;
}

// Gives the nominal voltage for the battery's reference channel, or nothing for a channel other
// than 4, 5 and 11. On channel 5 the low reference is tested first, so it wins over 7.2 V.
std::optional<double> battery_reference_voltage(int vrefch, qint64 logtype) {
    const bool low = has_low_battery_reference(logtype);
    switch (vrefch) {
    case 4:
        return low ? 3.2 : 3.6;
    case 5:
        if (low) return 3.2;
        return has_7v2_battery(logtype) ? 7.2 : 3.6;
    case 11:
        return 3.6;
    default:
        return std::nullopt;
    }
}

// Without volts the nominal voltage is used. A given value does not lift the need for a known
// reference channel: the function still returns false when there is none.
bool calibrate_battery_channel(std::optional<double> volts) {
    Openers& o = openers();
    o.run("zelk_control");
    pause(kCalibrationSettleMs);
    if (!go_connected_record()) return false;
    TableAccess& t = app().tables();
    const int vrefch = int(t.field("master", "vrefch").toLongLong());
    const std::optional<double> reference =
        battery_reference_voltage(vrefch, t.field("master", "logtype").toLongLong());
    if (!reference) return false;
    if (!volts) volts = reference;
    // The editor works on the connected logger's record as the window's own does; its presses
    // act also where the window locks the battery channel against the user.
    ChannelCalibration editor;
    editor.reload(vrefch);
    editor.set_box(6, box_number(*volts));
    editor.Command4();
    pause(kCalibrationSettleMs);
    go_connected_record();
    // Taken before Command9, because afterwards a cleared change looks the same as one that never
    // existed. Only a change that was pending and is gone after Command9 counts as written.
    const bool had_change = editor.changed() || editor.first_point();
    editor.Command9();
    const bool written = had_change && !editor.changed();
    o.close("zelk_control");
    return written;
}

bool battery_from_page0() {
    std::optional<QByteArray> page;
    {
        // The port is released before a message box opens, so it is not held while the box waits
        // for the user.
        const PortInUse hold;
        page = getpage0_with_U();
    }
    // Each step runs only if the one before gave a value, so one test below covers a failed read,
    // a page without a battery count and missing link tables.
    const std::optional<BatteryCount> count = page ? battery_count(*page) : std::nullopt;
    const std::optional<LinkTables> tables = count ? link_tables() : std::nullopt;
    if (!count || !tables) {
        show_box(publics().errormessage, "", MessageIcon::None);
        return false;
    }
    RegistryRecord record = tables->registry();
    const double volts =
        ConvertBatVolt(count->count, kBatteryPage0Channel, record, *tables->probes);
    show_box("Good Read>>> " + QByteArray::number(count->count) + "a2d  " +
                 QByteArray::number(volts) + "V",
             "Battery Voltage", MessageIcon::Information);
    return true;
}

std::optional<qint64> read_back_serial() {
    std::optional<qint64> serial;
    // The step reports success only when a serial number was decoded, so a reply that cannot be
    // interpreted counts as a failed command.
    command(
        [&serial] {
            const std::optional<QByteArray> reply = CommandGetConfigReadback();
            const std::optional<ConfigIdentity> id = reply ? config_identity(*reply) : std::nullopt;
            if (id) serial = id->serial;
            return serial.has_value();
        },
        "Reading Serial Number");
    return serial;
}

void SerialBoxes::propose_all() {
    propose(SerialFamily::Kvrx);
    propose(SerialFamily::Zn);
}

// Box and proposal are set alike; as long as they stay equal, write_new_serial knows that the user
// has not typed a number of their own.
void SerialBoxes::propose(SerialFamily family) {
    const size_t k = size_t(family);
    proposals_[k] = boxes_[k] = serial_proposal(family);
}

// The logtype of the master row picks the family, and with it the box and the table. Reserving the
// number and writing it are left to reserve_and_write; this method supplies the facts and the
// logger access, then turns the outcome into messages and a new proposal.
SerialWrite SerialBoxes::write_new_serial(const std::function<void(const QByteArray&)>& log) {
    TableAccess& t = app().tables();
    const SerialFamily family = serial_family(t.field("master", "logtype").toLongLong());
    const size_t k = size_t(family);
    const QString path = serial_table_path(serial_settings().folder_serial(), family);
    SerialFacts facts;
    facts.oldserial = t.field("master", "serialnum").toByteArray().trimmed();
    facts.firmware = t.field("master", "firmware").toByteArray().trimmed();
    facts.logtype = t.field("master", "logtype").toLongLong();
    facts.now = app().clock().now();
    const bool proposed = boxes_[k] == proposals_[k];
    QByteArray write_failure;
    // The first function tells a number that never left from one that was sent without
    // confirmation, since the logger may hold the latter. It saves the reason at once, before a
    // read-back can replace errormessage. The second function is that read-back.
    const SerialLogger logger{[&write_failure](const QByteArray& number) {
                                  bool sent = false;
                                  if (CommandPutNewSerialnum(number, &sent)) return LoggerTook::Yes;
                                  write_failure = publics().errormessage;
                                  return sent ? LoggerTook::Unconfirmed : LoggerTook::NotSent;
                              },
                              [] { return read_back_serial(); }};
    const SerialWrite w = reserve_and_write(path, family, boxes_[k], proposed, facts, logger);
    // Shows the warning and also hands it to the caller's log, if there is one.
    const auto tell = [&log](const QByteArray& text, const QByteArray& title) {
        show_box(text, title, MessageIcon::Warning);
        if (log) log(text);
    };
    const auto failed_text = [&] {
        return family == SerialFamily::Kvrx ? QByteArray("Serial Number Write Failed")
                                            : "Serial Number Write Failed " + write_failure;
    };
    using O = SerialWrite::Outcome;
    switch (w.outcome) {
    case O::Written:
        if (w.read_back) {
            publics().errormessage = "New Serial Number " + w.number + " read back from the logger";
            message_display(publics().errormessage);
        }
        // The technician labels the logger from the box: a number other than the one shown
        // (another station issued it meanwhile) is told.
        if (w.number != boxes_[k].trimmed())
            tell("Serial Number " + w.number + " was written to the logger, not " +
                     boxes_[k].trimmed() + " as shown: " + boxes_[k].trimmed() +
                     " was issued meanwhile",
                 "Serial Number Changed");
        // Comes after the comparison above, because propose overwrites the box that the message
        // quotes.
        propose(family);
        break;
    case O::Unconfirmed:
        tell(failed_text() + "\rThe logger could not be read back: Serial Number " + w.number +
                 " is recorded as issued, as the logger may hold it",
             "Write Failed");
        // The number counts as issued although the write is in doubt, so the box moves on to
        // another.
        propose(family);
        break;
    case O::NoTable:
        show_box(QByteArray("The File ") + serial_table_name(family) + ".dbf was not found",
                 "Function not Available", MessageIcon::Warning);
        break;
    case O::NotDigits:
        tell("Serial Number is not a digit", "Invalid Serial Number");
        break;
    // 16777215 is 256 * 256 * 256 - 1, the most that three bytes can hold.
    case O::TooLarge:
        tell("Serial Number " + w.number + " is larger than a logger can keep (16777215)",
             "Invalid Serial Number");
        break;
    case O::Issued:
        tell("Serial Number " + w.number + " has already been issued", "Invalid Serial Number");
        break;
    case O::Busy:
    case O::TableFailed:
        tell(w.reason.toLatin1(), "Write Failed");
        // After a table failure the box gets a fresh proposal; when the table was only busy, the
        // number stays for another try.
        if (w.outcome == O::TableFailed) propose(family);
        break;
    case O::WriteFailed:
        tell(failed_text(), "Write Failed");
        break;
    }
    return w;
}

} // namespace zelk
