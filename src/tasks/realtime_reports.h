// The reports a task makes of the last real-time read (rt_si and the connected logger's
// registry record): the report e-mail with every channel under its long name, the short text
// message, the HDML deck "realtime.hdml" for hand-held devices, and the alarm status report.
// Every step does nothing unless revo_module_status is "Ready"; the mails go out through
// zelk_email (tasks/mail_sender.h) to the task's `emailto` via options.smtpserve.
//
// A channel without a probe is left out of every report; channels 16 to 30 appear only in the
// report e-mail, and only when the logger has remote channels. Logger texts that reach the
// HDML deck are escaped.
#pragma once

#include "logger_model/registry_record.h"

#include <QByteArray>

#include <vector>

namespace zelk {

inline constexpr char kRealtimeHdmlFile[] = "realtime.hdml";

struct RealtimeChannel {
    int channel = 0;
    qint64 probe = 0;
    QByteArray long_name, short_name, units; // trimmed
    int dp = 0;
    double value = 0;
};
// The channels with a probe, 1 to 15 and, with `remote` and master.hasremote, 16 to 30, with
// their rt_si values.
std::vector<RealtimeChannel> realtime_channels(const RegistryRecord& record, bool remote);

// "name = value" (value with its units), "name No Data", or for an on/off input "name = ON"
// (long names) and "name ON" (short names).
QByteArray realtime_channel_line(const RealtimeChannel& c, bool long_names);

struct ReportMail {
    QByteArray subject, body;
};
// The texts of the reports (lines ended as each report ends them).
ReportMail realtime_report_mail(const RegistryRecord& record);
ReportMail realtime_text_message(const RegistryRecord& record);
QByteArray realtime_hdml(const RegistryRecord& record);
ReportMail alarm_report_mail(const RegistryRecord& record, const QByteArray& alarm_text);
// The alarm text of a registry record: "This Logger does not have Alarm Capability" (type 50
// or below), "No Alarm Conditions", or the triggered alarms' names and the active conditions.
QByteArray alarm_status_text(const RegistryRecord& record);
// Whether an alarm text names a triggered alarm output (what the "if active" kinds mail).
bool alarm_text_is_active(const QByteArray& alarm_text);

void subtask_email_realtime();
void subtask_textmesg_realtime();
// Writes "realtime.hdml" in the task files folder (tasks/task_files.h), replacing it.
void subtask_realtime_to_hdml();
// The alarm text; empty unless the status is "Ready".
QByteArray subtask_check_alarms();
void subtask_email_alarms(const QByteArray& alarm_text);

} // namespace zelk
