/*
 * Builds the active dataset's HTML page in memory and saves it as one file. A period code and a
 * wall-clock time become a sample period, the dataset's table layout becomes a list of page
 * columns, and one scan of the table turns the samples inside the period into rows. The heading is
 * put together after the scan because it states the number of rows. The step at the end supplies
 * the time and the task's frequency, and reports failures through the run's status and message.
 */
#include "tasks/dataset_page.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "logger_model/no_data.h"
#include "output/export_table.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "tasks/page_settings.h"
#include "tasks/task_engine.h"
#include "tasks/task_files.h"
#include "tasks/task_tables.h"
#include "tasks/task_texts.h"

#include <QSaveFile>

#include <vector>

namespace zelk {

namespace {

// Ties one table field to its place on the page. The units stay unescaped here because value_text
// escapes the finished value text, units included; escaping them here too would do it twice.
struct PageColumn {
    QByteArray heading; // escaped
    QByteArray units;
    int dp = 0;
    qint64 probe = 0;
    int field = 0;
};

// Takes the last three letters in any case, so "si12ave" gives "AVE". Any other ending gives an
// empty text, and the heading then ends with its colon.
QByteArray reading_type(const QByteArray& name) {
    const QByteArray tail = name.right(3).toUpper();
    return tail == "PNT" || tail == "AVE" || tail == "MAX" || tail == "MIN" ? tail : QByteArray();
}

// UTC serves as a clock without summer time, so a day added to a midnight is again a midnight.
QDateTime midnight(const QDate& d) {
    return QDateTime(d, QTime(0, 0), Qt::UTC);
}

// The Sunday 00:00 on or before the date 7 days before `now`.
QDateTime last_week_start(const QDateTime& now) {
    // Qt counts Monday as 1 and Sunday as 7, and the remainder makes Sunday 0. On Wednesday 15 May
    // 2024 the date a week ago is Wednesday 8 May; going back 3 days gives Sunday 5 May.
    const QDate week_ago = now.date().addDays(-7);
    return midnight(week_ago.addDays(-(week_ago.dayOfWeek() % 7)));
}

// Counts back from the 1st, since stepping back from a 31st could be cut to a shorter month's last
// day. In January it gives 1 December of the year before.
QDateTime last_month_start(const QDateTime& now) {
    return midnight(QDate(now.date().year(), now.date().month(), 1).addMonths(-1));
}

// The no-data mark is tested first, so it is not shown as a number or as an on/off state. Only the
// numeric text can carry units, and it is escaped here.
QByteArray value_text(const PageColumn& c, double v) {
    if (v == kNoData) return "No Data";
    if (c.probe == kOnOffProbe) return on_off_text(v);
    return markup_text(channel_value_text(v, c.dp, c.units));
}

// Puts the text into the markup as it stands, so callers pass text that is already escaped or is
// fixed.
QByteArray cell(const QByteArray& text, const char* colour, bool bold) {
    const QByteArray inner =
        "<font face=\"Arial\" size=\"2\" color=\"" + QByteArray(colour) + "\">" + text + "</font>";
    return "<td align=\"center\" nowrap>" + (bold ? "<b>" + inner + "</b>" : inner) + "</td>";
}

std::vector<PageColumn> page_columns(const ActiveDataset& d) {
    std::vector<PageColumn> out;
    dbf::Table& t = d.table;
    // Fields 0 and 1 hold the sample number and time, so derived channel k is field 2 + k. The
    // bound on the field count keeps a channel list longer than the table from naming fields that
    // do not exist.
    if (d.derived) {
        const std::vector<DdsChannel> channels = derived_channels(t);
        for (size_t k = 0; k < channels.size() && int(2 + k) < t.field_count(); ++k) {
            const DdsChannel& c = channels[k];
            out.push_back({markup_text(c.name.trimmed()) + ":" + reading_type(c.name.trimmed()),
                           c.units, c.dp, c.probe, int(2 + k)});
        }
        return out;
    }
    // The fields after the first two form two equal halves, and the page shows the second. With 10
    // fields n is 4 and the columns are fields 6 to 9.
    const RegistryRecord record = d.record();
    const int n = (t.field_count() - 2) / 2;
    for (int k = 0; k < n; ++k) {
        const int field = 2 + n + k;
        // The channel number is what remains without two leading and three trailing characters:
        // "SI12AVE" has 7 characters, so 2 are taken from position 2, giving 12.
        const QByteArray name = t.field(field).name.toUpper();
        // "SI" + channel + reading type
        const int channel = name.mid(2, name.size() - 5).toInt();
        out.push_back(
            {markup_text(record.channel_text(channel, "long").trimmed()) + ":" + reading_type(name),
             record.channel_text(channel, "units"), int(record.channel_integer(channel, "dp")),
             record.channel_integer(channel, "probe"), field});
    }
    return out;
}

// Changing the status from "Ready" also makes later steps that check it do nothing.
void fail(const QByteArray& message) {
    Publics& p = app().publics;
    p.revo_module_status = TaskStatus::Fail;
    p.revo_message = message;
    message_display(message);
}

} // namespace

// A sample without a valid time cannot be placed in a period, so it is taken only when the period
// has no ends.
bool SamplePeriod::contains(const QDateTime& t) const {
    if (!t.isValid()) return !from.isValid() && !to.isValid();
    if (from.isValid() && (from_included ? t < from : t <= from)) return false;
    if (to.isValid() && t > to) return false;
    return true;
}

// Codes 24, 48, 7 and 31 count back in seconds from `now` and leave out a sample exactly at the
// start. The others begin at a midnight and include it. A full period also includes its closing
// midnight, so code 240 on hourly samples can give 25 rows, from 00:00 to 00:00.
SamplePeriod sample_period(qint64 code, const QDateTime& now) {
    const QDateTime today = midnight(now.date());
    switch (code) {
    case 24:
        return {now.addSecs(-86400), false, {}};
    case 48:
        return {now.addSecs(-172800), false, {}};
    case 7:
        return {now.addSecs(-604800), false, {}};
    case 31:
        return {now.addSecs(-2678400), false, {}};
    case 240:
        return {today.addDays(-1), true, today};
    case 480:
        return {today.addDays(-2), true, today};
    case 70:
        return {last_week_start(now), true, last_week_start(now).addDays(7)};
    case 310:
        return {last_month_start(now), true, last_month_start(now).addMonths(1)};
    case 2400:
        return {today.addDays(-1), true, {}};
    case 4800:
        return {today.addDays(-2), true, {}};
    case 7000:
        return {last_week_start(now), true, {}};
    case 3100:
        return {last_month_start(now), true, {}};
    // Code 0, the default of the step and of the input, lands here and gives a period without
    // ends.
    default:
        return {};
    }
}

// Outer spaces are ignored, but the letters must match exactly in case: "Last Full 2 days to Now"
// has a small d, "Last Full 2 Days" a capital one.
std::optional<qint64> dataperiod_code(const QByteArray& dataperiod) {
    static const std::pair<const char*, qint64> kCodes[] = {{"Last 24 Hours", 24},
                                                            {"Last 48 Hours", 48},
                                                            {"Last 7 Days", 7},
                                                            {"Last 31 Days", 31},
                                                            {"Last Full Day", 240},
                                                            {"Last Full 2 Days", 480},
                                                            {"Last Full Week", 70},
                                                            {"Last Full Month", 310},
                                                            {"Last Full Day to Now", 2400},
                                                            {"Last Full 2 days to Now", 4800},
                                                            {"Last Full Week to Now", 7000},
                                                            {"Last Full Month to Now", 3100}};
    const QByteArray wanted = dataperiod.trimmed();
    for (const auto& [text, code] : kCodes)
        if (wanted == text) return code;
    return std::nullopt;
}

std::optional<QByteArray> dataset_page(const DatasetPageInput& input) {
    const auto dataset = active_dataset();
    if (!dataset) return std::nullopt;
    App& a = app();
    const RegistryRecord record = dataset->record();
    const QByteArray type = markup_text(task_logger_type_text(record.integer("logtype")));
    const QByteArray serial = markup_text(record_text(record, "serialnum"));
    const std::vector<PageColumn> columns = page_columns(*dataset);
    // Worked out once from input.now, so every row is judged by the same limits and by the time
    // the heading shows.
    const SamplePeriod period = sample_period(input.period_code, input.now);

    QByteArray rows;
    qint64 count = 0;
    // A sample outside the period is passed over before it is counted, which keeps the heading's
    // count equal to the rows. The cells follow the order of `columns`, as the header row does;
    // both must change together.
    dataset->table.scan([&](const dbf::RecordView& r) {
        const QDateTime when = r.value(1).datetime();
        if (!period.contains(when)) return true;
        ++count;
        rows += "<tr>" + cell(QByteArray::number(qint64(r.number(0))), "#000000", false) +
                cell(markup_text(to_cp1252(a.environment.date_time.datetime_text(when))), "#000000",
                     false);
        // kNoData is the fallback handed to the read, and value_text shows that value as "No
        // Data".
        for (const PageColumn& c : columns)
            rows += cell(value_text(c, r.number(c.field, kNoData)), "#000000", false);
        rows += "</tr>\n";
        return true;
    });

    QByteArray header =
        "<tr>" + cell("Sample", "#0000FF", true) + cell("Date    Time", "#0000FF", true);
    for (const PageColumn& c : columns)
        header += cell(c.heading, "#0000FF", true);
    header += "</tr>\n";

    // The address goes inside a quoted attribute, so quotes and ampersands in it must be escaped
    // or they could end the attribute early.
    const PageSettings settings = page_settings();
    const QByteArray link =
        QString::fromUtf8(task_wizard_page_url(settings)).toHtmlEscaped().toUtf8();
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
           "\"http://www.w3.org/TR/html4/loose.dtd\">\n<html>\n<head>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
           "<meta name=\"GENERATOR\" content=\"Zizizez Task Wizard\">\n"
           "<title>ZiziZez Task Wizard Dataset " +
           type + " " + serial + " </title>\n</head>\n" +
           "<body bgcolor=\"#DEFDFE\" background=\"index.jpg\" bgproperties=\"fixed\">\n" +
           "<h4><font face=\"Arial\"><font color=\"#008040\">Dataset read from </font><font "
           "color=\"#ff00ff\">" +
           type + " </font><font color=\"#008040\"> Serial No " + serial + "</font><br>\nAt " +
           markup_text(to_cp1252(a.environment.date_time.datetime_text(input.now))) + "<br>\n" +
           markup_text(record_text(record, "user")) + "<br>\n<font color=\"#ff00ff\">" +
           QByteArray::number(count) + " Samples</font><br>\n</font></h4>\n" +
           "<table border=\"1\" bgcolor=\"#DEFDFE\">\n" + header + rows + "</table>\n" +
           "<h4><font face=\"Arial\" color=\"#008040\">This page has been automatically generated "
           "by the <a href=\"" +
           link + "\">Zizizez Task Wizard</a><br>\n" +
           "This page will not auto refresh. It will be updated every " +
           QByteArray::number(input.freq) + " " + frequency_word(input.freq, input.frequnits) +
           "<br>\nUse the F5 key to refresh this page if required.<br>\n</font></h4>\n"
           "</body>\n</html>\n";
}

// The status is checked before anything is touched, so after an earlier failure the old page and
// the current table stay as they are.
void subtask_make_html(qint64 period_code) {
    if (!step_ready()) return;
    Tables* t = shared_tables();
    const auto select_master = [t] {
        if (t) t->select("master");
    };
    if (!t || !t->table("active")) {
        fail("Active not present");
        return;
    }
    TableAccess& ta = app().tables();
    DatasetPageInput input;
    input.period_code = period_code;
    // Read once, so the period and the time printed in the heading come from the same moment.
    input.now = wall_now();
    input.freq = qint64(ta.field("task", "freq").toDouble());
    input.frequnits = qint64(ta.field("task", "frequnits").toDouble());
    const std::optional<QByteArray> page = dataset_page(input);
    if (!page) {
        fail("Dataset page not made - " + app().publics.errormessage.trimmed());
        select_master();
        return;
    }
    // QSaveFile writes to a temporary file and puts it in place at commit. When opening, writing
    // or committing fails, the former page remains.
    QSaveFile out(task_file_path(kDatasetPageFile));
    if (!out.open(QIODevice::WriteOnly) || out.write(*page) < 0 || !out.commit())
        fail("Cannot write dataset.html");
    select_master();
}

} // namespace zelk
