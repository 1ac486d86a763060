/*
 * Converts between channel lists and the comma-separated header text, and writes and checks the
 * tables that carry it. write_dds_table builds a table and its memo under scratch names, puts the
 * header in record 1, then swaps both files in; check_dds_table reads that header back through
 * read_dds_header and compares it with the columns. Table and memo have to change together, so a
 * failed swap is rolled back.
 */
#include "datasets/dds_format.h"

#include "platform/dbf/table.h"
#include "platform/files/file_replace.h"

#include <QFile>
#include <QFileInfo>

namespace zelk {

namespace {

QByteArray clean_item(const QByteArray& text) {
    QByteArray t = text.trimmed();
    t.replace(',', ';');
    return t;
}

// Unreadable numbers count as 0, so one bad item does not lose the channel.
int whole_number(const QByteArray& item) {
    bool ok = false;
    const int v = item.trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

} // namespace

DdsHeader read_dds_header(const QByteArray& text) {
    DdsHeader header;
    const QList<QByteArray> items = text.split(',');
    bool ok = false;
    header.count = items.value(0).trimmed().toInt(&ok);
    if (!ok || header.count <= 0) {
        // A readable zero or negative count is kept as stated; text that is no number gives 0.
        // Neither yields channels.
        header.count = ok ? header.count : 0;
        return header;
    }
    for (int k = 1; k <= header.count; ++k) {
        // Item 0 is the count and each channel takes four items, so channel 2 starts at item 5.
        const qsizetype first = 1 + 4 * qsizetype(k - 1);
        if (first + 3 >= items.size()) break; // the group is cut short
        DdsHeaderChannel c;
        c.name = items[first];
        c.dp = whole_number(items[first + 1]);
        c.units = items[first + 2];
        c.probe = whole_number(items[first + 3]);
        // The kind is matched in any letter case and stored in capitals, so "Temp:Pnt" gives
        // "PNT".
        const QByteArray tail = c.name.right(3).toUpper();
        if (c.name.size() >= 3 &&
            (tail == "PNT" || tail == "AVE" || tail == "MAX" || tail == "MIN"))
            c.kind = tail;
        if (!c.kind.isEmpty()) {
            // Keeps up to nine leading characters plus the last four: "Temperature:Pnt" has 15, so
            // min(11, 9) = 9 gives "Temperatu:Pnt". A bare "Pnt" makes the length -1, which is
            // raised to 0 below.
            const qsizetype m = std::min<qsizetype>(c.name.size() - 4, 9);
            c.short_name = c.name.left(std::max<qsizetype>(m, 0)) + c.name.right(4);
        } else {
            c.short_name = c.name.left(12);
        }
        // Sample and Datetime come first, so channel 1 is column 3.
        c.column = k + 2;
        header.channels.push_back(std::move(c));
    }
    return header;
}

QByteArray build_dds_header(const std::vector<DdsChannel>& channels) {
    QByteArray text = QByteArray::number(qulonglong(channels.size())) + ",";
    for (const DdsChannel& c : channels)
        text += clean_item(c.name) + "," + QByteArray::number(c.dp) + "," + clean_item(c.units) +
                "," + QByteArray::number(c.probe) + ",";
    return text;
}

QByteArray dds_value_column(int k) {
    return "D" + QByteArray::number(k);
}

QList<dbf::FieldDef> dds_fields(int n) {
    QList<dbf::FieldDef> fields{dbf::numeric_field("Sample", 10),
                                dbf::typed_field("Datetime", dbf::FieldType::DateTime)};
    for (int k = 1; k <= n; ++k)
        fields << dbf::numeric_field(dds_value_column(k), 20, 10);
    fields << dbf::typed_field("dds", dbf::FieldType::Memo);
    return fields;
}

bool write_dds_table(const QString& path, const std::vector<DdsChannel>& channels,
                     const DdsRows& rows, QString* why) {
    const int n = int(channels.size());
    // All three arrays must agree before indexing: 10 rows of 3 channels need 30 values.
    const qsizetype count = qsizetype(rows.sample.size());
    if (qsizetype(rows.time.size()) != count || qsizetype(rows.values.size()) != count * n)
        return fail(why, path + ": the rows do not match the channels");
    // Built beside the target and renamed into place, memo first, like every whole-file write.
    const QString scratch = path + ".new.dds";
    dbf::Table table;
    if (!table.create(scratch, dds_fields(n), dbf::TableForm::VisualFoxPro))
        return fail(why, table.error());
    // Covers Sample, Datetime and the value columns; the memo column is left out because only
    // record 1 gets a header.
    QList<int> columns;
    for (int f = 0; f < n + 2; ++f)
        columns << f;
    std::vector<dbf::Value> values;
    values.reserve(size_t(count) * size_t(n + 2));
    for (qsizetype r = 0; r < count; ++r) {
        values.emplace_back(rows.sample[size_t(r)]);
        values.emplace_back(rows.time[size_t(r)]);
        // Values lie row after row: with 3 channels, row 2 and channel 1 (both from 0) are at
        // index 7.
        for (int k = 0; k < n; ++k)
            values.emplace_back(rows.values[size_t(r) * size_t(n) + size_t(k)]);
    }
    bool ok = table.append_rows(columns, values);
    QString error = ok ? QString() : table.error();
    // The header needs a record to live in, so a table without rows is written without one, and
    // check_dds_table refuses such a table.
    if (ok && count > 0) {
        ok = table.go(1) && table.replace("dds", dbf::Value(build_dds_header(channels)));
        if (!ok) error = table.error();
    }
    // Taken while the table is still open, for the rename or the clean-up below.
    const QString scratch_memo = table.memo_path();
    // The table is closed even after an earlier failure, whose error text is then kept.
    if (!table.close() && ok) {
        ok = false;
        error = table.error();
    }
    const QString memo = dbf::fpt_memo_path(path);
    if (ok) {
        // The old pair steps aside first and comes back when the new one cannot take its place,
        // so the table never ends up beside the other version's memo.
        const QString old_table = path + ".old", old_memo = memo + ".old";
        const bool had_table = QFile::exists(path), had_memo = QFile::exists(memo);
        // Each step runs only if the one before succeeded, and the table comes last, so a new
        // table never stands without its memo.
        ok = (!had_table || replace_file(path, old_table)) &&
             (!had_memo || replace_file(memo, old_memo)) && QFile::rename(scratch_memo, memo) &&
             QFile::rename(scratch, path);
        if (ok) {
            QFile::remove(old_table);
            QFile::remove(old_memo);
            dbf::drop_stale_memo(path, memo);
        } else {
            error = path + ": the table could not be put in place";
            // Only files that really stepped aside are brought back; a missing .old file means the
            // original never moved.
            if (had_table && QFile::exists(old_table)) replace_file(old_table, path);
            if (had_memo && QFile::exists(old_memo)) {
                replace_file(old_memo, memo);
            } else if (!had_memo && !QFile::exists(scratch_memo)) {
                QFile::remove(memo); // the new memo got in, its table did not
            }
        }
    }
    if (!ok) {
        QFile::remove(scratch);
        QFile::remove(scratch_memo);
        return fail(why, error);
    }
    return true;
}

bool check_dds_table(const QString& path, DdsTableFacts* facts, QString* why) {
    dbf::Table table;
    if (!table.open(path, dbf::OpenMode::ReadOnly)) return fail(why, table.error());
    const int fields = table.field_count();
    // The smallest layout is Sample, Datetime and the memo; whatever lies between counts as value
    // columns.
    const bool layout = fields >= 3 && table.field(0).name.toUpper() == "SAMPLE" &&
                        table.field(1).name.toUpper() == "DATETIME" &&
                        table.field(fields - 1).type == dbf::FieldType::Memo &&
                        table.field(fields - 1).name.toUpper() == "DDS";
    if (!layout) return fail(why, path + ": this is not a derived dataset table");
    DdsTableFacts f;
    f.rows = table.count();
    if (f.rows < 1 || !table.go_top())
        return fail(why, path + ": the table has no rows and no header");
    const dbf::Value memo = table.get("dds");
    if (memo.is_null()) return fail(why, path + ": the header cannot be read: " + table.error());
    f.header = read_dds_header(memo.text());
    // The second test catches a header that states the right count but is cut short, as
    // read_dds_header then returns fewer channels.
    if (f.header.count != fields - 3 || int(f.header.channels.size()) != f.header.count)
        return fail(why, path + ": the header does not match the table's columns");
    f.first = table.get("datetime").datetime();
    f.second = f.first;
    // With a single record the skip reaches the end, and `second` stays equal to `first`.
    if (table.skip() && !table.eof()) f.second = table.get("datetime").datetime();
    // *facts is filled only on success; after a refusal it is unchanged.
    if (facts) *facts = std::move(f);
    return true;
}

} // namespace zelk
