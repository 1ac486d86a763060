// Records staged a block at a time, column after column, leave the table as it was until they
// are appended, and then give the file, the error and the current record a record-by-record
// append gives.
#include "dbf_test_support.h"

#include <limits>
#include <span>
#include <vector>

using namespace dbf_test;

namespace {

struct Rows {
    std::vector<qint64> sample, msecs, raw;
    std::vector<double> value;
};

constexpr qint64 kNone = std::numeric_limits<qint64>::min();

// Seven rows: a sample number too large for an I field in row 6, a blank and a date-time out
// of range in rows 2 and 4, a value too wide for the N field in row 5 (an earlier record than
// the sample's, a later column).
Rows rows() {
    Rows r;
    r.sample = {1, 2, 3, 4, 5, 4294967296LL, 7};
    r.msecs = {1709287260000, kNone, 1709287320000, -1LL << 52, 1709287440000, 0, 60000};
    r.raw = {10, 65535, 0, -4, 2147483647LL, 7, 8};
    r.value = {1.5, -999999999, 3.25, 0, 12345678901.5, -2, 7};
    return r;
}

void append_by_record(Table& t, const Rows& r, bool* ok) {
    *ok = t.append_records(qint64(r.sample.size()), [&](qint64 k, RecordWriter& w) {
        w.integer(0, r.sample[size_t(k)]);
        if (r.msecs[size_t(k)] == kNone)
            w.value(1, Value());
        else
            w.msecs(1, r.msecs[size_t(k)]);
        w.integer(2, r.raw[size_t(k)]);
        w.number(3, r.value[size_t(k)]);
    });
}

// Rows from..to - 1 staged in one call (the table fills them a chunk at a time).
void stage(Table& t, StagedRecords& staged, const Rows& r, size_t from, size_t to) {
    t.stage_records(staged, qint64(to - from), [&](RecordWriter& w, qint64 first, qint64 count) {
        const auto part = [&](const auto& v) {
            return std::span(v.data() + from + size_t(first), size_t(count));
        };
        w.integer_column(0, part(r.sample));
        w.msecs_column(1, part(r.msecs), kNone);
        w.integer_column(2, part(r.raw));
        w.number_column(3, part(r.value));
    });
}

// The bytes of a closed table file, the date of the last update aside.
QByteArray undated(const QString& path) {
    QByteArray bytes = read_file(path);
    bytes.replace(1, 3, "\0\0\0", 3);
    return bytes;
}

TEST(DbfStaged, StagedRecordsAppendAsRecordByRecordAndNotBefore) {
    const QList<FieldDef> fields = {
        typed_field("SAMPLE", FieldType::Integer), typed_field("DATETIME", FieldType::DateTime),
        typed_field("RAW", FieldType::Integer), FieldDef{"VALUE", FieldType::Numeric, 10, 2}};
    QTemporaryDir dir;
    const Rows r = rows();
    Table want, got;
    ASSERT_TRUE(want.create(dir.filePath("want.dbf"), fields));
    ASSERT_TRUE(got.create(dir.filePath("got.dbf"), fields));
    // Each table holds a record of its own before.
    for (Table* t : {&want, &got}) {
        ASSERT_TRUE(t->append_blank() && t->replace(0, Value(qint64(99))) && t->flush());
    }
    bool want_ok = true;
    append_by_record(want, r, &want_ok);
    EXPECT_FALSE(want_ok);

    StagedRecords staged;
    got.reserve_staged(staged, 3);
    stage(got, staged, r, 0, 3);
    stage(got, staged, r, 3, 7); // past the room reserved
    EXPECT_EQ(staged.count(), 7);
    ASSERT_TRUE(got.flush());
    const QByteArray before = read_file(dir.filePath("got.dbf"));
    EXPECT_EQ(got.reccount(), 1);
    EXPECT_TRUE(got.error().isEmpty()) << got.error().toStdString();

    EXPECT_EQ(got.append_staged(staged), want_ok);
    EXPECT_EQ(got.error().replace("got.dbf", "want.dbf"), want.error());
    EXPECT_EQ(got.recno(), want.recno());
    EXPECT_EQ(got.reccount(), 8);
    EXPECT_EQ(got.get(0), want.get(0));
    ASSERT_TRUE(want.close() && got.close());
    const QByteArray after = read_file(dir.filePath("got.dbf"));
    EXPECT_NE(after, before);
    EXPECT_EQ(undated(dir.filePath("got.dbf")), undated(dir.filePath("want.dbf")));

    // Cleared, the buffer takes the next rows; rows that all fit append without an error.
    ASSERT_TRUE(got.open(dir.filePath("got.dbf")));
    staged.clear();
    Rows fit = r;
    fit.sample[5] = 6;
    fit.value[4] = 5;
    fit.msecs[3] = 0;
    stage(got, staged, fit, 0, 7);
    EXPECT_TRUE(got.append_staged(staged)) << got.error().toStdString();
    EXPECT_EQ(got.reccount(), 15);
    EXPECT_EQ(got.get(0), Value(qint64(7)));
    ASSERT_TRUE(got.go(14));
    EXPECT_EQ(got.get(0), Value(qint64(6)));
}


// Rows over several chunks, staged in one call: the faults lie in later chunks, a later column
// failing in an earlier record than the first column does; the error names the first by row.
TEST(DbfStaged, RowsOverSeveralChunksStageAsRecordByRecord) {
    const QList<FieldDef> fields = {
        typed_field("SAMPLE", FieldType::Integer), typed_field("DATETIME", FieldType::DateTime),
        typed_field("RAW", FieldType::Integer), FieldDef{"VALUE", FieldType::Numeric, 10, 2}};
    Rows r;
    for (qint64 k = 0; k < 1000; ++k) {
        r.sample.push_back(k + 1);
        r.msecs.push_back(k % 97 == 0 ? kNone : 1709287260000 + 60000 * k);
        r.raw.push_back(k * 3 - 500);
        r.value.push_back(double(k) / 4 - 100);
    }
    r.sample[700] = 4294967296LL; // too large for the I field
    r.value[650] = 12345678901.5; // too wide for the N field, an earlier record
    r.msecs[900] = -1LL << 52;    // out of range: stored as replace() stores it
    QTemporaryDir dir;
    Table want, got;
    ASSERT_TRUE(want.create(dir.filePath("want.dbf"), fields));
    ASSERT_TRUE(got.create(dir.filePath("got.dbf"), fields));
    bool want_ok = true;
    append_by_record(want, r, &want_ok);
    EXPECT_FALSE(want_ok);
    StagedRecords staged;
    stage(got, staged, r, 0, 1000);
    EXPECT_EQ(got.append_staged(staged), want_ok);
    EXPECT_EQ(got.error().replace("got.dbf", "want.dbf"), want.error());
    EXPECT_TRUE(got.error().contains("row 651 of 1000")) << got.error().toStdString();
    ASSERT_TRUE(want.close() && got.close());
    EXPECT_EQ(undated(dir.filePath("got.dbf")), undated(dir.filePath("want.dbf")));
}

} // namespace
