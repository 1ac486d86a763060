#include "tasks/realtime_reports.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"
#include "logger_model/no_data.h"
#include "tasks/delivery_steps.h"
#include "tasks/mail_sender.h"
#include "tasks/task_engine.h"
#include "tasks/task_files.h"
#include "tasks/task_texts.h"

#include <QSaveFile>

namespace zelk {

namespace {

QByteArray whole(double v) {
    return QByteArray::number(qint64(v));
}

struct Identity {
    QByteArray type, serial, trips, user, at;
};

Identity identity(const RegistryRecord& r) {
    return {task_logger_type_text(r.integer("logtype")), record_text(r, "serialnum"),
            whole(r.number("trips")), record_text(r, "user"), task_now_text()};
}

QByteArrayList channel_lines(const RegistryRecord& record, bool remote, bool long_names) {
    QByteArrayList lines;
    for (const RealtimeChannel& c : realtime_channels(record, remote))
        lines << realtime_channel_line(c, long_names);
    return lines;
}

QByteArray task_text(const char* field) {
    return app().tables().field("task", field).toByteArray().trimmed();
}

void send(const ReportMail& mail) {
    const QByteArray host = app().tables().field("options", "smtpserve").toByteArray().trimmed();
    zelk_email(host, task_sender_address(), task_text("emailto"), mail.subject, mail.body);
}

bool mail_step_ready() {
    return step_ready() && subtask_tcp_ip_ok();
}

} // namespace

std::vector<RealtimeChannel> realtime_channels(const RegistryRecord& record, bool remote) {
    std::vector<RealtimeChannel> out;
    const int last = remote && record.logical("hasremote") ? 30 : 15;
    const auto& rt_si = app().publics.rt_si;
    for (int n = 1; n <= last; ++n) {
        const qint64 probe = record.channel_integer(n, "probe");
        if (probe == 0) continue;
        RealtimeChannel c;
        c.channel = n;
        c.probe = probe;
        c.long_name = record.channel_text(n, "long").trimmed();
        c.short_name = record.channel_text(n, "short").trimmed();
        c.units = record.channel_text(n, "units").trimmed();
        c.dp = int(record.channel_integer(n, "dp"));
        c.value = rt_si[size_t(n - 1)];
        out.push_back(c);
    }
    return out;
}

QByteArray realtime_channel_line(const RealtimeChannel& c, bool long_names) {
    const QByteArray name = (long_names ? c.long_name : c.short_name).trimmed();
    if (c.probe == kOnOffProbe) return name + (long_names ? " = " : " ") + on_off_text(c.value);
    if (c.value == kNoData) return name + " No Data";
    return name + " = " + channel_value_text(c.value, c.dp, c.units);
}

ReportMail realtime_report_mail(const RegistryRecord& record) {
    const Identity id = identity(record);
    QByteArrayList lines = {"Realtime read from " + id.type + " ",
                            "Serial No " + id.serial + " Trip " + id.trips, "At " + id.at, id.user,
                            ""};
    lines << "Logger Status: " +
                 statustext(record.integer("logstatus"), record.integer("logtype")) + " with " +
                 whole(record.number("totsamples")) + " Samples";
    lines << channel_lines(record, true, true);
    lines << ""
          << "This email was automatically generated"
          << "by the ZiziZez Task Wizard";
    return {"Realtime Data " + id.type + " " + id.serial, lines.join('\r')};
}

ReportMail realtime_text_message(const RegistryRecord& record) {
    const Identity id = identity(record);
    QByteArrayList lines = {"From " + id.serial, "@ " + id.at};
    lines << channel_lines(record, false, false);
    return {"Realtime Data " + id.type + " " + id.serial, lines.join('\r') + '\r'};
}

QByteArray realtime_hdml(const RegistryRecord& record) {
    const Identity id = identity(record);
    QByteArrayList lines = {"<HDML VERSION=3.0>",
                            "<DISPLAY NAME = realtime>",
                            "<ACTION TYPE=ACCEPT LABEL=Data TASK=GO DEST=#data>",
                            "Realtime Data from:",
                            "<BR>" + markup_text(id.type) + " Serial No " + markup_text(id.serial),
                            "<BR>At " + markup_text(id.at),
                            "<BR>" + markup_text(id.user),
                            "<BR>by Zelk Task Wizard",
                            "</DISPLAY>",
                            "<DISPLAY NAME = data>",
                            "<ACTION TYPE=ACCEPT LABEL=Realtime TASK=GO DEST=#realtime>"};
    for (const QByteArray& line : channel_lines(record, false, false))
        lines << "<BR>" + markup_text(line) + '\r';
    lines << "<BR>by Zelk Task Wizard"
          << "</DISPLAY>"
          << "</HDML>";
    return lines.join("\r\n");
}

QByteArray alarm_status_text(const RegistryRecord& record) {
    if (!has_alarm_capability(record.integer("logtype")))
        return "This Logger does not have Alarm Capability";
    const qint64 status = record.integer("almstatus");
    if (status == 0) return "No Alarm Conditions";
    QByteArray text;
    if (status & 0x80) text += record_text(record, "alarm1name") + " Triggered, ";
    if (status & 0x40) text += record_text(record, "alarm2name") + " Triggered, ";
    text += "Condition ";
    for (int bit = 0; bit < 6; ++bit)
        if (status & (1 << bit)) text += QByteArray::number(bit + 1) + " ";
    return text + "Active ";
}

bool alarm_text_is_active(const QByteArray& text) {
    return !text.isEmpty() && text != "No Alarm Conditions" &&
           text != "This Logger does not have Alarm Capability" && !text.startsWith("Condition");
}

ReportMail alarm_report_mail(const RegistryRecord& record, const QByteArray& alarm_text) {
    const Identity id = identity(record);
    QByteArrayList lines = {"Alarm Status Report for " + id.type + " ",
                            "Serial No " + id.serial + " Trip " + id.trips,
                            "At " + id.at,
                            id.user,
                            "",
                            alarm_text,
                            ""};
    lines << channel_lines(record, false, true);
    lines << ""
          << ""
          << "This email was automatically generated"
          << "by the ZiziZez Task Wizard";
    return {"Alarm Status Report " + id.type + " " + id.serial, lines.join("\r\n")};
}

void subtask_email_realtime() {
    if (!mail_step_ready()) return;
    if (const auto record = realtime_record()) send(realtime_report_mail(*record));
}

void subtask_textmesg_realtime() {
    if (!mail_step_ready()) return;
    if (const auto record = realtime_record()) send(realtime_text_message(*record));
}

void subtask_realtime_to_hdml() {
    if (!step_ready()) return;
    const auto record = realtime_record();
    if (!record) return;
    QSaveFile out(task_file_path(kRealtimeHdmlFile));
    if (!out.open(QIODevice::WriteOnly) || out.write(realtime_hdml(*record)) < 0 || !out.commit()) {
        Publics& p = app().publics;
        p.revo_module_status = TaskStatus::Fail;
        p.revo_message = "Cannot write realtime.hdml";
        message_display(p.revo_message);
    }
}

QByteArray subtask_check_alarms() {
    if (!step_ready()) return {};
    const auto record = realtime_record();
    return record ? alarm_status_text(*record) : QByteArray();
}

void subtask_email_alarms(const QByteArray& alarm_text) {
    if (!mail_step_ready()) return;
    if (const auto record = realtime_record()) send(alarm_report_mail(*record, alarm_text));
}

} // namespace zelk
