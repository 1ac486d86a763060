// What the Logger Status page of the Logger Control window shows: the connected logger's
// record as texts, the stop field by the status bits, the alarm line in its short and long
// forms, and the "Current Logger Status" summary. Pure functions of the record's values.
//
// Status bits (types 50 and up): 0 running or armed, 1 waiting (for the trigger when bit 0 is
// set, for the start time when it is clear), 2 waiting for the start condition, 6 stop when
// full (clear: loop), 7 stop on time. almstatus: bit 7 alarm 1 and bit 6 alarm 2 triggered,
// bits 0-5 conditions 1-6 active.
#pragma once

#include "app/environment.h"
#include "logger_model/registry_record.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

namespace zelk {

// The record's fields the page reads. Times are the record's wall-clock date-times.
struct LoggerStatusFacts {
    qint64 logtype = 0, logstatus = 0, period = 0, totsamples = 0, trips = 0, almstatus = 0;
    qint64 logtime = 0, start = 0, stop = 0; // seconds after lastprog
    qint64 lpmajor = 0, lpminor = 0;
    double firmware = 0;
    QByteArray serialnum, user, alarm1name, alarm2name, lpapp;
    QDateTime lastprog;
};
LoggerStatusFacts logger_status_facts(const RegistryRecord& record);

// lastprog + seconds as the program's date-time text.
QByteArray status_time_text(const LoggerStatusFacts& f, qint64 seconds,
                            const DateTimeFormat& format);

// The stop field: its caption (nothing: the caption stays as it was) and its value text.
struct StopField {
    std::optional<QByteArray> caption;
    QByteArray value;
};
// At set-up: "Stop" and lastprog + stop.
StopField stop_field_at_setup(const LoggerStatusFacts& f, const DateTimeFormat& format);
// At every refresh, for types 50 and up; nothing for the older types, which keep the set-up
// caption and value.
std::optional<StopField> stop_field_rule(const LoggerStatusFacts& f, const DateTimeFormat& format);
// The stop value box is shown only while the logger stops on time (bit 7); the older types
// have no such bit and always show their set-up value.
bool stop_value_shown(const LoggerStatusFacts& f);
// The stop field at a refresh: the rule for types 50 and up; the older types keep their set-up
// caption and value ("Stop" and lastprog + stop), written in the present date and time format.
StopField stop_field_now(const LoggerStatusFacts& f, const DateTimeFormat& format);
// The USER-mode panel's stop field, which has no hidden value box: as stop_field_now, with the
// value left empty where a logger of type 50 or up is set to no stop time (bit 7 clear) and
// the value would only be lastprog + stop.
StopField lite_stop_field(const LoggerStatusFacts& f, const DateTimeFormat& format);

// The alarm line. Bit 2 of logstatus set: "Waiting for Start Condition: " + start_condition
// (the start condition's text, which the caller reads only then). Short form (set-up):
// "No Alarm Conditions", or names + " Activated ," and the active condition digits run
// together. Long form (after a configuration read): "No Alarm Conditions  ", or names +
// " Triggered, ", "Condition ", each active condition's digit and a blank, "Active".
QByteArray alarm_line_short(const LoggerStatusFacts& f, const QByteArray& start_condition);
QByteArray alarm_line_long(const LoggerStatusFacts& f, const QByteArray& start_condition);
inline bool waits_for_start_condition(const LoggerStatusFacts& f) {
    return (f.logstatus & 0x04) != 0;
}

// "Last Started by": trimmed lpapp + " Ver " + lpmajor + "." + lpminor.
QByteArray last_started_by(const LoggerStatusFacts& f);
// The logger's clock at the last read (lastprog + logtime) less `now`, in whole seconds;
// positive when the logger is ahead.
qint64 pc_logger_time_diff(const LoggerStatusFacts& f, const QDateTime& now);

// The read-only fields as texts.
struct LoggerStatusTexts {
    QByteArray type, firmware, serial, trips, status, period, total, last_started, log_time, start,
        user;
};
// `type` is the catalogue's text of the type (logtypetext), which the caller passes.
LoggerStatusTexts logger_status_texts(const LoggerStatusFacts& f, const QByteArray& type,
                                      const DateTimeFormat& format);

// The "Current Logger Status" box: lines each ended by a carriage return. N, the samples that
// fill the memory, is data_memory / sample_length; with no reading logged (sample length 0)
// or a memory smaller than one sample the lines that count on N say so instead.
QByteArray status_summary(const LoggerStatusFacts& f, qint64 data_memory, qint64 sample_length,
                          const DateTimeFormat& format);
inline constexpr char kStatusSummaryTitle[] = "Current Logger Status";

} // namespace zelk
