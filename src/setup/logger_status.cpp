/*
 * Turns one registry record into the texts of a logger's status display. logger_status_facts
 * copies the record into a plain struct, and the other functions work from that copy, keeping no
 * state of their own here. Moments are stored as seconds after lastprog and become text in
 * status_time_text, so an invalid lastprog empties them all. The stop field is built in layers:
 * stop_field_rule decides by the status bits, stop_field_now adds the older types, and
 * lite_stop_field blanks values that would mislead without a hidden box.
 */
#include "setup/logger_status.h"

#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"
#include "platform/cp1252.h"

namespace zelk {

namespace {

QByteArray number(qint64 n) {
    return QByteArray::number(n);
}

// The conditions 1-6 whose bits 0-5 are set, each followed by `after`.
QByteArray condition_digits(qint64 almstatus, const char* after) {
    // With almstatus 0x05, bits 0 and 2 give "13" for an empty `after` and "1 3 " for a blank.
    QByteArray digits;
    for (int bit = 0; bit < 6; ++bit)
        if (almstatus & (1 << bit)) digits += number(bit + 1) + after;
    return digits;
}

// Names come from the record untrimmed, so they are trimmed before `after` is attached. With both
// bits set alarm 1 comes first, although its bit is the higher one.
QByteArray alarm_names(const LoggerStatusFacts& f, const char* after) {
    QByteArray text;
    if (f.almstatus & 0x80) text += f.alarm1name.trimmed() + after;
    if (f.almstatus & 0x40) text += f.alarm2name.trimmed() + after;
    return text;
}

constexpr char kWaitingForCondition[] = "Waiting for Start Condition: ";

} // namespace

LoggerStatusFacts logger_status_facts(const RegistryRecord& r) {
    LoggerStatusFacts f;
    f.logtype = r.integer("logtype");
    f.logstatus = r.integer("logstatus");
    f.period = r.integer("period");
    f.totsamples = r.integer("totsamples");
    f.trips = r.integer("trips");
    f.almstatus = r.integer("almstatus");
    f.logtime = r.integer("logtime");
    f.start = r.integer("start");
    f.stop = r.integer("stop");
    f.lpmajor = r.integer("lpmajor");
    f.lpminor = r.integer("lpminor");
    f.firmware = r.number("firmware");
    f.serialnum = r.text("serialnum");
    // The user field alone is converted on reading; the other texts are taken as stored, and the
    // alarm names and lpapp are trimmed where they are used.
    f.user = logger_id_text(r.text("user"));
    f.alarm1name = r.text("alarm1name");
    f.alarm2name = r.text("alarm2name");
    f.lpapp = r.text("lpapp");
    f.lastprog = r.get("lastprog").datetime();
    return f;
}

QByteArray status_time_text(const LoggerStatusFacts& f, qint64 seconds,
                            const DateTimeFormat& format) {
    // Without a valid base there is no moment to show, so callers get an empty text, not an error.
    if (!f.lastprog.isValid()) return {};
    return to_cp1252(format.datetime_text(f.lastprog.addSecs(seconds)));
}

StopField stop_field_at_setup(const LoggerStatusFacts& f, const DateTimeFormat& format) {
    return {QByteArray("Stop"), status_time_text(f, f.stop, format)};
}

std::optional<StopField> stop_field_rule(const LoggerStatusFacts& f, const DateTimeFormat& format) {
    // No rule for the older types; stop_field_now then falls back to the set-up field.
    if (is_older_generation(f.logtype)) return std::nullopt;
    const qint64 s = f.logstatus;
    const QByteArray stop_time = status_time_text(f, f.stop, format);
    const bool running = s & 0x01, waiting = s & 0x02, on_time = s & 0x80, when_full = s & 0x40;
    // Bits 0 and 1 together must be tested before either alone, or an armed logger would be taken
    // for a running one. A stop of 0 here reads "Unknown" and not lastprog itself.
    if (running && waiting) {
        if (f.stop == 0) return StopField{QByteArray("Stop"), "Unknown"};
        return StopField{QByteArray("Set to Stop"), stop_time};
    }
    if (running) {
        // Bit 7 wins over bit 6 when both are set. With bit 6 alone the caption is left unset, so
        // whatever the caller last showed stays.
        if (on_time) return StopField{QByteArray("Set to Stop"), stop_time};
        if (when_full) return StopField{std::nullopt, stop_time};
        return StopField{QByteArray("No Stop Set"), {}};
    }
    // The first sample falls on start itself, hence the minus one below: 10 samples at a period of
    // 60 end 540 seconds after start.
    if (waiting) return StopField{std::nullopt, stop_time};
    // Stopped: the time of the last sample.
    return StopField{QByteArray("Stopped"),
                     status_time_text(f, f.start + (f.totsamples - 1) * f.period, format)};
}

bool stop_value_shown(const LoggerStatusFacts& f) {
    return is_older_generation(f.logtype) || (f.logstatus & 0x80) != 0;
}

StopField stop_field_now(const LoggerStatusFacts& f, const DateTimeFormat& format) {
    if (std::optional<StopField> rule = stop_field_rule(f, format)) return *rule;
    return stop_field_at_setup(f, format);
}

StopField lite_stop_field(const LoggerStatusFacts& f, const DateTimeFormat& format) {
    StopField field = stop_field_now(f, format);
    // Compares the finished texts, so "Unknown" and the time of a last sample normally survive the
    // clearing below. An absent caption counts as different from "Set to Stop", so a logger that
    // runs until full (bit 6 without bit 7) loses its value, while an armed one captioned "Set to
    // Stop" keeps it.
    const bool stop_time_only = field.value == status_time_text(f, f.stop, format);
    if (is_current_generation(f.logtype) && stop_time_only && !stop_value_shown(f) &&
        field.caption != QByteArray("Set to Stop"))
        field.value.clear();
    return field;
}

QByteArray alarm_line_short(const LoggerStatusFacts& f, const QByteArray& start_condition) {
    if (waits_for_start_condition(f)) return kWaitingForCondition + start_condition;
    if (f.almstatus == 0) return "No Alarm Conditions";
    // With alarm 1 named "High" and almstatus 0x85 this gives "High Activated ,13".
    return alarm_names(f, " Activated ,") + condition_digits(f.almstatus, "");
}

QByteArray alarm_line_long(const LoggerStatusFacts& f, const QByteArray& start_condition) {
    if (waits_for_start_condition(f)) return kWaitingForCondition + start_condition;
    if (f.almstatus == 0) return "No Alarm Conditions  ";
    // "High" with almstatus 0x81 gives "High Triggered, Condition 1 Active". With no condition bit
    // set the words "Condition Active" still follow the names.
    return alarm_names(f, " Triggered, ") + "Condition " + condition_digits(f.almstatus, " ") +
           "Active";
}

QByteArray last_started_by(const LoggerStatusFacts& f) {
    return f.lpapp.trimmed() + " Ver " + number(f.lpmajor) + "." + number(f.lpminor);
}

qint64 pc_logger_time_diff(const LoggerStatusFacts& f, const QDateTime& now) {
    // Both clock readings are relabelled as UTC without converting them, so zone offsets and
    // summer time cannot enter the difference. A logger at 12:00:30 against a PC at 12:00:00 gives
    // 30.
    const QDateTime logger = f.lastprog.addSecs(f.logtime);
    // Both as wall-clock times: the record holds the logger's clock without a zone.
    const QDateTime wall_now(now.date(), now.time(), Qt::UTC);
    return wall_now.secsTo(QDateTime(logger.date(), logger.time(), Qt::UTC));
}

LoggerStatusTexts logger_status_texts(const LoggerStatusFacts& f, const QByteArray& type,
                                      const DateTimeFormat& format) {
    LoggerStatusTexts t;
    t.type = type;
    // Default number formatting drops trailing zeros, so a firmware of 1.20 shows as "1.2".
    t.firmware = QByteArray::number(f.firmware);
    t.serial = f.serialnum;
    t.trips = number(f.trips);
    t.status = statustext(f.logstatus, f.logtype);
    t.period = periodtext(f.period);
    t.total = number(f.totsamples);
    // Offset 0 is lastprog itself.
    t.last_started = status_time_text(f, 0, format);
    t.log_time = status_time_text(f, f.logtime, format);
    t.start = status_time_text(f, f.start, format);
    t.user = f.user;
    return t;
}

QByteArray status_summary(const LoggerStatusFacts& f, qint64 data_memory, qint64 sample_length,
                          const DateTimeFormat& format) {
    const QByteArray status = statustext(f.logstatus, f.logtype);
    QByteArray text = "Logger is " + status + "\r";
    text += "Logging Period is " + periodtext(f.period) + " hh:mm:ss\r";
    text += "Logging Data Memory Size is " + number(data_memory) + " bytes\r";
    text += "Sample Size is " + number(sample_length) + " bytes\r";
    // This return also guards the division below; the next one keeps n from being zero where the
    // loops are counted.
    if (sample_length <= 0) return text + "No channel logs a reading, so the memory never fills\r";
    // Whole samples only: 1002 bytes at 4 bytes a sample give 250, and the 2 bytes left over do
    // not count. At a period of 60 that fills in 15000 seconds.
    const qint64 n = data_memory / sample_length;
    text += "Total Samples to full memory is " + number(n) + " samples\r";
    if (n <= 0) return text + "The memory cannot hold one sample\r";
    text += "Total Time to full memory is " + longtimetotext(double(f.period * n)) + "\r";

    const auto at = [&](qint64 seconds) { return status_time_text(f, f.start + seconds, format); };
    // The branch is chosen by the wording of statustext, so a change to those texts must be
    // matched here. Any other status ends the summary after the memory figures.
    if (status.compare("Running to Full", Qt::CaseInsensitive) == 0) {
        text += "Logging started at " + at(0) + "\r";
        text += "Logging will stop at " + at(f.period * n) + "\r";
    } else if (status.toLower().startsWith("running looping")) {
        // Completed passes through memory. With n 250, a period of 60 and 600 samples, loops is 2:
        // the current loop started 30000 seconds after start and will finish at 45000.
        const qint64 loops = f.totsamples / n;
        text += "Logging started at " + at(0) + "\r";
        text += "The Current Sample is " + number(f.totsamples) + "\r";
        text += "Logging has looped around memory " + number(loops) + " times\r";
        text += "The current loop started at " + at(f.period * n * loops) + "\r";
        text += "The current loop will finish at " + at(f.period * n * (loops + 1)) + "\r";
    }
    return text;
}

} // namespace zelk
