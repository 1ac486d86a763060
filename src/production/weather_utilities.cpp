/*
 * Keeps sensor board calibrations in the vnsensor table and moves them between that table, the
 * logger's registry record and the logger itself. The table is opened on first use, and its
 * current row is shared state: vn_board_found places it, and the reports and the copy then read
 * that row without searching again. Changes to a calibration go into the record first, are
 * flushed, and are then sent by vn_calibration_write. Most refusals show their own message box, so
 * callers need only stop on a false or empty result.
 */
#include "production/weather_utilities.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/path_lookup.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "link/command.h"
#include "link/link_tables.h"
#include "link/read_commands.h"
#include "link/write_commands.h"
#include "logger_model/humidity_calibration.h"
#include "logger_model/logger_family.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "views/realtime_layout.h"

#include <QDate>
#include <QFileInfo>

namespace zelk {

namespace {

constexpr int kHumidity = 3;
constexpr int kPressure = 5;

Publics& publics() {
    return app().publics;
}

void warn(const QByteArray& text, const char* title) {
    app().display().message_box(text, title, MessageIcon::Warning);
}

// Returns the table already open if there is one, so the row found by vn_board_found is still
// current for the next caller. Null means there are no shared tables, the file does not exist or
// it could not be opened.
dbf::Table* vnsensor() {
    Tables* tables = shared_tables();
    if (!tables) return nullptr;
    if (dbf::Table* open = tables->table("vnsensor")) return open;
    const QString path = writable_program_file("vnsensor.dbf");
    if (!QFileInfo::exists(path) || !tables->open("vnsensor", path)) return nullptr;
    return tables->table("vnsensor");
}

void close_vnsensor() {
    if (Tables* tables = shared_tables()) tables->close("vnsensor");
}

// Empty when there are no link tables; callers check this before touching a channel.
std::optional<RegistryRecord> record() {
    const auto tables = link_tables();
    if (!tables) return std::nullopt;
    return tables->registry();
}

QByteArray number_text(double v, int decimals) {
    return QByteArray::number(v, 'f', decimals);
}

// Reads the table's current row, so the caller must have placed it. The padding lines up the
// columns of several boards: number 7 takes six places, and a longer number widens its column
// instead of being cut.
QByteArray board_line(const dbf::Table& t) {
    return "Board " + number_text(t.get("number").number(), 0).rightJustified(6) + "  " +
           t.get("date").date().toString("dd/MM/yyyy").toLatin1() + "  Hum offset " +
           number_text(t.get("humoffset").number(), 6).rightJustified(12) + "  gain " +
           number_text(t.get("humgain").number(), 9).rightJustified(13) + "  Press offset " +
           number_text(t.get("presoffset").number(), 6).rightJustified(12) + "  gain " +
           number_text(t.get("presgain").number(), 9).rightJustified(13);
}

// Negates both offsets (the form changes, the gains stay) and writes the page.
bool negate_offsets(RegistryRecord& r) {
    // Offsets 0.5 and -2 become -0.5 and 2. Running it twice restores the first signs, which is
    // why both callers look at the present signs beforehand.
    r.set_channel(kHumidity, "caloff", -r.channel_number(kHumidity, "caloff"));
    r.set_channel(kPressure, "caloff", -r.channel_number(kPressure, "caloff"));
    r.master().flush();
    return vn_calibration_write();
}

// Any answer other than Yes counts as a refusal.
bool ask(const QByteArray& text) {
    return app().dialogs().ask(text, kVnLoggerTitle, MessageIcon::Question, Buttons::YesNo) ==
           Answer::Yes;
}

} // namespace

// Text that is not wholly a number gives 0, which vn_board_found treats as nothing entered: " 12 "
// is 12, but "12a" is 0.
double board_number(const QByteArray& text) {
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    return ok ? n : 0;
}

bool append_vnsensor_record() {
    dbf::Table* t = vnsensor();
    if (!t) {
        warn("The table vnsensor could not be opened", kVnBoardTitle);
        return false;
    }
    const auto r = record();
    if (!r) {
        warn("There is no logger record to take the calibration from", kVnBoardTitle);
        return false;
    }
    // The date comes from the application's clock, not directly from the system. The table stays
    // open afterwards, until close_vnsensor_table is called.
    const bool ok = append_vnsensor(*t, *r, current_clock().now().date());
    if (!ok)
        warn("The sensor record could not be written: " + to_cp1252(t->error()), kVnBoardTitle);
    return ok;
}

void close_vnsensor_table() {
    close_vnsensor();
}

// On success the table is open and stands on the first match, which the callers rely on. After a
// false its current row must not be used.
bool vn_board_found(const QByteArray& text) {
    const double number = board_number(text);
    if (number == 0) {
        warn("No value entered for Sensor Board Number", kVnBoardTitle);
        return false;
    }
    dbf::Table* t = vnsensor();
    // A table that cannot be opened gives the same message as a board that is not in it.
    if (!t || !t->locate([number](const dbf::RecordView& r) {
            return r.value("number").number() == number;
        })) {
        warn("Sensor Board Number not found", kVnBoardTitle);
        return false;
    }
    return true;
}

bool vn_logger_check() {
    const qint64 type = app().tables().field("master", "logtype").toLongLong();
    if (is_weather_station_type(type)) return true;
    warn("This is not a Vindra Logger", kVnLoggerTitle);
    return false;
}

// Sends until one attempt succeeds or kVnCalibrationTries are used up, showing the error and the
// attempt's number after each failure. The last message then replaces the retry text in either
// case.
bool vn_calibration_write() {
    message_display("Sending Calibration Data");
    bool written = false;
    for (int attempt = 1; attempt <= kVnCalibrationTries && !written; ++attempt) {
        written = CommandPutCal(2, ConfigSource::Normal);
        if (!written)
            message_display(publics().errormessage + " Retry " +
                            QByteArray::number(attempt).rightJustified(10));
    }
    message_display(publics().errormessage);
    return written;
}

std::optional<QByteArrayList> sensor_board_report(const QByteArray& text) {
    if (!vn_board_found(text)) return std::nullopt;
    const double number = board_number(text);
    dbf::Table* t = vnsensor();
    QByteArrayList lines{"Sensor Board " + number_text(number, 0), ""};
    // Goes through the whole table rather than stopping at the row already found, because a board
    // can have several records and each gets a line.
    t->scan([&lines, number, t](const dbf::RecordView& r) {
        if (r.value("number").number() == number) {
            // board_line reads the table's current row and not the view passed in, so the table is
            // moved to this record first.
            t->go(r.recno());
            lines << board_line(*t);
        }
        return true;
    });
    // The lines are finished by now; t must not be used after the close.
    close_vnsensor();
    return lines;
}

std::optional<QByteArrayList> logger_board_report(const QByteArray& text) {
    // The board is looked up first, and its row stays current through the checks up to the
    // replacements below.
    if (!vn_board_found(text) || !vn_logger_check()) return std::nullopt;
    auto r = record();
    if (!r) return std::nullopt;
    // A Vindra station holds its humidity offset in the Vindra form, below 0.
    if (r->channel_number(kHumidity, "caloff") >= 0) {
        warn("Humidity offset is positive\r\rThis may be set for Zizizez", kVnLoggerTitle);
        return std::nullopt;
    }
    dbf::Table* t = vnsensor();
    const qint64 type = r->integer("logtype");
    const QByteArray serial = r->text("serialnum");
    // The report also writes: it notes in the board's record which station the board sits in, by
    // serial number and type.
    t->replace("stn_ser_no", serial);
    t->replace("stn_type", is_weather_station_plus(type) ? "Solo-Plus" : "Solo");
    t->flush();
    const auto cal = [&r](int ch, const char* suffix, int decimals) {
        return number_text(r->channel_number(ch, suffix), decimals);
    };
    return QByteArrayList{
        "Station " + QByteArray(is_weather_station_plus(type) ? "Solo-Plus" : "Solo") +
            "  Serial Number " + serial,
        "",
        board_line(*t),
        "",
        "Logger humidity offset " + cal(kHumidity, "caloff", 6) + "  gain " +
            cal(kHumidity, "calgain", 9),
        "Logger pressure offset " + cal(kPressure, "caloff", 6) + "  gain " +
            cal(kPressure, "calgain", 9),
    };
}

bool invert_zizizez_for_vindra() {
    if (!vn_logger_check()) return false;
    auto r = record();
    if (!r) return false;
    const double hum = r->channel_number(kHumidity, "caloff");
    const double press = r->channel_number(kPressure, "caloff");
    // At most one of the two questions appears, since the first needs a humidity offset above 0
    // and the second one of 0 or less. Offsets 0.5 and -2 pass without a question, 0.5 and 3 bring
    // the first, and -0.5 brings the second.
    if (hum > 0 && press >= 0 &&
        !ask("Pressure offset is already positive ???\r\rThis may already be set for Vindra"))
        return false;
    if (hum <= 0 &&
        !ask("Humidity offset is already negative ???\r\rThis may already be set for Vindra"))
        return false;
    return negate_offsets(*r);
}

bool invert_vindra_for_zizizez() {
    if (!vn_logger_check()) return false;
    auto r = record();
    if (!r) return false;
    const double hum = r->channel_number(kHumidity, "caloff");
    const double press = r->channel_number(kPressure, "caloff");
    // This direction refuses where the other one asks: it goes on only with humidity below 0 and
    // pressure above 0, so -0.5 and 2 become 0.5 and -2.
    if (hum >= 0) {
        warn("Humidity offset is already positive\r\rThis may already be set for Zizizez",
             kVnLoggerTitle);
        return false;
    }
    if (press <= 0) {
        warn("Pressure offset is already negative\r\rThis may already be set for Zizizez",
             kVnLoggerTitle);
        return false;
    }
    return negate_offsets(*r);
}

bool copy_cal_to_vn(const QByteArray& text) {
    if (!vn_board_found(text)) return false;
    auto r = record();
    if (!r) return false;
    dbf::Table* t = vnsensor();
    // The offsets change sign on the way from the board's record to the logger's, while the gains
    // go over unchanged: a humoffset of 0.5 is set as -0.5.
    r->set_channel(kHumidity, "caloff", -t->get("humoffset").number());
    r->set_channel(kHumidity, "calgain", t->get("humgain").number());
    r->set_channel(kPressure, "caloff", -t->get("presoffset").number());
    r->set_channel(kPressure, "calgain", t->get("presgain").number());
    r->master().flush();
    const bool written = vn_calibration_write();
    close_vnsensor();
    return written;
}

QByteArray vn_trend_text(qint64 logtype, qint64 totsamples, int almstatus,
                         const QByteArray& alarm1name, const QByteArray& alarm2name,
                         const QByteArray& trendstring, const std::array<double, 16>& trends) {
    const QByteArray alarms = realtime_alarm_text(logtype, almstatus, alarm1name, alarm2name);
    QByteArray text;
    // Without a status line the CR is still added, so the trends start on the second line either
    // way.
    text += realtime_status_line(logtype, totsamples, alarms).value_or(QByteArray()) + '\r';
    // The trend string only tells whether there are trends to show; the numbers come from the
    // array.
    if (trendstring.isEmpty()) return text;
    // Counts from 1, so n(1) is trends[0] and n(16) is the last element.
    const auto n = [&trends](int k) { return QByteArray::number(trends[size_t(k - 1)], 'g', 12); };
    text += " Trends \rLight " + n(1) + "\rAir ";
    // Fourteen values, 2 to 15, parted by blanks with none after the last.
    for (int k = 2; k <= 15; ++k)
        text += n(k) + (k < 15 ? " " : "");
    text += "\rRain " + n(16) + '\r';
    return text;
}

std::optional<QByteArray> VnTrends::read() {
    Publics& p = publics();
    const bool ok = command(CommandRead, "Downloading Realtime Data");
    if (ok) {
        // One good reading clears both counts, so only failures in a row add up.
        p.disconnects = 0;
        failures_ = 0;
    } else if (++failures_ >= 3) {
        // The third failure in a row, and each one after it, sets the shared disconnect count to
        // 3; the first two leave it alone.
        p.disconnects = 3;
    }
    message_display(p.errormessage);
    // The message is shown before this return, so a failed reading is reported too, though it
    // yields no text.
    if (!ok) return std::nullopt;
    TableAccess& t = app().tables();
    return vn_trend_text(
        t.field("master", "logtype").toLongLong(), p.rt_totsamples,
        t.field("master", "almstatus").toInt(), t.field("master", "alarm1name").toByteArray(),
        t.field("master", "alarm2name").toByteArray(), p.rt_trendstring, p.rt_trend_a2d);
}

} // namespace zelk
