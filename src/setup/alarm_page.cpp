/*
 * Puts the alarm set-up into the record, sends it to the logger as page 1 and resets the alarms.
 * write_alarm_conditions() runs the whole sequence; the other functions are its steps and can be
 * called alone. The logger steps report through the shared errormessage, so their order decides
 * which result remains there.
 */
#include "setup/alarm_page.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/command.h"
#include "link/write_commands.h"
#include "logger_model/config_build.h"

namespace zelk {

QByteArray alarm_information_text() {
    return "Alarm system only operates while the logger is running\r\rAlarm channels are only "
           "monitored\rif they are selected for logging";
}

bool send_config_page1(RegistryRecord& record) {
    const QByteArray page = config_page1(record, getversion());
    const bool ok = command([&page] { return CommandPutconfig2(page); },
                            "Sending Alarm Configuration to Logger");
    message_display(app().publics.errormessage);
    return ok;
}

void store_alarm_conditions(RegistryRecord& record, const std::array<QByteArray, 6>& conditions,
                            int alarmwait) {
    QByteArray alarms;
    // Pads or cuts to exactly four bytes, so condition n starts at byte 4 x (n - 1) of the 24; an
    // empty one becomes four zero bytes.
    for (const QByteArray& c : conditions)
        alarms += c.leftJustified(4, '\0', true);
    record.set("alarms", dbf::Value(alarms));
    record.set("alarmwait", alarmwait);
    for (const char* name : {"alarmstr1", "alarmstr2"})
        record.set(name, dbf::Value(pager_text(record.text(name)).left(30)));
}

bool write_alarm_conditions(RegistryRecord& record, const std::array<QByteArray, 6>& conditions,
                            int alarmwait) {
    app().display().message_box(alarm_information_text(), kAlarmInformationTitle,
                                MessageIcon::Information);
    store_alarm_conditions(record, conditions, alarmwait);
    const bool written = send_config_page1(record);
    // Copied now, because reset_alarms() puts its own result in errormessage.
    const QByteArray write_result = app().publics.errormessage;
    // Called on its own line, since inside the && below a failed write would skip it.
    const bool reset = reset_alarms();
    if (!written) {
        app().publics.errormessage = "Alarm Configuration Write Failed ~ " + write_result;
        message_display(app().publics.errormessage);
    }
    return written && reset;
}

bool reset_alarms() {
    const bool ok = command(CommandResetAlarms, "Resetting Alarms");
    message_display(app().publics.errormessage);
    // Cleared even when the logger did not accept the reset.
    app().publics.disablecomputeralarm = false;
    return ok;
}

} // namespace zelk
