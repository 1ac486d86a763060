/*
 * Gives a view its own private copy of the active dataset, so that moving about in it leaves
 * `active` where it is. DatasetView::open copies the table, fills the properties from the registry
 * and the copy, and opens a separate row reader on the same file. From then on the shared table
 * under the view's name holds the current row, while the reader serves values, sample numbers and
 * dates without moving it. Block changes go through blockchangerefresh, which derives the
 * dependent properties and notifies the listener. discard closes everything and deletes the files,
 * while the destructor only closes.
 */
#include "views/view_data.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/tables.h"
#include "datasets/dds_table.h"
#include "datasets/registry.h"
#include "logger_model/channel_maps.h"
#include "logger_model/logger_texts.h"
#include "platform/dbf/table.h"
#include "views/goto_row.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace zelk {

namespace {

constexpr char kNoActiveDataSet[] = "No Active Data Set";
// Takes the place of the registry's logtype when is_dds is set.
constexpr qint64 kDerivedLogtype = 256;

// Stores the reason for the caller to show and returns false, so that a failing step can report
// and leave in one statement.
bool fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return false;
}

// An unset date is stored as the number 0 and not as a null, so a reader of the property map must
// be ready for either type.
QVariant number_or_zero(const QDateTime& when) {
    return when.isValid() ? QVariant(when) : QVariant(0);
}

QVariant text_or_zero(const QByteArray& text) {
    return text.isEmpty() ? QVariant(0) : QVariant(text);
}

void remove_table_files(const QString& path) {
    const QFileInfo info(path);
    // Only the last suffix is dropped, so the memo and backup files beside the table share the
    // stem. Files that do not exist are passed over.
    const QString stem = info.path() + "/" + info.completeBaseName();
    for (const char* ext : {".dbf", ".fpt", ".dbt", ".bak", ".tbk"})
        if (QFile::exists(stem + ext)) QFile::remove(stem + ext);
}

// The table's files copied as they are, the quickest copy there is. Only for a table without
// records marked deleted, so that the copy's record numbers are its row numbers; false (and no
// copy left) otherwise, and the caller copies through the engine.
bool copy_files(dbf::Table& table, const QString& to) {
    // Changes still held in memory must reach the disk first, because the copy below reads the
    // file and not the open table.
    if (!table.read_only() && !table.flush()) return false;
    // QFile::copy refuses to overwrite, so leftovers under the same name have to go first.
    remove_table_files(to);
    if (!QFile::copy(table.path(), to)) return false;
    const QString memo = table.memo_path();
    if (!memo.isEmpty()) {
        const QFileInfo info(to);
        // The memo takes the copy's stem and keeps its own suffix in lower case, so it lies beside
        // the copied table under a matching name.
        const QString target =
            info.path() + "/" + info.completeBaseName() + "." + QFileInfo(memo).suffix().toLower();
        if (!QFile::copy(memo, target)) {
            remove_table_files(to);
            return false;
        }
    }
    dbf::Table check;
    // The check is made on the finished copy: unequal counts mean that it holds records marked
    // deleted. It is closed before the removal because Windows does not delete an open file.
    if (!check.open(to, dbf::OpenMode::ReadOnly) || check.count() != check.reccount()) {
        check.close();
        remove_table_files(to);
        return false;
    }
    return true;
}

} // namespace

