/*
 * Gathers the second viewer's helpers around the current master1 record: the marked record, header
 * texts, the CSV export, the channel map and the logger type names. They share the tables reached
 * through zelk2_table() and the state in zelk2() and app().publics, and do little or nothing when
 * a table is not there. make_zelk2_out_ch_map() builds the rows that
 * make_list_of_logged_channels() later lists, so it has to run again when the master2 record
 * changes.
 */
#include "zelkmod/module_procedures.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "logger_model/channel_maps.h"
#include "logger_model/no_data.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"
#include "platform/sheets/sheet.h"
#include "setup/logger_words.h"
#include "zelkmod/zelk2_module.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <map>

namespace zelk {

// At the end of the table the earlier mark is kept.
void mark_active() {
    if (dbf::Table* m = zelk2_table("master1"); m && !m->eof()) zelk2().active_recno = m->recno();
}

// The mark may be unset or lie past the end of a table that has since become shorter, so only 1 to
// reccount() is gone to.
void go_active() {
    dbf::Table* m = zelk2_table("master1");
    const qint64 recno = zelk2().active_recno;
    if (m && recno >= 1 && recno <= m->reccount()) m->go(recno);
}

void clear_dataset_filter() {
    zelk2().dataset.clear_filter();
}

// Column 0 of a row is its full caption, such as "Ch3 Temp AVG". Each caption ends in a carriage
// return, the last one too.
QByteArray make_list_of_logged_channels() {
    QByteArray text;
    for (const VariantRow& row : app().publics.out_ch_map)
        text += row[0].toByteArray() + "\r";
    return text;
}

void still_under_development() {
    app().display().message_box("This function is still under development", "Zelk2",
                                MessageIcon::Information);
}

// 7 gives "07" and 12 gives "12"; a longer number is not cut. The master2 field names, such as
// C07probe, are built with it.
QByteArray num_to_str2(int channel) {
    return QByteArray::number(channel).rightJustified(2, '0');
}

// Channels count from 1, so channel 1 reads element 0; a channel outside the array gives kNoData.
double RT_CH(int channel) {
    const auto& rt = app().publics.rt_ch;
    if (channel < 1 || channel > int(rt.size())) return kNoData;
    return rt[size_t(channel - 1)];
}

void packet_size(qint64 bytes) {
    zelk2().publics.link_packet_size = bytes;
}

// One decimal at all times, so 3 gives "3.0"; a null field gives an empty text.
QByteArray firmware_to_text() {
    dbf::Table* m = zelk2_table("master1");
    if (!m || m->eof()) return {};
    const dbf::Value v = m->get("firmware");
    return v.is_null() ? QByteArray() : QByteArray::number(v.number(), 'f', 1);
}

namespace {

// Changes the current master1 record and flushes it at once, then reports the line. Without a
// current record nothing is written or reported.
void write_header_text(const char* field, const char* what, const QByteArray& text) {
    dbf::Table* m = zelk2_table("master1");
    if (!m || m->eof()) return;
    m->replace(field, dbf::Value(text.trimmed()));
    m->flush();
    disp_line(QByteArray(what) + " " + text.trimmed() +
              " kept in the dataset header (no logger is connected)");
}

} // namespace

void write_new_user(const QByteArray& text) {
    write_header_text("user", "Logger ID", text);
}

void write_new_project(const QByteArray& text) {
    write_header_text("project", "Project", text);
}

void write_new_location(const QByteArray& text) {
    write_header_text("location", "Location", text);
}

// The host supplies the function that shows the line; until one is set, the text is dropped.
void disp_line(const QByteArray& text) {
    if (const auto& line = zelk2().host.disp_line) line(text);
}

namespace {

// The work table's visible rows as sheet rows.
class VisibleRows final : public sheets::RowSource {
  public:
    // Only a reference is kept, so the dataset must outlive this object.
    explicit VisibleRows(WorkDataset& d) : d_(d) {}
    qint64 row_count() const override { return qint64(d_.visible().size()); }
    // The cells come in the order of the columns in makecsv(), and the two must change together.
    // One vector is reused for every row, so a receiver has to copy what it wants to keep.
    bool rows(const std::function<bool(const std::vector<sheets::Cell>&)>& row) override {
        using sheets::Cell, sheets::CellKind;
        std::vector<Cell> cells;
        for (qint64 r : d_.visible()) {
            cells.clear();
            cells.push_back({CellKind::Number, double(d_.sam_num(r))});
            cells.push_back({CellKind::Number, double(d_.sam_type(r))});
            cells.push_back({CellKind::DateTime, 0, d_.msecs(r)});
            cells.push_back({CellKind::Text, 0, 0, d_.type_name(r)});
            for (int k = 1; k <= d_.value_columns(); ++k) {
                const double v = d_.value(k, r);
                // NaN leaves the cell empty, while kNoData is written out as words, so a number
                // column can hold text.
                if (std::isnan(v))
                    cells.push_back({});
                else if (v == kNoData)
                    cells.push_back({CellKind::Text, 0, 0, "No Data"});
                else
                    cells.push_back({CellKind::Number, v});
            }
            const double diff = d_.timediff(r);
            cells.push_back(std::isnan(diff) ? Cell{} : Cell{CellKind::Number, diff});
            // A receiver that returns false ends the rows early; the result is still true.
            if (!row(cells)) break;
        }
        return true;
    }

