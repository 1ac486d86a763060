/*
 * Builds the real-time page as one string and swaps it in for the old file.
 * subtask_realtime_to_html gathers the record, the probe table and the options;
 * realtime_gauge_page writes the heading and asks gauge_cell for one table cell per channel drawn.
 * For a bar, gauge_cell scales the probe's range, has gauge_labels round it to printable labels,
 * and passes the numbers those labels read to bar_heights. The labels must therefore come before
 * the bar, which keeps the bar in step with the printed scale.
 */
#include "tasks/gauge_page.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "logger_model/config_checks.h"
#include "logger_model/no_data.h"
#include "tasks/realtime_reports.h"
#include "tasks/task_engine.h"
#include "tasks/task_files.h"
#include "tasks/task_texts.h"
#include "views/gauge_model.h"

#include <QSaveFile>

#include <cmath>

namespace zelk {

namespace {

constexpr int kCellWidth = 120;

bool is_wind(qint64 probe) {
    return probe == 27 || probe == 107;
}

// At most five characters, giving up decimals for the room a number needs.
QByteArray label_number(double v, int dp) {
    // Tries `dp` decimals and then fewer: 123.46 with dp 2 is six characters, so it becomes
    // "123.5". If even one decimal is too long, the rounded whole number is returned whatever its
    // length.
    for (int d = dp; d > 0; --d) {
        const QByteArray s = QByteArray::number(v, 'f', d);
        if (s.size() <= 5) return s;
    }
    return QByteArray::number(qint64(std::round(v)));
}

QByteArray font(const char* size, const QByteArray& text) {
    return "<font face=\"Arial\" size=\"" + QByteArray(size) + "\">" + text + "</font>";
}

// Escapes a text for use inside a quoted HTML attribute, where a bare quote or "&" would break the
// tag. It goes through QString because the escaping works on characters, not on UTF-8 bytes.
QByteArray url_text(const QByteArray& utf8) {
    return QString::fromUtf8(utf8).toHtmlEscaped().toUtf8();
}

// The fixed height of 200 matches the two bar cells, so that the six rows of labels or ticks
// spread along the bar.
QByteArray column(int width, const QByteArray& rows) {
    return "<td width=\"" + QByteArray::number(width) + "\"><table width=\"" +
           QByteArray::number(width) +
           "\" height=\"200\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">" + rows +
           "</table></td>";
}

// Lays out three columns: labels, bar, ticks. Rows run from the top down, so the background cell
// is written before the bar cell to make the bar grow from the bottom.
QByteArray bar_gauge(const std::array<QByteArray, 6>& labels, const QByteArray& ticks,
                     const PageGaugeColours& colours, const BarHeights& h) {
    QByteArray left, right;
    for (const QByteArray& label : labels)
        left += "<tr><td align=\"right\" style=\"padding-right:5px\">" + font("2", label) +
                "</td></tr>";
    for (int i = 0; i < 6; ++i)
        right += "<tr><td style=\"padding-left:5px\">" + font("4", ticks) + "</td></tr>";
    // Over range, the upper cell takes the bar's colour as well, so the whole column looks full.
    const QByteArray upper = h.over_range ? colours.bar : colours.background;
    const auto bar_cell = [](int height, const QByteArray& colour) {
        return "<tr><td width=\"20\" height=\"" + QByteArray::number(height) + "\" bgcolor=\"" +
               colour + "\">" + font("1", "&nbsp;") + "</td></tr>";
    };
    return "<table border=\"0\" width=\"120\" cellspacing=\"0\" cellpadding=\"0\"><tr>" +
           column(50, left) +
           "<td width=\"20\"><table width=\"20\" border=\"0\" cellspacing=\"0\" "
           "cellpadding=\"0\" bgcolor=\"#FFFF00\" style=\"border:1px solid #000000\">" +
           bar_cell(h.background, upper) + bar_cell(h.bar, colours.bar) + "</table></td>" +
           column(50, right) + "</tr></table>";
}

// The picture is chosen by name from the direction text that deg_to_dir gives for the value, and
// is fetched from the "compass" folder below `host`. The same name serves as the alternative text.
QByteArray compass(const QByteArray& host, double value) {
    const QByteArray picture = "circ" + deg_to_dir(value) + ".gif";
    return "<table border=\"0\" width=\"120\" cellspacing=\"0\" cellpadding=\"0\"><tr>" +
           column(50, "<tr><td>&nbsp;<img src=\"" + url_text(host) + "/compass/" + picture +
                          "\" width=\"120\" height=\"120\" alt=\"" + picture +
                          " (1455 bytes)\"></td></tr>") +
           "</tr></table>";
}

// Draws one channel as a cell of three rows: name, gauge, value. A channel without data still gets
// its cell, with "No Data" as the value and the gauge in its resting state.
QByteArray gauge_cell(const RealtimeChannel& c, const RegistryRecord& record, dbf::Table& probes,
                      const PageSettings& settings) {
    const GaugeProbe probe = gauge_probe(probes, c.probe);
    const GaugeChannel channel = gauge_channel(c.channel, record);
    double top = probe.gaugemax, bottom = probe.gaugemin;
    // The probe's range is in unscaled units, so it takes the channel's gain and offset: 0 to 100
    // with gain 2 and offset 5 becomes a scale of 5 to 205.
    if (channel.scale_gain != 1 || channel.scale_offset != 0) {
        top = top * channel.scale_gain + channel.scale_offset;
        bottom = bottom * channel.scale_gain + channel.scale_offset;
    }
    const GaugeLabels labels = gauge_labels(top, bottom);
    PageGaugeColours colours = page_gauge_colours(probe.gaugecol);
    const bool no_data = c.value == kNoData;
    QByteArray value =
        no_data ? QByteArray("No Data") : markup_text(channel_value_text(c.value, c.dp, c.units));
    // Starts as the empty bar, 15 below 185, and stays so for a bar without data.
    BarHeights h;
    QByteArray gauge;
    if (c.probe == kOnOffProbe) {
        if (!no_data) {
            h = {100, 100, false};
            // Both cells get the same colour, which makes the bar one lamp: green for on, red for
            // off. Without data the probe's own colours and the empty bar remain.
            colours.bar = colours.background = on_off_is_on(c.value) ? "#00FF00" : "#FF0000";
            value = on_off_text(c.value);
        }
        std::array<QByteArray, 6> blank;
        blank.fill("&nbsp;");
        gauge = bar_gauge(blank, "&nbsp;", colours, h);
    } else if (is_wind(c.probe)) {
        // Without data the compass is drawn for 0 degrees; the text below it tells this apart from
        // a real 0.
        gauge = compass(settings.compass, no_data ? 0 : c.value);
    } else {
        // Uses the ends as printed, not the exact `top` and `bottom` worked out above.
        if (!no_data) h = bar_heights(c.value, labels.top, labels.bottom);
        std::array<QByteArray, 6> shown;
        for (size_t i = 0; i < 6; ++i)
            shown[i] = labels.text[i];
        gauge = bar_gauge(shown, "-", colours, h);
    }
    return "<td width=\"120\"><table border=\"0\" width=\"120\" cellspacing=\"0\" "
           "cellpadding=\"0\">\n<tr><td align=\"center\" nowrap><b><font face=\"Arial\" "
           "size=\"2\" color=\"#0000FF\">" +
           markup_text(c.long_name) + "</font></b></td></tr>\n<tr><td>" + gauge +
           "</td></tr>\n<tr><td align=\"center\"><b>" + font("2", value) +
           "</b></td></tr>\n</table></td>\n";
}

} // namespace

// Divides the range into five equal steps: 50 to 0 gives 50, 40, 30, 20, 10 and 0. The size of
// `top` alone sets the precision for all six labels, so a top of exactly 10 is still shown with
// one decimal, as "10.0".
GaugeLabels gauge_labels(double top, double bottom) {
    const double gap = (top - bottom) / 5;
    const double values[6] = {
        top, bottom + 4 * gap, bottom + 3 * gap, bottom + 2 * gap, bottom + gap, bottom};
    GaugeLabels out;
    for (int i = 0; i < 6; ++i) {
        const double v = values[i];
        if (top > 10)
            out.text[size_t(i)] = QByteArray::number(qint64(std::round(v)));
        else if (top > 1)
            out.text[size_t(i)] = label_number(v, 1);
        else if (top > 0.1)
            out.text[size_t(i)] = label_number(v, 2);
        else
            out.text[size_t(i)] = label_number(v, i < 4 ? 3 : 2);
    }
    // Reads the rounded texts back, so that the bar is measured against what the reader sees. A
    // top of 12.4 prints as "12", and a value of 12.2 then counts as over range.
    out.top = out.text[0].toDouble();
    out.bottom = out.text[5].toDouble();
    return out;
}

BarHeights bar_heights(double value, double top, double bottom) {
    // This test comes first so that a value above the labels fills the bar even when both labels
    // are equal. The next line stops equal labels from reaching the division.
    if (value > top) return {100, 100, true};
    if (value < bottom || top <= bottom) return {};
    // The scale covers 167 of the 200 pixels and starts 15 above the foot. On labels 0 to 50, a
    // value of 20 gives g = 66.8, so the bar is 82 high and the background 118; a value of 50
    // gives 182 and 18.
    const double g = (value - bottom) * 167 / (top - bottom);
    return {int(std::round(g + 15)), int(std::round(200 - (g + 15))), false};
}

// Each group is a run of codes sharing one bar colour, and the place within the run picks the
// background. Code 23 falls in 21 to 24 at place 2: a blue bar on white.
PageGaugeColours page_gauge_colours(int code) {
    static const char* const kFive[] = {"#0000FF", "#00FF00", "#00FFFF", "#FFFFFF", "#000000"};
    // `last - first` must stay below the number of backgrounds listed. The groups of four leave
    // the fifth pointer null, and their ranges keep the index at 3 or less.
    struct Group {
        int first, last;
        const char* bar;
        const char* backgrounds[5];
    };
    static const Group kGroups[] = {
        {1, 5, "#FF0000", {kFive[0], kFive[1], kFive[2], kFive[3], kFive[4]}},
        {6, 10, "#FFFF00", {kFive[0], kFive[1], kFive[2], kFive[3], kFive[4]}},
        {11, 15, "#FF00FF", {kFive[0], kFive[1], kFive[2], kFive[3], kFive[4]}},
        {16, 20, "#FF8000", {kFive[0], kFive[1], kFive[2], kFive[3], kFive[4]}},
        {21, 24, "#0000FF", {"#00FF00", "#00FFFF", "#FFFFFF", "#000000"}},
        {25, 28, "#00FF00", {"#0000FF", "#00FFFF", "#FFFFFF", "#000000"}},
        {29, 32, "#00FFFF", {"#0000FF", "#00FF00", "#FFFFFF", "#000000"}},
    };
    for (const Group& g : kGroups)
        if (code >= g.first && code <= g.last) return {g.bar, g.backgrounds[code - g.first]};
    return {"#FF0000", "#FFFFFF"};
}

// Puts the page together without touching a file, so the caller decides where it goes. Logger
// texts pass through markup_text and link targets through url_text before they enter the markup.
QByteArray realtime_gauge_page(const RegistryRecord& record, dbf::Table& probes,
                               const GaugePageInput& input) {
    const QByteArray type = markup_text(task_logger_type_text(record.integer("logtype")));
    const QByteArray serial = markup_text(record_text(record, "serialnum"));
    const std::vector<RealtimeChannel> channels = realtime_channels(record, true);
    QByteArray cells;
    for (const RealtimeChannel& c : channels)
        if (input.diag_rt || c.channel < 12 || c.channel > 14)
            cells += gauge_cell(c, record, probes, input.settings);
    const qint64 width = 121 * qint64(channels.size()) + 1;

    QByteArray page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
        "\"http://www.w3.org/TR/html4/loose.dtd\">\n<html>\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
        "<meta http-equiv=\"refresh\" content=\"20\">\n"
        "<meta name=\"GENERATOR\" content=\"Zizizez Task Wizard\">\n"
        "<title>ZiziZez Task Wizard Realtime Read " +
        type + " " + serial + " </title>\n</head>\n" +
        "<body bgcolor=\"#DEFDFE\" background=\"index.jpg\" bgproperties=\"fixed\">\n" +
        "<h4><font face=\"Arial\" color=\"#008040\">Realtime read from <font "
        "color=\"#ff00ff\">" +
        type + " </font>Serial No " + serial + "<br>\nAt " + markup_text(task_now_text()) +
        "<br>\n" + markup_text(record_text(record, "user")) + "<br>\n</font></h4>\n" +
        "<table border=\"1\" width=\"" + QByteArray::number(width) +
        "\" bgcolor=\"#DEFDFE\">\n<tr>\n" + (cells.isEmpty() ? "<td></td>\n" : cells) +
        "</tr>\n</table>\n" +
        "<h4><font face=\"Arial\" color=\"#008040\">This page has been automatically generated "
        "by the <a href=\"" +
        url_text(task_wizard_page_url(input.settings)) + "\">Zizizez Task Wizard</a><br>\n" +
        "This page will refresh every 20 seconds and be updated every " +
        QByteArray::number(input.freq) + " " + frequency_word(input.freq, input.frequnits) +
        "<br>\n</font></h4>\n</body>\n</html>\n";
    return page;
}

// Returns without changing the page or the status when the step is not ready, or when the probe
// table or the record is not there.
void subtask_realtime_to_html() {
    if (!step_ready()) return;
    Tables* t = shared_tables();
    dbf::Table* probes = t ? t->table("probes") : nullptr;
    const auto record = realtime_record();
    if (!probes || !record) return;
    TableAccess& ta = app().tables();
    GaugePageInput input;
    input.diag_rt = ta.field("options", "diag_rt").toBool();
    input.freq = qint64(ta.field("task", "freq").toDouble());
    input.frequnits = qint64(ta.field("task", "frequnits").toDouble());
    input.settings = page_settings();
    QSaveFile out(task_file_path(kRealtimePageFile));
    // QSaveFile writes to a temporary file and replaces the page only in commit, so a browser
    // never loads half a page. If the write fails, commit is not reached and the old page stays.
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(realtime_gauge_page(*record, *probes, input)) < 0 || !out.commit()) {
        Publics& p = app().publics;
        p.revo_module_status = TaskStatus::Fail;
        p.revo_message = "Cannot write realtime.html";
        message_display(p.revo_message);
    }
}

} // namespace zelk