QVariantMap view_property_map(const ViewProperties& p) {
    QVariantMap m;
    m["filename"] = p.filename;
    m["masterfilename"] = p.masterfilename;
    m["is_dds"] = p.is_dds;
    m["logtype"] = p.logtype;
    m["serialnum"] = p.serialnum;
    m["trips"] = p.trips;
    m["period"] = p.period;
    m["firstsamplenum"] = p.firstsamplenum;
    m["firstsampledatetime"] = number_or_zero(p.firstsampledatetime);
    m["lastsamplenum"] = p.lastsamplenum;
    m["lastsampledatetime"] = number_or_zero(p.lastsampledatetime);
    m["totalsamples"] = p.totalsamples;
    m["totaltime"] = p.totaltime;
    m["numberofchannels"] = p.numberofchannels();
    m["viewtype"] = p.viewtype;
    m["viewblockstartrec"] = p.viewblockstartrec;
    m["viewblockendrec"] = p.viewblockendrec;
    m["viewblockstartnum"] = p.viewblockstartnum;
    m["viewblockendnum"] = p.viewblockendnum;
    m["viewblockstartdatetime"] = number_or_zero(p.viewblockstartdatetime);
    m["viewblockenddatetime"] = number_or_zero(p.viewblockenddatetime);
    m["viewblocksamples"] = p.viewblocksamples;
    m["viewblocktime"] = text_or_zero(p.viewblocktime);
    m["graphpcrange"] = p.graphpcrange;
    m["graphmanual"] = p.graphmanual;
    m["graphmax"] = p.graphmax;
    m["graphmin"] = p.graphmin;
    m["legendfilename"] = p.legendfilename;
    // These lists run in parallel: the same index in each of them is the same reading, in the
    // order of p.readings.
    QVariantList long_names, short_names, units, dp, type, field, probes;
    for (const ViewReading& r : p.readings) {
        long_names << r.long_name;
        short_names << r.short_name;
        units << r.units;
        dp << r.decimalplace;
        type << r.readingtype;
        field << r.fieldnumber;
        probes << r.probe;
    }
    m["long"] = long_names;
    m["short"] = short_names;
    m["units"] = units;
    m["decimalplace"] = dp;
    m["readingtype"] = type;
    m["fieldnumber"] = field;
    m["probes"] = probes;
    return m;
}

// The folder must end in a slash, since the name is appended to it directly; make_copy sees to
// that.
QByteArray unique_view_name(const QString& folder) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    Tables* tables = shared_tables();
    for (;;) {
        QByteArray name = "temp";
        // sizeof counts the closing zero of the string, so one is taken off: 36 characters,
        // indexes 0 to 35.
        for (int i = 0; i < 8; ++i)
            name += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
        // The name also serves for the statistics table and as the name in the shared tables, so
        // it must be free in all three places.
        const bool taken = QFile::exists(folder + name + ".dbf") ||
                           QFile::exists(folder + name + "stat.dbf") ||
                           (tables && tables->table(name));
        if (!taken) return name;
    }
}

