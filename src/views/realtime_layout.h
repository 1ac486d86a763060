// The real-time display's pure parts: which channels get a gauge, where each gauge goes, the
// window's size and tab captions, and the texts of its status line.
#pragma once

#include "logger_model/registry_record.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <optional>

namespace zelk {

// Channels 1-15 whose probe byte is not 0 (12, 13 and 14, the auxiliary and external battery
// voltages and the supply current, only with `diag_rt`), then with `hasremote` the remote
// channels whose rprobes byte is not 0 as 16-30.
QList<int> realtime_gauge_channels(const QByteArray& probes, const QByteArray& rprobes,
                                   bool hasremote, bool diag_rt);
QList<int> realtime_gauge_channels(const RegistryRecord& record, bool diag_rt);

inline constexpr int kGaugeCellWidth = 100;
inline constexpr int kGaugeRowStep = 195;
inline constexpr int kGaugesPerRow = 7;
inline constexpr int kGaugesPerPage = 14;

// Gauge `index` (0-based): its page (0 or 1) and its top-left corner on the page. Gauges 1-14
// fill the first page in two rows of seven, 15-28 the second; 29 and 30 go on a third row of
// the second page.
struct GaugePlace {
    int page = 0;
    QPoint at;
};
GaugePlace realtime_gauge_place(int index);

// Tab captions; none with 14 gauges or fewer.
QStringList realtime_tab_captions(int gauges);

// The window's size without its tab bar: fewer than 7 gauges one row (270) as wide as the
// gauges, never narrower than three; 7 or more seven wide (728), one row for exactly 7, two
// for more, three when a page needs a third row.
QSize realtime_window_size(int gauges);

// The alarm text of a read: for logger types above 50 the alarm outputs triggered (bit 7
// alarm1name, bit 6 alarm2name) and the conditions active (bits 0-5 as 1-6); empty for the
// older types and type 50.
QByteArray realtime_alarm_text(qint64 logtype, int almstatus, const QByteArray& alarm1name,
                               const QByteArray& alarm2name);
// The status line after a good read for logger types 50 and above: the sample count ("No" for
// 0), " Samples   " and the alarm text; nothing for the older types (the line stays as it was).
std::optional<QByteArray> realtime_status_line(qint64 logtype, qint64 totsamples,
                                               const QByteArray& alarm_text);
// The status line after a failed read.
QByteArray realtime_retry_text(int retry);

} // namespace zelk
