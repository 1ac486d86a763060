/*
 * Turns the active dataset into one HTML page. A column list is settled first, from the derived
 * channels or from the logger's reading columns, with headings and units already escaped; a single
 * scan of the table then prints each sample from that list. Text gathers in one buffer that is
 * emptied into a QSaveFile once it reaches 1 MiB, so the target file changes only at the final
 * commit. Later failures put a message in the shared publics and return an empty path.
 */
#include "output/dataset_html.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/tables.h"
#include "datasets/dataset_texts.h"
#include "datasets/registry.h"
#include "logger_model/channel_maps.h"
#include "logger_model/no_data.h"
#include "output/export_progress.h"
#include "output/export_table.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/sheets/sheet.h"

#include <QSaveFile>

#include <cmath>

namespace zelk {

namespace {

// Readings of a channel with this probe number are printed as ON or OFF, without units.
constexpr int kOnOffProbe = 62;

struct HtmlColumn {
    QByteArray heading; // escaped
    QByteArray units;   // escaped, trimmed
    int dp = 0;
    int probe = 0;
    int field = 0;
};

// The bytes become Unicode before markup characters are replaced, and UTF-8 last, which is the
// charset the page declares.
QByteArray escaped(const QByteArray& cp1252) {
    return from_cp1252(cp1252).toHtmlEscaped().toUtf8();
}

// The last three characters in upper case if they name a reading kind: "TempAve" gives "AVE",
// while "Temp" gives an empty text.
QByteArray reading_type_of(const QByteArray& name) {
    const QByteArray tail = name.right(3).toUpper();
    return tail == "PNT" || tail == "AVE" || tail == "MAX" || tail == "MIN" ? tail : QByteArray();
}

QString fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return {};
}

} // namespace

QString dbf_to_html(const QString& folder, ExportProgress* progress) {
    Publics& p = app().publics;
    const auto dataset = active_dataset();
    if (!dataset) return {};
    dbf::Table* active = &dataset->table;
    RegistryRecord record = dataset->record();
    const QByteArray type_text = logger_type_name(record.integer("logtype")).value_or("Unknown");
    const QByteArray serial = record.text("serialnum").trimmed();

    std::vector<HtmlColumn> columns;
    if (dataset->derived) {
        const std::vector<DdsChannel> channels = derived_channels(*active);
        for (size_t k = 0; k < channels.size(); ++k) {
            const DdsChannel& c = channels[k];
            // Channel columns are found by name, counted from 1: channel index 0 is field "D1".
            const int field = active->field_index("D" + QByteArray::number(qsizetype(k + 1)));
            if (field < 0) return fail("The derived dataset's table lacks a channel column");
            columns.push_back({escaped(c.name.trimmed() + ":" + reading_type_of(c.name)),
                               escaped(c.units.trimmed()), c.dp, c.probe, field});
        }
    } else {
        const std::vector<ReadingColumn> readings = reading_columns(record);
        const int r = int(readings.size());
        // Sample and date-time come first, then two runs of r fields; the second run, from field 2
        // + r on, is the one printed. With r = 3 the table must have 8 fields, and the values sit
        // in fields 5 to 7. Without this check those field numbers could miss the table or hit
        // another channel.
        if (active->field_count() != 2 + 2 * r)
            return fail("The dataset's table does not match its channels");
        for (int k = 0; k < r; ++k) {
            const int ch = readings[size_t(k)].channel;
            const int field = 2 + r + k;
            const QByteArray kind = active->field(field).name.right(3).toUpper();
            columns.push_back({escaped(record.channel_text(ch, "long").trimmed() + ":" + kind),
                               escaped(record.channel_text(ch, "units").trimmed()),
                               int(record.channel_integer(ch, "dp")),
                               int(record.channel_integer(ch, "probe")), field});
        }
    }

    const QString path = (folder.isEmpty() ? p.folder_dbf : folder) + kHtmlFile;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(to_cp1252("Cannot create " + path + ": " + file.errorString()));

    const sheets::DateTimeStyle style = program_datetime_style();
    const qint64 total = active->count();
    const QByteArray now = sheets::datetime_text(wall_msecs(app().clock().now()), style);
    QByteArray out;
    out.reserve(1 << 20);
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>ZiziZez Dataset " +
           escaped(type_text) + " " + escaped(serial) +
           " </title>\n<meta name=\"generator\" content=\"Zizizez Data Management Program\">\n"
           "<style>\n"
           "body { background-color: #DEFDFE; }\n"
           "h4 { font-family: Arial, sans-serif; }\n"
           "th, td { white-space: nowrap; text-align: center; font-family: Arial, sans-serif;"
           " font-size: small; }\n"
           "th { font-weight: bold; color: #0000FF; }\n"
           "td { color: #000000; }\n"
           ".green { color: #008040; }\n.magenta { color: #ff00ff; }\n"
           "</style>\n</head>\n<body>\n<h4><span class=\"green\">Dataset read from </span>"
           "<span class=\"magenta\">" +
           escaped(type_text) + "</span><span class=\"green\"> Serial No " + escaped(serial) +
           "</span><br>\nAt " + now + "<br>\n" + escaped(record.text("user").trimmed()) +
           "<br>\n<span class=\"magenta\">" + QByteArray::number(total) +
           " Samples</span><br>\n</h4>\n<table border=\"1\">\n<tr><th>Sample</th>"
           "<th>Date    Time</th>";
    for (const HtmlColumn& c : columns)
        out += "<th>" + c.heading + "</th>";
    out += "</tr>\n";

    qint64 done = 0;
    bool cancelled = false, failed = false;
    active->scan([&](const dbf::RecordView& r) {
        out += "<tr><td>";
        out += QByteArray::number(qint64(std::llround(r.number(0))));
        out += "</td><td>";
        out += sheets::datetime_text(r.value(1).msecs(), style);
        out += "</td>";
        for (const HtmlColumn& c : columns) {
            // NaN is passed as the fallback, so a reading without a number and a stored kNoData
            // both end as "No Data". It needs isnan, because NaN never compares equal.
            const double x = r.number(c.field, std::nan(""));
            out += "<td>";
            if (std::isnan(x) || x == kNoData) {
                out += "No Data";
            } else if (c.probe == kOnOffProbe) {
                out += x == 1 ? "ON" : "OFF";
            } else {
                // A negative number of decimals counts as 0.
                sheets::append_fixed(out, x, qMax(0, c.dp));
                out += c.units;
            }
            out += "</td>";
        }
        out += "</tr>\n";
        if (out.size() >= (1 << 20)) {
            // A short write only raises the flag; the return value below ends the scan and the
            // check after it reports the error.
            if (file.write(out) != out.size()) failed = true;
            out.clear();
        }
        // Progress is told once in 4096 rows. Without a progress object done stays 0, so it is no
        // general row count.
        if (progress && ++done % 4096 == 0 && !progress->step(done, total)) cancelled = true;
        return !cancelled && !failed;
    });
    out += "</table>\n<h4 class=\"green\">This page has been generated by the Zizizez Data "
           "Management Program<br></h4>\n</body>\n</html>\n";
    if (cancelled) {
        // After cancelWriting, commit discards the temporary file and an earlier page stays as it
        // was.
        file.cancelWriting();
        file.commit();
        return fail("Export cancelled");
    }
    // The order counts: after a failed write neither the rest of the text nor commit is reached,
    // so the target keeps its old content.
    if (failed || file.write(out) != out.size() || !file.commit())
        return fail(to_cp1252("Cannot write " + path + ": " + file.errorString()));
    shared_tables()->select("master");
    return path;
}

} // namespace zelk
