// What the status panels of the front panels and of the USER mode show of the current registry
// record (not necessarily the connected logger's): its status facts and texts, and the "Current
// Logger Status" summary behind their "Log Status" caption.
#pragma once

#include "app/environment.h"
#include "setup/logger_status.h"

#include <optional>

namespace zelk {

struct RecordPanelValues {
    LoggerStatusFacts facts;
    LoggerStatusTexts texts;
};
// Nothing while the registry is not open or stands past its end.
std::optional<RecordPanelValues> current_record_values();

// The program's date and time format.
const DateTimeFormat& panel_date_format();

// The summary box of the current record (title kStatusSummaryTitle, information icon).
void show_current_status_summary();

} // namespace zelk
