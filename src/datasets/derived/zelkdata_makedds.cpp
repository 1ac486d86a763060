/*
 * Keeps the settings of a random-walk dataset in a one-row work table and turns them into a .dds
 * file. open_makedds_work_table comes first, because read_makedds and write_makedds act on the
 * table's current record. make_dds needs no table: it checks the settings struct, draws one walk
 * per channel and hands channels and rows to write_dds_table.
 */
#include "datasets/derived/zelkdata_makedds.h"

#include "app/folders.h"
#include "datasets/dataset_files.h"
#include "datasets/dds_format.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <algorithm>

namespace zelk {

namespace {

// Returns false in every case, so a caller can refuse and give the reason in one statement; `why`
// may be null.
bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

// Builds a work table field name from the 1-based channel number: field(3, "units") gives
// "ch3units".
QByteArray field(int n, const char* suffix) {
    return "ch" + QByteArray::number(n) + suffix;
}

// Bounds the count before it is used as an index into `channels`: 7 becomes 5, and -1 becomes 0,
// which make_dds refuses.
int channel_count(const MakeDdsSettings& s) {
    return std::clamp(s.numofch, 0, kMakeDdsChannels);
}

} // namespace

bool open_makedds_work_table(const QString& folder, dbf::Table* table, QString* why) {
    const QString base = with_trailing_slash(folder);
    QString path = find_file_nocase(base, "makedds.dbf");
    if (path.isEmpty()) {
        path = base + "makedds.dbf";
        dbf::Table structure;
        const QString tpl =
            find_file_nocase(get_zelk_program_folder_path(), "makeddsstructure.dbf");
        if (tpl.isEmpty() || !structure.open(tpl, dbf::OpenMode::ReadOnly))
            return fail(why, get_zelk_program_folder_path() +
                                 "makeddsstructure.dbf: the template cannot be read " +
                                 structure.error());
        // The copy must exist before the open below, which works on `path` whether it was found or
        // just made.
        if (!structure.copy_to(path)) return fail(why, structure.error());
    }
    if (!table->open(path)) return fail(why, table->error());
    // One row: the window edits it.
    if (table->count() == 0 && !table->append_blank()) return fail(why, table->error());
    // Leaves the settings row current, which the get and replace calls of read_makedds and
    // write_makedds rely on.
    table->go_top();
    return true;
}

MakeDdsSettings read_makedds(const dbf::Table& t) {
    MakeDdsSettings s;
    s.filename = t.get("filename").text();
    s.start = t.get("start").datetime();
    s.samples = t.get("samples").integer();
    s.period = t.get("period").integer();
    s.numofch = int(t.get("numofch").integer());
    // All five channels are read whatever numofch says, so the settings of channels not in use
    // survive a read and a write.
    for (int n = 1; n <= kMakeDdsChannels; ++n) {
        MakeDdsChannel& c = s.channels[size_t(n - 1)];
        c.name = t.get(field(n, "name")).text();
        c.units = t.get(field(n, "units")).text();
        c.probe = t.get(field(n, "probe")).integer();
        c.dp = int(t.get(field(n, "dp")).integer());
        c.hi = t.get(field(n, "hi")).number();
        c.low = t.get(field(n, "low")).number();
    }
    return s;
}

// The first replace that fails stops the rest and also skips the flush.
bool write_makedds(dbf::Table& t, const MakeDdsSettings& s) {
    bool ok =
        t.replace("filename", dbf::Value(s.filename)) && t.replace("start", dbf::Value(s.start)) &&
        t.replace("samples", dbf::Value(s.samples)) && t.replace("period", dbf::Value(s.period)) &&
        t.replace("numofch", dbf::Value(s.numofch));
    for (int n = 1; ok && n <= kMakeDdsChannels; ++n) {
        const MakeDdsChannel& c = s.channels[size_t(n - 1)];
        ok = t.replace(field(n, "name"), dbf::Value(c.name)) &&
             t.replace(field(n, "units"), dbf::Value(c.units)) &&
             t.replace(field(n, "probe"), dbf::Value(c.probe)) &&
             t.replace(field(n, "dp"), dbf::Value(c.dp)) &&
             t.replace(field(n, "hi"), dbf::Value(c.hi)) &&
             t.replace(field(n, "low"), dbf::Value(c.low));
    }
    return ok && t.flush();
}

// Takes the same four fields per channel as make_dds passes to write_dds_table; a change to one
// belongs in the other too.
QByteArray makedds_header(const MakeDdsSettings& s) {
    std::vector<DdsChannel> channels;
    for (int n = 0; n < channel_count(s); ++n) {
        const MakeDdsChannel& c = s.channels[size_t(n)];
        channels.push_back({c.name, c.dp, c.units, int(c.probe)});
    }
    return build_dds_header(channels);
}

std::vector<double> random_walk(double low, double hi, qint64 rows,
                                const std::function<double()>& uniform) {
    // Accepts the two limits in either order; std::clamp below needs its lower bound first.
    const double lo = std::min(low, hi), top = std::max(low, hi);
    // For a range of 0 to 100 the step is 2 and the walk starts from 50; a uniform value of 0.75
    // then gives 50.5 as the first row. Equal limits give a step of 0 and a constant column.
    const double step = (top - lo) / 50;
    double value = lo + (top - lo) / 2;
    std::vector<double> out;
    // A negative row count would turn into a huge size_t, hence the floor of 0.
    out.reserve(size_t(std::max<qint64>(rows, 0)));
    for (qint64 r = 0; r < rows; ++r) {
        value = std::clamp(value + (uniform() - 0.5) * step, lo, top);
        out.push_back(value);
    }
    return out;
}

// All checks come before the walks are drawn, so a refused request uses no random numbers and
// writes no file.
bool make_dds(const MakeDdsSettings& s, const QString& folder,
              const std::function<double()>& uniform, QString* written, QString* why) {
    const QByteArray name = s.filename.trimmed();
    if (name.isEmpty()) return fail(why, "Enter a file name for the dataset");
    const int n = channel_count(s);
    if (n < 1) return fail(why, "The dataset needs at least one channel");
    if (s.samples < 1 || s.samples > kMakeDdsMaxSamples)
        return fail(why, "Samples must lie from 1 to " + QString::number(kMakeDdsMaxSamples));
    if (s.period < 1) return fail(why, "The period must be at least 1 second");
    if (!s.start.isValid()) return fail(why, "Enter the time of the first sample");

    std::vector<DdsChannel> channels;
    std::vector<std::vector<double>> values;
    for (int k = 0; k < n; ++k) {
        const MakeDdsChannel& c = s.channels[size_t(k)];
        channels.push_back({c.name, c.dp, c.units, int(c.probe)});
        // Each walk is drawn to its end before the next channel starts, so a repeatable `uniform`
        // serves channel 1 for all rows first.
        values.push_back(random_walk(c.low, c.hi, s.samples, uniform));
    }
    DdsRows rows;
    rows.sample.reserve(size_t(s.samples));
    rows.time.reserve(size_t(s.samples));
    rows.values.reserve(size_t(s.samples) * size_t(n));
    // Values go in row by row: with n = 2, row i = 2 fills places 4 and 5. Its sample number is 3,
    // and with a period of 60 its time is 120 seconds after the start.
    for (qint64 i = 0; i < s.samples; ++i) {
        rows.sample.push_back(i + 1);
        rows.time.push_back(s.start.addSecs(s.period * i));
        for (int k = 0; k < n; ++k)
            rows.values.push_back(values[size_t(k)][size_t(i)]);
    }
    const QString path =
        path_for_writing(with_trailing_slash(folder), safe_file_name(from_cp1252(name)) + ".dds");
    if (!write_dds_table(path, channels, rows, why)) return false;
    if (written) *written = path;
    return true;
}

} // namespace zelk
