/*
 * Builds the real-time page as one self-contained UTF-8 document and saves it to the temp folder.
 * The writer passes its arguments to the builder and reports a failure through an empty path and
 * errormessage.
 */
#include "views/realtime_html.h"

#include "app/app.h"
#include "app/publics.h"
#include "platform/cp1252.h"

#include <QDir>
#include <QSaveFile>

namespace zelk {

namespace {

// The order matters: cp1252 bytes are decoded first, then escaped, then encoded as UTF-8 to match
// the page's charset. Quotes are escaped too, so a title cannot end the alt attribute.
QByteArray escaped(const QByteArray& cp1252) {
    return from_cp1252(cp1252).toHtmlEscaped().toUtf8();
}

} // namespace

QByteArray realtime_html(const QByteArray& title, const QList<RealtimeHtmlGauge>& gauges,
                         const QByteArray& status_line, const QByteArray& png) {
    QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
                      escaped(title) + "</title></head>\n<body>\n<h1>" + escaped(title) + "</h1>\n";
    if (!png.isEmpty())
        html += "<p><img alt=\"" + escaped(title) + "\" src=\"data:image/png;base64," +
                png.toBase64() + "\"></p>\n";
    html += "<table border=\"1\" cellpadding=\"4\">\n<tr><th>Channel</th><th>Value</th>"
            "<th>Reading</th></tr>\n";
    for (const RealtimeHtmlGauge& g : gauges)
        html += "<tr><td>" + escaped(g.caption) + "</td><td>" + escaped(g.value) + "</td><td>" +
                escaped(g.reading) + "</td></tr>\n";
    html += "</table>\n<p>" + escaped(status_line) + "</p>\n</body></html>\n";
    return html;
}

QString write_realtime_html(const QByteArray& title, const QList<RealtimeHtmlGauge>& gauges,
                            const QByteArray& status_line, const QByteArray& png) {
    Publics& p = app().publics;
    QString folder = p.folder_temp;
    // The file name is appended as it stands, so the folder has to end with a separator, as the
    // fallback does.
    if (folder.isEmpty()) folder = QDir::tempPath() + "/";
    const QString path = folder + kRealtimeHtmlFile;
    QSaveFile file(path);
    // A failure at any of the three steps leaves an existing page untouched, because the new
    // content replaces it at commit().
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(realtime_html(title, gauges, status_line, png)) < 0 || !file.commit()) {
        p.errormessage = to_cp1252("Could not write " + path + ": " + file.errorString());
        return {};
    }
    return path;
}

} // namespace zelk
