// The reading of a logger kept as a dataset of the second viewer (zelk2_download.h).
#include "zelkmod/zelk2_download.h"

#include "app/app.h"
#include "logger_model/no_data.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/zelk2_module.h"

#include <QFile>
#include <QFileInfo>

namespace zelk {

namespace {

// Room enough for a whole key: a five-digit day, the point and up to 86399 seconds make 11
// characters, so the cut loses nothing.
constexpr int kSyncWidth = 13;

Zelk2Stored refused(const QByteArray& text) {
    Zelk2Stored s;
    s.message = text;
    return s;
}

// Used for a new dataset only; an existing one keeps the descript in master1. Serial number 123 on
// trip 4 gives the type text followed by " SN123 Trip4".
QByteArray dataset_name(const Zelk2Reading& r) {
    return r.type_text + " SN" + r.serialnum + " Trip" + QByteArray::number(r.trips);
}

// The key joins one record in each of the three tables, so it must be free in all of them. A table
// that is not open is passed over, and the scan ends at the first match.
bool sync_in_use(const QByteArray& key) {
    for (const char* alias : {"master1", "master2", "master3"}) {
        dbf::Table* t = zelk2_table(alias);
        if (!t) continue;
        bool used = false;
        t->scan([&](const dbf::RecordView& row) {
            used = row.value("sync").text().trimmed() == key;
            return !used;
        });
        if (used) return true;
    }
    return false;
}

// Day number, ".", seconds of the day, as the registry keys are made; a key in use (two
// downloads within a second) takes the next second.
QByteArray new_sync_key() {
    const QDateTime now = app().clock().now();
    qint64 seconds = now.time().msecsSinceStartOfDay() / 1000;
    // Days since 1 January 1900, which itself is day 0.
    const qint64 day = QDate(1900, 1, 1).daysTo(now.date());
    for (;;) {
        const QByteArray key =
            (QByteArray::number(day) + "." + QByteArray::number(seconds)).left(kSyncWidth);
        if (!sync_in_use(key)) return key;
        // May run past 86399 just before midnight; the key then names no real time but is still
        // unique.
        ++seconds;
    }
}

// The logger dataset of this logger: its serial number and trip count.
qint64 dataset_of(const Zelk2Reading& r) {
    dbf::Table* m1 = zelk2_table("master1");
    if (!m1) return 0;
    // Record numbers start at 1, so 0 can stand for "none" here and in the caller.
    qint64 found = 0;
    m1->scan([&](const dbf::RecordView& row) {
        // All three must agree: the same logger with another trip count is another dataset.
        if (row.value("logtype").integer() == kZelk2LoggerKind &&
            row.value("serialnum").text().trimmed() == r.serialnum &&
            row.value("trips").integer() == r.trips)
            found = row.recno();
        return found == 0;
    });
    return found;
}

// Leaves the table standing on the dataset's record when it returns true; store_zelk2_reading
// relies on this before it writes the channels.
bool go_sync(dbf::Table& t, const QByteArray& key) {
    qint64 at = 0;
    t.scan([&](const dbf::RecordView& row) {
        if (row.value("sync").text().trimmed() == key) at = row.recno();
        return at == 0;
    });
    return at > 0 && t.go(at);
}

// Writes into the record m1 stands on, so the caller must place it first. `samples` is the highest
// sample number in the table, not the count just added.
void write_header(dbf::Table& m1, const Zelk2Reading& r, qint64 samples) {
    const std::pair<const char*, dbf::Value> header[] = {{"logtype", dbf::Value(kZelk2LoggerKind)},
                                                         {"serialnum", dbf::Value(r.serialnum)},
                                                         {"trips", dbf::Value(r.trips)},
                                                         {"firmware", dbf::Value(r.firmware)},
                                                         {"user", dbf::Value(r.user)},
                                                         {"logstatus", dbf::Value(r.logstatus)},
                                                         {"period", dbf::Value(r.period)},
                                                         {"totsamples", dbf::Value(samples)},
                                                         {"lastprog", dbf::Value(r.lastprog)},
                                                         {"start", dbf::Value(r.start)},
                                                         {"stop", dbf::Value(r.stop)},
                                                         {"logtime", dbf::Value(r.logtime)},
                                                         {"lastsync", dbf::Value(r.lastprog)},
                                                         {"mem_point", dbf::Value(r.mem_point)}};
    for (const auto& [field, value] : header)
        m1.replace(field, value);
}

void write_channels(dbf::Table& m2, const Zelk2Reading& r) {
    for (int n = 1; n <= 30; ++n) {
        const QByteArray f = "C" + num_to_str2(n);
        // The layout of master2 sets how many channels are kept: the first missing field ends the
        // loop, at 30 at the latest.
        if (m2.field_index(f + "probe") < 0) break;
        // A channel absent from the reading is written with default values, which wipes what an
        // earlier reading left there.
        Zelk2Channel c;
        for (const Zelk2Channel& ch : r.channels)
            if (ch.n == n) c = ch;
        m2.replace(f + "long", dbf::Value(c.long_name));
        m2.replace(f + "units", dbf::Value(c.units));
        m2.replace(f + "dec", dbf::Value(qint64(c.dec)));
        m2.replace(f + "probe", dbf::Value(c.probe));
        m2.replace(f + "mode", dbf::Value(QByteArray(1, char(c.mode))));
    }
}

// Each bit set in the upper half of a channel's mode byte is one reading: mode 0x31 counts 2, mode
// 0x0f counts none. The sum sets the number of "ch" columns in the sample table.
int readings_of(const Zelk2Reading& r) {
    int n = 0;
    for (const Zelk2Channel& c : r.channels)
        n += __builtin_popcount(unsigned(c.mode) & 0xf0u);
    return n;
}

// Appends the samples numbered above `after`; the last row written carries the memory
// position the download reached. The count written, or -1 with the reason.
qint64 append_samples(dbf::Table& t, const Zelk2Reading& r, qint64 after, QString* why) {
    const int readings = readings_of(r);
    std::vector<dbf::Value> values;
    qint64 written = 0;
    // Found in a pass of its own, because the row that carries the memory position must be known
    // while the rows are being built.
    qint64 last = 0;
    for (const Zelk2Sample& s : r.samples)
        if (s.num > after) last = s.num;
    for (const Zelk2Sample& s : r.samples) {
        if (s.num <= after) continue;
        // The values follow the order of zelk2_sample_fields: number, type, time, type name,
        // readings, timediff. Each row must give exactly readings + 5 of them, or all later rows
        // shift.
        values.emplace_back(s.num);
        values.emplace_back(qint64(kPeriodicSample));
        values.emplace_back(s.dt);
        values.emplace_back(QByteArray());
        // A sample with too few values is filled up with kNoData; values beyond the column count
        // are dropped.
        for (int k = 0; k < readings; ++k)
            values.emplace_back(k < int(s.values.size()) ? s.values[size_t(k)] : kNoData);
        values.emplace_back(s.num == last ? r.mem_point : qint64(0));
        ++written;
    }
    if (!t.append_rows({}, values) || !t.flush()) {
        if (why) *why = t.error();
        return -1;
    }
    return written;
}

// The highest sample number in the sample table; 0 for none.
qint64 last_sample(dbf::Table& t) {
    // Takes the maximum rather than the last row, so the row order does not matter.
    qint64 last = 0;
    const int num = t.field_index("sam_num");
    t.scan([&](const dbf::RecordView& row) {
        last = std::max(last, row.value(num).integer());
        return true;
    });
    return last;
}

} // namespace

// Four leading fields, one per reading and timediff: 2 readings make 7 fields. store_zelk2_reading
// compares this readings + 5 with an existing table, so a field added here must be counted there
// and in append_samples.
QList<dbf::FieldDef> zelk2_sample_fields(int readings) {
    QList<dbf::FieldDef> fields = {
        dbf::numeric_field("sam_num", 10), dbf::numeric_field("sam_type", 3),
        dbf::typed_field("sam_dt", dbf::FieldType::DateTime), dbf::character_field("typename", 30)};
    for (int k = 1; k <= readings; ++k)
        fields << dbf::FieldDef{"ch" + QByteArray::number(k), dbf::FieldType::Double, 8, 6};
    fields << dbf::numeric_field("timediff", 10);
    return fields;
}

// Finds or creates the dataset's records, then writes the samples, and the header and channels
// last. A failure in the samples thus returns before the header is touched.
Zelk2Stored store_zelk2_reading(const Zelk2Reading& r, Zelk2Fetch how) {
    dbf::Table* m1 = zelk2_table("master1");
    dbf::Table* m2 = zelk2_table("master2");
    dbf::Table* m3 = zelk2_table("master3");
    // Checked before anything is written, as a dataset needs its record in all three tables.
    if (!m1 || !m2 || !m3) return refused("The viewer's dataset tables are not open");
    const int readings = readings_of(r);
    if (readings == 0) return refused("The logger logs no reading: nothing was kept");

    Zelk2Stored s;
    s.recno = dataset_of(r);
    s.created = s.recno == 0;
    QByteArray name = dataset_name(r);
    QByteArray key;
    if (s.created) {
        key = new_sync_key();
        if (!m1->append_blank()) return refused(to_cp1252(m1->error()));
        s.recno = m1->recno();
        m1->replace("descript", dbf::Value(name));
        m1->replace("sync", dbf::Value(key));
        // The companions carry the same key, by which later readings find them again.
        for (dbf::Table* t : {m2, m3}) {
            t->append_blank();
            t->replace("sync", dbf::Value(key));
        }
    } else {
        m1->go(s.recno);
        name = m1->get("descript").text().trimmed();
        key = m1->get("sync").text().trimmed();
        // A companion record that is missing is added again; either way the table ends up on the
        // dataset's record.
        if (!go_sync(*m2, key)) {
            m2->append_blank();
            m2->replace("sync", dbf::Value(key));
        }
        if (!go_sync(*m3, key)) {
            m3->append_blank();
            m3->replace("sync", dbf::Value(key));
        }
    }

    // The sample table: new for a new dataset or every sample; else the samples after its last.
    const QString path = sample_table_path(name);
    dbf::Table samples;
    // Adding on needs a table with the same number of columns. If the logger now logs another
    // number of readings, the table is made anew from this reading.
    const bool add_on = how == Zelk2Fetch::Update && !s.created && QFileInfo::exists(path) &&
                        samples.open(path) && samples.field_count() == readings + 5;
    qint64 after = 0;
    QString why;
    if (add_on) {
        // With 500 as the highest number kept, samples from 501 on are appended; 0 takes every
        // sample numbered from 1.
        after = last_sample(samples);
    } else {
        // The table may have been opened by the test above and then turned down for its field
        // count, so it is closed before its file is removed.
        samples.close();
        QFile::remove(path);
        if (!samples.create(path, zelk2_sample_fields(readings)))
            return refused("The samples could not be kept: " + to_cp1252(samples.error()));
    }
    s.added = append_samples(samples, r, after, &why);
    // Read back from the table, so that after an update it covers the earlier samples too.
    const qint64 total = last_sample(samples);
    samples.close();
    if (s.added < 0) return refused("The samples could not be kept: " + to_cp1252(why));

    // write_header fills whichever record is current, so the dataset's own is made current again.
    m1->go(s.recno);
    write_header(*m1, r, total);
    write_channels(*m2, r);
    for (dbf::Table* t : {m1, m2, m3})
        t->flush();
    s.ok = true;
    s.message = (s.created ? "New dataset " : "Dataset ") + name + ": " +
                QByteArray::number(s.added) + (s.added == 1 ? " sample" : " samples") +
                (add_on ? " added" : " read");
    return s;
}

} // namespace zelk