// Returns null on failure, with the reason in errormessage. Without a registry the view still
// opens, but a logger dataset then has no readings.
std::unique_ptr<DatasetView> DatasetView::open(int number, int layout) {
    Tables* tables = shared_tables();
    dbf::Table* active = tables ? tables->table("active") : nullptr;
    if (!active) {
        fail(kNoActiveDataSet);
        return nullptr;
    }
    std::unique_ptr<DatasetView> v(new DatasetView);
    ViewProperties& p = v->p_;
    p.number = number;
    p.viewtype = layout;

    std::optional<Registry> reg = registry();
    if (reg) {
        // The master table has to stand on the active dataset's record before any field is read
        // from it.
        if (const qint64 rec = active_recno(reg->master)) reg->go(rec);
        p.masterfilename = reg->master.get("filename").text();
        p.is_dds = reg->master.get("is_dds").logical();
    }
    if (!v->make_copy(*active)) return nullptr;
    // make_copy has just opened the copy under p.filename, so copy() cannot be null here.
    dbf::Table& copy = *v->copy();

    const qint64 rows = copy.reccount();
    p.totalsamples = rows;
    if (rows > 0) {
        // The last row is read before the first, so the copy is left on row 1.
        copy.go(rows);
        p.lastsamplenum = copy.get(0).integer();
        p.lastsampledatetime = copy.get(1).datetime();
        copy.go(1);
        p.firstsamplenum = copy.get(0).integer();
        p.firstsampledatetime = copy.get(1).datetime();
    }
    p.caption = "Data View " + QByteArray::number(number) + ": " + p.masterfilename.trimmed();
    const double record_period = reg ? reg->master.get("period").number() : 0;
    if (p.is_dds) {
        p.logtype = kDerivedLogtype;
        p.serialnum = "N/A";
        p.trips = 0;
        // The time between the first two rows; a single row has no period.
        if (rows > 1) {
            copy.go(2);
            const QDateTime second = copy.get(1).datetime();
            copy.go(1);
            // Rows at 10:00:00 and 10:00:30 are 30000 ms apart, which gives a period of 30
            // seconds. If either date is invalid, the period keeps its default.
            if (second.isValid() && p.firstsampledatetime.isValid())
                p.period = double(p.firstsampledatetime.msecsTo(second)) / 1000.0;
        }
        v->read_derived_readings(copy);
    } else {
        if (reg) {
            p.logtype = reg->master.get("logtype").integer();
            p.serialnum = reg->master.get("serialnum").text();
            p.trips = reg->master.get("trips").integer();
        }
        p.period = record_period;
        v->read_logger_readings(copy);
    }
    // 120 rows at a period of 30 pass 3600 to longtimetotext. Without a registry the period counts
    // as 0.
    p.totaltime = longtimetotext(double(p.totalsamples) * record_period);
    // The block starts out as the whole dataset. Only its rows are set here; the sample numbers,
    // dates and length are filled in by blockchangerefresh at the next change.
    p.viewblockstartrec = 1;
    p.viewblockendrec = p.totalsamples;

    QList<int> fields;
    // fieldnumber counts from 1 and the reader's fields from 0. The order must stay that of
    // p.readings, since a value is asked for by the index of its reading.
    for (const ViewReading& r : p.readings)
        fields << r.fieldnumber - 1;
    QString why;
    if (!v->rows_.open(v->copy_path_, fields, &why)) {
        fail(why.toLocal8Bit());
        // The copy is already open and on disk by now, so it has to be closed and deleted and not
        // merely dropped.
        v->discard();
        return nullptr;
    }
    // Reading the derived header and the period moves the copy, so the view is put back on its
    // first row.
    if (rows > 0) copy.go(1);
    return v;
}

bool DatasetView::make_copy(dbf::Table& active) {
    folder_ = app().publics.folder_temp.isEmpty() ? get_zelk_temp_folder_path()
                                                  : app().publics.folder_temp;
    if (!folder_.endsWith('/')) folder_ += '/';
    QDir().mkpath(folder_);
    p_.filename = unique_view_name(folder_);
    copy_path_ = folder_ + QString::fromLatin1(p_.filename) + ".dbf";
    // The plain file copy is tried first. When it declines, for instance over deleted records, the
    // engine makes the copy instead.
    if (!copy_files(active, copy_path_) && !active.copy_to(copy_path_)) {
        remove_table_files(copy_path_);
        return fail("The view could not copy the dataset: " + active.error().toLocal8Bit());
    }
    Tables& tables = *shared_tables();
    // The view's name becomes the table's name in the shared tables, which is how copy() finds it
    // later.
    if (!tables.open(p_.filename, copy_path_)) {
        remove_table_files(copy_path_);
        return fail("The view could not open its copy: " + tables.error().toLocal8Bit());
    }
    return true;
}

void DatasetView::read_logger_readings(dbf::Table& copy) {
    // After two leading columns the fields fall into two halves of n, and the view shows the
    // second. Ten fields give n = (10 - 2) / 2 = 4, so the readings are fields 7 to 10. qMax keeps
    // a table with fewer than two fields from giving a negative n.
    const int n = qMax(0, (copy.field_count() - 2) / 2);
    std::vector<ReadingColumn> columns;
    if (std::optional<Registry> reg = registry()) {
        RegistryRecord record = reg->record();
        // The channel maps the other parts read; the view itself takes the channels from the same
        // column order.
        if (dbf::Table* probes = shared_tables()->table("probes")) makeoutchmap(record, *probes);
        columns = reading_columns(record);
        for (int i = 0; i < n; ++i) {
            ViewReading r;
            r.fieldnumber = 2 + n + i + 1;
            r.column = copy.field(r.fieldnumber - 1).name;
            // The reading type is the last three letters of the column's name, in upper case.
            r.readingtype = r.column.right(3).toUpper();
            // A table can have more value columns than the registry describes. The extra ones are
            // still listed, only without names and units.
            if (size_t(i) < columns.size()) {
                const int c = columns[size_t(i)].channel;
                r.long_name = record.channel_text(c, "long");
                r.short_name = record.channel_text(c, "short").trimmed();
                r.units = record.channel_text(c, "units");
                r.decimalplace = int(record.channel_integer(c, "dp"));
                r.probe = record.channel_integer(c, "probe");
            }
            p_.readings.push_back(r);
        }
    }
}