  private:
    WorkDataset& d_;
};

} // namespace

// If "Site.csv" exists the next try is "Site Ver2.csv", then "Site Ver3.csv". The parts are simply
// joined, so the folder must end in a slash.
QString free_export_name(const QString& folder, const QString& stem, const QString& extension) {
    QString path = folder + stem + extension;
    for (int version = 2; QFileInfo::exists(path); ++version)
        path = folder + stem + " Ver" + QString::number(version) + extension;
    return path;
}

// The exportpath of the options table comes first, then "export/" under the program's folder. The
// folder is created if needed and the result ends in a slash, as free_export_name() requires.
QString zelk2_export_folder() {
    dbf::Table* options = zelk2_table("options");
    QString folder = options ? from_cp1252(options->get("exportpath").text().trimmed()) : QString();
    if (folder.isEmpty()) folder = zelk2_folder() + "export/";
    if (!folder.endsWith('/')) folder += '/';
    QDir().mkpath(folder);
    return folder;
}

QString makecsv() {
    WorkDataset& d = zelk2().dataset;
    dbf::Table* m1 = zelk2_table("master1");
    dbf::Table* options = zelk2_table("options");
    if (!d.is_open() || !m1 || !options) return {};
    // Asked for only after the checks above, since the call creates the folder.
    const QString folder = zelk2_export_folder();
    const QString name = safe_file_name(
        from_cp1252(m1->eof() ? QByteArray() : m1->get("descript").text().trimmed()));
    const QString path =
        free_export_name(folder, name.isEmpty() ? QStringLiteral("dataset") : name, ".csv");

    // Same order as the cells pushed by VisibleRows::rows().
    std::vector<sheets::SheetColumn> columns = {{"sam_num", sheets::CellKind::Number, 0},
                                                {"sam_type", sheets::CellKind::Number, 0},
                                                {"sam_dt", sheets::CellKind::DateTime, 0},
                                                {"typename", sheets::CellKind::Text, 0}};
    // The values as the table holds them, not as the views round them.
    for (int k = 1; k <= d.value_columns(); ++k)
        columns.push_back({"ch" + QByteArray::number(k), sheets::CellKind::Number, -1});
    columns.push_back({"timediff", sheets::CellKind::Number, 0});

    const DateTimeFormat& format = app().environment.date_time;
    sheets::SheetOptions how;
    how.date_time.day_first = format.order == DateOrder::DayMonthYear;
    how.date_time.twelve_hour = format.hours == ClockHours::Twelve;
    VisibleRows rows(d);
    const sheets::SheetResult result =
        sheets::write_sheet(sheets::SheetType::Csv, columns, rows, path, how);
    // A failed write returns an empty path, as does having no dataset open, but here the user is
    // told why.
    if (!result.ok) {
        app().display().message_box("The CSV file could not be written\r\r" +
                                        to_cp1252(result.error),
                                    "Export to CSV", MessageIcon::Warning);
        return {};
    }
    app().display().message_box(QByteArray::number(result.rows_written) + " rows exported to\r" +
                                    to_cp1252(QDir::toNativeSeparators(path)),
                                "Export to CSV", MessageIcon::Information);
    return path;
}

// Makes one row per channel and recorded statistic. A mode byte of 0x30 has the bits 0x10 and
// 0x20, so that channel gives a PNT row and an AVG row.
void make_zelk2_out_ch_map() {
    static const char* const kUpper[] = {"PNT", "AVG", "MAX", "MIN"};
    static const char* const kShortTail[] = {"_P", "_A", "_Mx", "_Mn"};
    static const char* const kKindName[] = {"Point:", "Average:", "Maximum:", "Minimum:"};
    // The module's mode bits of Point, Average, Maximum and Minimum.
    static const int kBit[] = {0x10, 0x20, 0x80, 0x40};
    std::vector<VariantRow> rows;
    dbf::Table* m2 = zelk2_table("master2");
    dbf::Table* probes = zelk2_table("probes");
    std::map<qint64, QVariant> allowsum_of;
    for (int n = 1; m2 && !m2->eof() && n <= 30; ++n) {
        const QByteArray c = "C" + num_to_str2(n);
        // A table with fewer channels than 30 ends the loop at its first missing field.
        if (m2->field_index(c + "probe") < 0) break;
        const qint64 probe = m2->get(c + "probe").integer();
        const QByteArray modes = m2->get(c + "mode").text();
        const int mode = modes.isEmpty() ? 0 : quint8(modes[0]);
        // An unused channel is skipped without renumbering: with channels 1 and 3 in use the
        // captions start "Ch1" and "Ch3".
        if (probe == 0 || !(mode & 0xf0)) continue;
        const QByteArray long_name = m2->get(c + "long").text().trimmed();
        const QByteArray units = m2->get(c + "units").text().trimmed();
        const qint64 dp = m2->get(c + "dec").integer();
        // Looked up once per probe code, as several channels can share one.
        if (!allowsum_of.count(probe))
            allowsum_of[probe] = probes ? find_allow_sum(*probes, probe) : QVariant();
        for (int k = 0; k < 4; ++k) {
            if (!(mode & kBit[k])) continue;
            const QByteArray upper = kUpper[k];
            // For channel 3 named "Temp" and the average, column 0 is "Ch3 Temp AVG", column 1
            // "Temp_A" and column 6 "Temp:AVG". Readers go by column number, so the positions must
            // not move.
            VariantRow row(11);
            row[0] = "Ch" + QByteArray::number(n) + " " + long_name + " " + upper;
            row[1] = long_name + kShortTail[k];
            row[2] = units;
            row[3] = dp;
            row[4] = long_name + " " + upper;
            row[5] = upper;
            row[6] = long_name + ":" + upper;
            row[7] = probe;
            row[8] = allowsum_of[probe];
            row[9] = long_name;
            row[10] = QByteArray(kKindName[k]);
            rows.push_back(std::move(row));
        }
    }
    // Replaced even when no rows were made, so the channels of an earlier dataset do not linger.
    app().publics.out_ch_map = std::move(rows);
}

// Copies the header fields into the first master record, where log_status_at_creation() finds the
// period. With no current master1 record the fields are overwritten with empty values, so the
// previous dataset's do not remain.
void mirror_master_record() {
    dbf::Table* m1 = zelk2_table("master1");
    dbf::Table* viewer = zelk2_table("master");
    if (!m1 || !viewer) return;
    viewer->go_top();
    for (const char* field :
         {"logtype", "serialnum", "trips", "firmware", "period", "user", "descript"})
        viewer->replace(field, m1->eof() ? dbf::Value() : m1->get(field));
    viewer->flush();
}

QByteArray zelk2_type_short(qint64 logtype) {
    dbf::Table* t = zelk2_table("logtype");
    const int f = t ? t->field_index("logtypenum") : -1;
    // A missing table or field is caught before locate() runs. A match leaves the table on the
    // found record, which the get() below reads.
    if (f < 0 ||
        !t->locate([&](const dbf::RecordView& r) { return qint64(r.number(f)) == logtype; }))
        return "UNKNOWN?";
    return t->get("logtypestr").text().trimmed();
}

QByteArray zelk2_type_long(qint64 logtype) {
    dbf::Table* t = zelk2_table("logtype");
    if (!t) return "Logge Type " + QByteArray::number(logtype) + " UNKNOWN?";
    return logtype_to_longwords(*t, logtype);
}

} // namespace zelk
