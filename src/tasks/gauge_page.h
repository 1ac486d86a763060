// The self-refreshing web page "realtime.html" of the last real-time read: one bar gauge with
// a six-step scale per channel (an on/off lamp for probe 62, a compass picture for the wind
// directions 27 and 107) under a heading naming the logger, drawn with tables and coloured
// cells only. Logger texts on the page are escaped; the page is UTF-8 and says so.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "tasks/page_settings.h"

#include <QByteArray>

#include <array>

namespace zelk {

inline constexpr char kRealtimePageFile[] = "realtime.html";

// The six scale labels, top to bottom, of a gauge from `bottom` to `top`, and the numbers the
// top and bottom labels read.
struct GaugeLabels {
    std::array<QByteArray, 6> text;
    double top = 0, bottom = 0;
};
GaugeLabels gauge_labels(double top, double bottom);

// The heights in pixels of the bar's two cells (bar below, background above; 200 together
// except for the 100/100 of an over-range value) for `value` on labels reading `top` and
// `bottom`. Equal labels make no scale: the bar is empty unless the value lies above them.
struct BarHeights {
    int bar = 15, background = 185;
    bool over_range = false;
};
BarHeights bar_heights(double value, double top, double bottom);

// "#RRGGBB" of the bar and of the background for colour code `gaugecol` (1 to 32; any other
// code: red on white).
struct PageGaugeColours {
    QByteArray bar, background;
};
PageGaugeColours page_gauge_colours(int gaugecol);

struct GaugePageInput {
    bool diag_rt = false; // draw channels 12 to 14
    qint64 freq = 0, frequnits = 0;
    PageSettings settings;
};
// The page for `record` and rt_si, with the probe catalogue `probes`.
QByteArray realtime_gauge_page(const RegistryRecord& record, dbf::Table& probes,
                               const GaugePageInput& input);

// Writes "realtime.html" in the task files folder (tasks/task_files.h), replacing it; nothing
// unless the status is "Ready". A page that cannot be written fails the step.
void subtask_realtime_to_html();

} // namespace zelk
