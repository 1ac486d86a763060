/*
 * Computes the gauge selection, the window geometry and the status texts from plain values,
 * without touching a widget. The channel list comes first; its length then drives the tab captions
 * and the window size, and a position in it gives a gauge's place.
 */
#include "views/realtime_layout.h"

#include "logger_model/logger_family.h"

namespace zelk {

QList<int> realtime_gauge_channels(const QByteArray& probes, const QByteArray& rprobes,
                                   bool hasremote, bool diag_rt) {
    QList<int> channels;
    // Channels count from 1 and bytes from 0; a short array ends the loop early instead of being
    // read past its end.
    for (int n = 1; n <= 15 && n <= probes.size(); ++n) {
        if (!diag_rt && n >= 12 && n <= 14) continue;
        if (probes[n - 1] != 0) channels << n;
    }
    if (hasremote)
        for (int r = 1; r <= 15 && r <= rprobes.size(); ++r)
            if (rprobes[r - 1] != 0) channels << 15 + r;
    return channels;
}

QList<int> realtime_gauge_channels(const RegistryRecord& record, bool diag_rt) {
    return realtime_gauge_channels(record.bytes("probes"), record.bytes("rprobes"),
                                   record.logical("hasremote"), diag_rt);
}

GaugePlace realtime_gauge_place(int index) {
    GaugePlace p;
    p.page = index < kGaugesPerPage ? 0 : 1;
    // Index 16 is third on the second page, at (204, 0); index 28 starts that page's third row, at
    // (4, 390).
    const int on_page = p.page == 0 ? index : index - kGaugesPerPage;
    p.at = QPoint(4 + kGaugeCellWidth * (on_page % kGaugesPerRow),
                  kGaugeRowStep * (on_page / kGaugesPerRow));
    return p;
}

QStringList realtime_tab_captions(int gauges) {
    if (gauges <= kGaugesPerPage) return {};
    return {QStringLiteral("First 14 Channels"),
            QStringLiteral("Next %1 Channels").arg(gauges - kGaugesPerPage)};
}

QSize realtime_window_size(int gauges) {
    // Two gauges would need 228 and get 328; five get 528.
    if (gauges < kGaugesPerRow) return {qMax(4 + kGaugeCellWidth * gauges + 24, 328), 270};
    // Eight gauges take two rows, 465 high; 29 take three, 660 high.
    const int rows = gauges == kGaugesPerRow ? 1 : gauges > 2 * kGaugesPerPage ? 3 : 2;
    return {728, 270 + kGaugeRowStep * (rows - 1)};
}

QByteArray realtime_alarm_text(qint64 logtype, int almstatus, const QByteArray& alarm1name,
                               const QByteArray& alarm2name) {
    if (!has_alarm_capability(logtype)) return {};
    constexpr char kNone[] = "No Alarm Conditions, ";
    if (almstatus == 0) return kNone;
    QByteArray text;
    if (almstatus & 0x80) text += alarm1name.trimmed() + " Triggered, ";
    if (almstatus & 0x40) text += alarm2name.trimmed() + " Triggered, ";
    // 0x81 gives the first name with "Triggered, " and then "Condition 1 Active "; 0x80 alone ends
    // with the no-conditions text instead.
    if (almstatus & 0x3f) {
        text += "Condition ";
        for (int bit = 0; bit <= 5; ++bit)
            if (almstatus & (1 << bit)) text += QByteArray::number(bit + 1) + " ";
        text += "Active ";
    } else {
        text += kNone;
    }
    return text;
}

std::optional<QByteArray> realtime_status_line(qint64 logtype, qint64 totsamples,
                                               const QByteArray& alarm_text) {
    if (is_older_generation(logtype)) return std::nullopt;
    const QByteArray count = totsamples == 0 ? QByteArray("No") : QByteArray::number(totsamples);
    return count + " Samples   " + alarm_text;
}

QByteArray realtime_retry_text(int retry) {
    return "Realtime read error. Retry " + QByteArray::number(retry) + "...";
}

} // namespace zelk
