// The real-time display written as an HTML page (its "Command3" button): a picture of the
// window and a table of every gauge's caption and reading.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zelk {

struct RealtimeHtmlGauge {
    QByteArray caption, value, reading; // cp1252
};

inline constexpr char kRealtimeHtmlFile[] = "zelk_realtime.html";

// The page: the picture (PNG bytes, inlined) when given, the table, the status line. Texts
// are escaped.
QByteArray realtime_html(const QByteArray& title, const QList<RealtimeHtmlGauge>& gauges,
                         const QByteArray& status_line, const QByteArray& png);
// Writes the page as "zelk_realtime.html" in the temp folder (written beside and renamed);
// its path, or empty with the reason in errormessage.
QString write_realtime_html(const QByteArray& title, const QList<RealtimeHtmlGauge>& gauges,
                            const QByteArray& status_line, const QByteArray& png);

} // namespace zelk
