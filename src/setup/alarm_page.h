// The Alarm Conditions page's logger actions: the alarm set-up written into configuration
// page 1, and the alarm reset. Page 1 is built from the connected logger's record with every
// field of its layout, as the Pager page and the logger start send it too.
#pragma once

#include "logger_model/registry_record.h"

#include <QByteArray>

#include <array>

namespace zelk {

inline constexpr char kAlarmInformationTitle[] = "Alarm Information";
QByteArray alarm_information_text();

// Page 1 from the record, through `command` ("Sending Alarm Configuration to Logger"); the
// result on the status line. True when the logger took it.
bool send_config_page1(RegistryRecord& record);

// alarms (the six editors' four bytes in order), alarmwait and the re-terminated alarmstr1 /
// alarmstr2 into the record, as the alarm write and a logger start carry them.
void store_alarm_conditions(RegistryRecord& record, const std::array<QByteArray, 6>& conditions,
                            int alarmwait);

// "Write Alarm Conditions to Logger": the information box, then alarms (the six editors' four
// bytes in order), alarmwait and the re-terminated alarmstr1 / alarmstr2 into the record, page
// 1 to the logger, and the alarm reset whatever the write gave. A failed write is shown again
// after the reset's result (and left in errormessage), so the reset does not hide it. True
// when both went through.
bool write_alarm_conditions(RegistryRecord& record, const std::array<QByteArray, 6>& conditions,
                            int alarmwait);

// "Reset Alarms": the logger's alarm reset through `command` ("Resetting Alarms"), its result
// on the status line, and the computer-alarm pop-ups allowed to sound again.
bool reset_alarms();

} // namespace zelk