void DatasetView::read_derived_readings(dbf::Table& copy) {
    // The description of a derived dataset is read from the `dds` field of the first row, so an
    // empty table or one without that field gets no readings.
    if (copy.reccount() < 1 || copy.field_index("dds") < 0) return;
    copy.go(1);
    const DdsHeader header = read_dds_header(copy.get("dds").text());
    // Only the channels the header really holds, and only those with a column in the table.
    const int n = std::min<int>(header.count, int(header.channels.size()));
    for (int i = 0; i < n; ++i) {
        const DdsHeaderChannel& c = header.channels[size_t(i)];
        ViewReading r;
        // The first channel is field 3, after the sample number and the date.
        r.fieldnumber = i + 1 + 2;
        // Field numbers only rise, so once one is past the table the rest are too.
        if (r.fieldnumber > copy.field_count()) break;
        r.column = copy.field(r.fieldnumber - 1).name;
        r.long_name = c.name;
        r.short_name = c.short_name;
        r.units = c.units;
        r.decimalplace = c.dp;
        r.probe = c.probe;
        r.readingtype = c.kind;
        p_.readings.push_back(r);
    }
}

DatasetView::~DatasetView() {
    // Closes the view's own reader, then the shared table unless discard has already done so. The
    // files stay on disk; deleting them is left to discard. Without the application there are no
    // shared tables to ask.
    rows_.close();
    if (!discarded_ && has_app())
        if (Tables* t = shared_tables()) t->close(p_.filename);
}

// Looked up by name at each call and not kept as a pointer, so a table that has been closed
// elsewhere gives null.
dbf::Table* DatasetView::copy() const {
    if (!has_app()) return nullptr;
    Tables* t = shared_tables();
    return t ? t->table(p_.filename) : nullptr;
}

QString DatasetView::statistics_table_path() const {
    return folder_ + QString::fromLatin1(p_.filename) + "stat.dbf";
}

qint64 DatasetView::current_row() const {
    const dbf::Table* c = copy();
    if (!c || p_.totalsamples == 0) return 0;
    // A table's position can lie outside its rows, for example past the end, so it is held within
    // 1 to totalsamples. A result of 0 means there is no row.
    return std::clamp<qint64>(c->recno(), 1, p_.totalsamples);
}

void DatasetView::set_current_row(qint64 row) {
    dbf::Table* c = copy();
    if (!c || p_.totalsamples == 0) return;
    c->go(std::clamp<qint64>(row, 1, p_.totalsamples));
}

void DatasetView::ViewStartBlock() {
    // Moves only the start of the block; the end stays where it was last set.
    p_.viewblockstartrec = current_row();
    blockchangerefresh();
}

void DatasetView::ViewEndBlock() {
    p_.viewblockendrec = current_row();
    blockchangerefresh();
}

void DatasetView::ViewClearBlock() {
    // Row 0 means that no limit is set, so the refresh below looks up no samples and just
    // notifies.
    p_.viewblockstartrec = p_.viewblockendrec = 0;
    p_.viewblockstartnum = p_.viewblockendnum = 0;
    p_.viewblockstartdatetime = p_.viewblockenddatetime = QDateTime();
    p_.viewblocksamples = 0;
    p_.viewblocktime.clear();
    blockchangerefresh();
}

void DatasetView::clear_block_show_all() {
    ViewClearBlock();
    // These have to follow ViewClearBlock, which sets both rows to 0. The block's sample numbers
    // and dates stay cleared, although its rows now span the dataset.
    p_.viewblockstartrec = p_.totalsamples > 0 ? 1 : 0;
    p_.viewblockendrec = p_.totalsamples;
}

void DatasetView::set_block_rows(qint64 startrec, qint64 endrec) {
    p_.viewblockstartrec = startrec;
    p_.viewblockendrec = endrec;
    // The rows are taken as given; the refresh holds them at the last row and looks up their
    // samples and dates.
    blockchangerefresh();
}

void DatasetView::blockchangerefresh() {
    // The rows are read through the view's own reader, so the copy's current row stays put.
    const qint64 last = p_.totalsamples;
    if (last > 0) {
        if (p_.viewblockstartrec >= 1) {
            // A start beyond the end (a graph's pan) is held at the last row.
            p_.viewblockstartrec = std::min(p_.viewblockstartrec, last);
            p_.viewblockstartnum = rows_.sample(p_.viewblockstartrec);
            p_.viewblockstartdatetime = rows_.datetime(p_.viewblockstartrec);
        }
        if (p_.viewblockendrec >= 1) {
            p_.viewblockendrec = std::min(p_.viewblockendrec, last);
            p_.viewblockendnum = rows_.sample(p_.viewblockendrec);
            p_.viewblockenddatetime = rows_.datetime(p_.viewblockendrec);
        }
    }
    // With both limits unset, numbers from an earlier block must not remain, or they would still
    // give a length below.
    if (p_.viewblockstartrec == 0 && p_.viewblockendrec == 0)
        p_.viewblockstartnum = p_.viewblockendnum = 0;
    if (p_.viewblockendnum > p_.viewblockstartnum) {
        // The length is the difference of the sample numbers, not a count of rows: from 101 to 161
        // it is 60, and at a period of 30 the time is worked out from 1800.
        p_.viewblocksamples = p_.viewblockendnum - p_.viewblockstartnum;
        p_.viewblocktime = longtimetotext(double(p_.viewblocksamples) * p_.period);
    }
    // Called last, so the listener finds the new numbers, dates and length in place. It is
    // optional.
    if (block_changed) block_changed();
}

void DatasetView::set_graph_scale(double max, double min, bool pcrange, bool manual) {
    p_.graphmax = max;
    p_.graphmin = min;
    p_.graphpcrange = pcrange;
    p_.graphmanual = manual;
}

void DatasetView::set_legend(const QByteArray& name, const QString& path) {
    p_.legendfilename = name;
    // The path is remembered so that discard can delete the legend's files with the others.
    legend_path_ = path;
}

qint64 DatasetView::goto_sample(qint64 wanted) {
    // goto_row sees the rows only through the accessor, along with whether the samples ascend. A
    // result of 0 means that no row was found, and the current row then stays put.
    const qint64 row = goto_row(
        p_.totalsamples, [this](qint64 r) { return rows_.sample(r); }, wanted,
        rows_.samples_ascending());
    if (row > 0) set_current_row(row);
    return row;
}

qint64 DatasetView::goto_datetime(const QDateTime& wanted) {
    // The wanted time goes through dbf::Value so that it is in the same milliseconds as the
    // reader's msecs.
    const qint64 ms = dbf::Value(wanted).msecs();
    const qint64 row = goto_row(
        p_.totalsamples, [this](qint64 r) { return rows_.msecs(r); }, ms,
        rows_.datetimes_ascending());
    if (row > 0) set_current_row(row);
    return row;
}

void DatasetView::discard() {
    if (discarded_) return;
    // During shutdown nothing is deleted. discarded_ stays false, so the destructor still closes
    // the table.
    if (has_app() && app().publics.shutdownflag) return;
    discarded_ = true;
    // The reader and the shared table both have the copy open, so both are closed before the files
    // are removed. Setting discarded_ first makes a second call harmless and tells the destructor
    // that the table is closed.
    rows_.close();
    if (has_app())
        if (Tables* t = shared_tables()) t->close(p_.filename);
    if (!copy_path_.isEmpty()) remove_table_files(copy_path_);
    remove_table_files(statistics_table_path());
    if (!legend_path_.isEmpty()) remove_table_files(legend_path_);
}

} // namespace zelk
