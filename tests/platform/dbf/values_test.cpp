// Field values written and read back through a table file, per field type.
#include "dbf_test_support.h"
#include "platform/dbf/format.h"
#include "platform/dbf/number_text.h"

#include <QRandomGenerator>

#include <charconv>
#include <cmath>
#include <string>

using namespace dbf_test;

namespace {

// Writes values through the table API and checks them three ways: read back as values, as raw
// bytes at computed file offsets, and against a second route to the same result. Such routes are
// the standard library's formatter, the engine's own number formatter, a kept file, the record
// writer and a record-by-record scan. bulk_fields() and bulk_rows() feed the bulk tests and must
// agree in order and in number of values per row. Tables are closed or flushed before their bytes
// or columns are read. The last part checks decimal_text(), which rounds by a different rule than
// the numeric fields.
struct RoundTrip {
    const char* what;
    FieldDef field;
    Value in;
    Value out;
    bool ok;
};

// Fixed to UTC, so the machine's time zone has no say in the expected values.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(DbfValues, RoundTripPerFieldType) {
    const QByteArray long_memo = QByteArray("memo line\r\n").repeated(500);
    // A refused value leaves the blank that append_blank() wrote, so the expected result is null
    // for text-based fields but 0 for the Integer field, whose blank is four zero bytes. In N(8,3)
    // the text 123456.789 needs 10 characters; with one decimal, 123456.8 fills the 8 there are.
    // The overflow case, 2147483648, is one more than the field holds.
    const RoundTrip cases[] = {
        {"text", character_field("F", 10), QByteArray("abc"), QByteArray("abc"), true},
        {"text cut to the field", character_field("F", 5), QByteArray("abcdefgh"),
         QByteArray("abcde"), true},
        {"leading blanks kept, trailing trimmed", character_field("F", 10), QByteArray("  lead  "),
         QByteArray("  lead"), true},
        {"cp1252 bytes untouched", character_field("F", 10), QByteArray("\xE9t\xE9\x80"),
         QByteArray("\xE9t\xE9\x80"), true},
        {"blank text", character_field("F", 10), Value(), QByteArray(""), true},
        {"number", numeric_field("F", 10, 3), 12.5, 12.5, true},
        {"integer into N", numeric_field("F", 10, 2), 42, 42.0, true},
        {"negative zero rounds to zero", numeric_field("F", 10, 3), -0.0004, 0.0, true},
        {"no-data value in N 20,10", numeric_field("F", 20, 10), -999999999.0, -999999999.0, true},
        {"decimals dropped to fit", numeric_field("F", 8, 3), 123456.789, 123456.8, true},
        {"whole part too long", numeric_field("F", 5), 123456, Value(), false},
        {"not a number", numeric_field("F", 8, 2), std::numeric_limits<double>::infinity(), Value(),
         false},
        {"blank number", numeric_field("F", 10), Value(), Value(), true},
        {"float", {"F", FieldType::Float, 12, 4}, 3.14159, 3.1416, true},
        {"date", typed_field("F", FieldType::Date), QDate(2024, 2, 29), QDate(2024, 2, 29), true},
        {"blank date", typed_field("F", FieldType::Date), Value(), Value(), true},
        {"true", typed_field("F", FieldType::Logical), true, true, true},
        {"false", typed_field("F", FieldType::Logical), false, false, true},
        {"blank logical", typed_field("F", FieldType::Logical), Value(), Value(), true},
        {"memo", typed_field("F", FieldType::Memo), long_memo, long_memo, true},
        {"empty memo", typed_field("F", FieldType::Memo), QByteArray(""), QByteArray(""), true},
        {"integer", typed_field("F", FieldType::Integer), 2147483647, qint64(2147483647), true},
        {"negative integer", typed_field("F", FieldType::Integer), -5, qint64(-5), true},
        {"integer overflow", typed_field("F", FieldType::Integer), qint64(1) << 31, qint64(0),
         false},
        {"date-time with milliseconds", typed_field("F", FieldType::DateTime),
         utc(2024, 3, 31, 2, 30, 0, 123), utc(2024, 3, 31, 2, 30, 0, 123), true},
        {"date into date-time", typed_field("F", FieldType::DateTime), QDate(1999, 12, 31),
         utc(1999, 12, 31, 0, 0, 0), true},
        {"blank date-time", typed_field("F", FieldType::DateTime), Value(), Value(), true},
        {"double", typed_field("F", FieldType::Double), 1.0 / 3.0, 1.0 / 3.0, true},
        {"currency", typed_field("F", FieldType::Currency), 12.3456, 12.3456, true},
        {"currency rounds to 4 places", typed_field("F", FieldType::Currency), 1.23456, 1.2346,
         true},
        {"text into N refused", numeric_field("F", 8), QByteArray("12"), Value(), false},
        {"text into D refused", typed_field("F", FieldType::Date), QByteArray("20240101"), Value(),
         false},
        {"number into L refused", typed_field("F", FieldType::Logical), 1, Value(), false},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("v%1.dbf").arg(++n));
        {
            // This table ends with its scope, so the value below comes from the file and not from
            // the state of the table that wrote it.
            Table t;
            ASSERT_TRUE(t.create(path, {c.field})) << t.error().toStdString();
            ASSERT_TRUE(t.append_blank());
            // Not an assertion that stops the test: after a refusal the file is still read, to
            // show what the field was left with.
            EXPECT_EQ(t.replace(0, c.in), c.ok) << t.error().toStdString();
            ASSERT_TRUE(t.close());
        }
        Table t;
        ASSERT_TRUE(t.open(path, OpenMode::ReadOnly)) << t.error().toStdString();
        const Value got = t.get(0);
        // Numbers may have passed through decimal text or a scaled integer and are compared with a
        // tolerance; other kinds, integers included, must be equal.
        if (c.out.kind() == Value::Kind::Number && got.kind() == Value::Kind::Number)
            EXPECT_NEAR(got.number(), c.out.number(), 1e-9);
        else
            EXPECT_EQ(got, c.out);
    }
}

// What other tools see: the record bytes of each field type.
TEST(DbfValues, RecordBytesAsOtherToolsExpectThem) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bytes.dbf");
    Table t;
    // Together with the deletion mark, the texts take 1 + 4 + 8 + 8 + 1 = 22 bytes and the three
    // binary fields 4 + 8 + 8 = 20, which makes the record length of 42 used below.
    ASSERT_TRUE(t.create(
        path, {character_field("C", 4), numeric_field("N", 8, 2), typed_field("D", FieldType::Date),
               typed_field("L", FieldType::Logical), typed_field("I", FieldType::Integer),
               typed_field("T", FieldType::DateTime), typed_field("Y", FieldType::Currency)}));
    // Record 1 stays blank and record 2 gets the values, so both states are checked in one file.
    ASSERT_TRUE(t.append_blank());
    ASSERT_TRUE(
        t.append_rows({}, std::vector<Value>{QByteArray("ab"), -3.14159, QDate(2001, 2, 3), true,
                                             258, utc(1970, 1, 1, 0, 0, 1, 500), 1.5}));
    ASSERT_TRUE(t.close());
    const QByteArray file = read_file(path);
    const int header_length = 32 + 7 * 32 + 1 + 263;
    // 520 bytes of header, two records of 42 and the end mark: 605.
    ASSERT_EQ(file.size(), header_length + 2 * 42 + 1);
    // Blank record: blanks for texts, numbers, dates and logicals; zeros for binary fields.
    EXPECT_EQ(file.mid(header_length, 22), QByteArray(22, ' '));
    EXPECT_EQ(file.mid(header_length + 22, 4 + 8 + 8), QByteArray(20, '\0'));
    const QByteArray r = file.mid(header_length + 42, 42);
    // Mark, C, N, D and L in a row: text is aligned left, the number right in its 8 places, and
    // the date is written as yyyymmdd.
    EXPECT_EQ(r.left(22), QByteArray(" ab     -3.1420010203T"));
    EXPECT_EQ(le32_at(r, 22), 258u);
    // A date-time is two 32-bit numbers: the day here and the milliseconds since midnight after
    // it, 1500 for 00:00:01.500.
    EXPECT_EQ(le32_at(r, 26), 2440588u); // Julian day of 1970-01-01
    EXPECT_EQ(le32_at(r, 30), 1500u);
    // Currency is a 64-bit integer in units of 1/10000, so 1.5 is 15000; its low half is compared
    // here.
    EXPECT_EQ(le32_at(r, 34), 15000u);
    EXPECT_EQ(file.back(), '\x1A');
    EXPECT_EQ(uchar(file[0]), 0x30);
    EXPECT_EQ(uchar(file[29]), 0x03);
}

// Numbers are written correctly rounded, as the C++ library formats them, ties included.
TEST(DbfValues, NumericTextIsCorrectlyRounded) {
    QTemporaryDir dir;
    const QString path = dir.filePath("round.dbf");
    QList<FieldDef> fields;
    // Field d has d decimals, so each number is stored with 0 to 6 of them. The record length is 1
    // + 7 * 20 = 141, the step used for the offsets below.
    for (int d = 0; d <= 6; ++d)
        fields.append(numeric_field("N" + QByteArray::number(d), 20, d));
    Table t;
    ASSERT_TRUE(t.create(path, fields));
    std::vector<double> numbers = {0.5,   1.5,   2.5,  -0.5,  0.125,         0.0625,
                                   1.005, 2.675, 1e-7, -1e-7, 123456789.0125};
    // The fixed seed gives the same numbers in each run, so a failure can be repeated.
    QRandomGenerator random(11);
    for (int i = 0; i < 3000; ++i) {
        // The upper bound is exclusive: exponents run from -4 to 9 and the numbers stay within
        // 5e8. With 6 decimals that is at most 17 characters, so they fit the 20 places and the
        // append must succeed.
        const double magnitude = std::pow(10.0, random.bounded(-4, 10));
        numbers.push_back((random.generateDouble() - 0.5) * magnitude);
    }
    std::vector<Value> rows;
    for (double v : numbers)
        for (int d = 0; d <= 6; ++d)
            rows.push_back(v);
    ASSERT_TRUE(t.append_rows({}, rows));
    ASSERT_TRUE(t.close());
    const QByteArray file = read_file(path);
    const int header_length = 32 + 7 * 32 + 1 + 263;
    for (size_t r = 0; r < numbers.size(); ++r) {
        for (int d = 0; d <= 6; ++d) {
            char buf[64];
            // With a precision, to_chars() rounds the exact binary value and takes ties to even:
            // 2.5 becomes 2, and 1.005, which lies just below its decimal text, becomes 1.00.
            // decimal_text(), tested at the end, gives 3 and 1.01 for them.
            auto res =
                std::to_chars(buf, buf + sizeof buf, numbers[r], std::chars_format::fixed, d);
            QByteArray want(buf, int(res.ptr - buf));
            // For -0.00 the three zeros and the point make 4, the size less the sign, so the sign
            // goes. With another digit in the text the counts differ and it stays.
            if (want.startsWith('-') && want.count('0') + want.count('.') == want.size() - 1)
                want.remove(0, 1); // no negative zero
            const QByteArray got =
                file.mid(header_length + int(r) * 141 + 1 + d * 20, 20).trimmed();
            ASSERT_EQ(got, want) << numbers[r] << " with " << d << " decimals";
        }
    }
    // Read back to the nearest double of the stored text.
    ASSERT_TRUE(t.open(path, OpenMode::ReadOnly));
    // Columns 0, 3 and 6 have as many decimals as their index, hence the step of k * 3 * 20 in the
    // offset below.
    const auto columns = t.columns_numbers({0, 3, 6});
    for (size_t r = 0; r < numbers.size(); ++r) {
        for (int k = 0; k < 3; ++k) {
            const QByteArray text =
                file.mid(header_length + int(r) * 141 + 1 + k * 3 * 20, 20).trimmed();
            double want = 0;
            std::from_chars(text.constData(), text.constData() + text.size(), want);
            // Compared exactly: the column reader must give the same double as from_chars() does
            // for the stored text.
            ASSERT_EQ(columns[size_t(k)][r], want) << text.constData();
        }
    }
}

// In fields too narrow for some of them, numbers drop decimals as the general formatter does;
// every stored text is the number's decimal text, right-aligned (numbers that do not fit at
// all aside).
TEST(DbfValues, NarrowNumericFieldsHoldTheGeneralText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("narrow.dbf");
    // Length and decimals of each field; the lengths add up to 82, so a record has 83 bytes with
    // its deletion mark.
    const std::vector<std::pair<int, int>> widths = {
        {7, 2}, {8, 3}, {6, 0}, {5, 1}, {12, 3}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {14, 6}, {20, 10}};
    QList<FieldDef> fields;
    // The size of the list before the append names the field, giving N0 to N10.
    for (const auto& [len, dec] : widths)
        fields.append(numeric_field("N" + QByteArray::number(fields.size()), len, dec));
    Table t;
    ASSERT_TRUE(t.create(path, fields));
    std::vector<double> numbers = {0, -0.0, 0.004, -0.004, 9.995, 99.995, 999.5, 9999.95, -999.95,
                                   1234.5, -12.345, 0.05, 99.95, 9.949999, 1, -1};
    QRandomGenerator random(23);
    for (int i = 0; i < 4000; ++i)
        numbers.push_back((random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-6, 13)));
    std::vector<Value> rows;
    for (double v : numbers)
        for (size_t k = 0; k < widths.size(); ++k)
            rows.push_back(v);
    t.append_rows({}, rows); // fails naming a number that does not fit, and appends every row
    ASSERT_TRUE(t.close());
    const QByteArray file = read_file(path);
    int record_length = 1;
    for (const auto& width : widths)
        record_length += width.first;
    // Worked out backwards from the file size, which holds just when every row was stored, those
    // with a number that did not fit included.
    const int header_length = int(file.size()) - 1 - record_length * int(numbers.size());
    for (size_t r = 0; r < numbers.size(); ++r) {
        int offset = 1;
        for (const auto& [len, dec] : widths) {
            char buf[64];
            int start = 0;
            // The expected text comes from the engine's single-number formatter, which returns its
            // length and sets start to its first character. A result of 0 or less means no fit, as
            // for 9999.95 in N(2,0), and that field is not compared.
            const int n = detail::numeric_text(numbers[r], len, dec, buf, &start);
            if (n > 0) {
                const QByteArray want = QByteArray(len - n, ' ') + QByteArray(buf + start, n);
                ASSERT_EQ(file.mid(header_length + int(r) * record_length + offset, len), want)
                    << numbers[r] << " in N(" << len << "," << dec << ")";
            }
            // Advances for skipped numbers too, otherwise the fields after them would be read at
            // the wrong place.
            offset += len;
        }
    }
}

// The readers convert between kinds instead of failing: null gives 0 or empty text, text is parsed
// with its blanks ignored, and 2.6 as an integer is rounded to 3, not cut to 2.
TEST(DbfValues, LenientReadersOfValue) {
    EXPECT_EQ(Value().number(), 0.0);
    EXPECT_EQ(Value().text(), QByteArray());
    EXPECT_EQ(Value(QByteArray(" 12.5 ")).number(), 12.5);
    EXPECT_EQ(Value(2.6).integer(), 3);
    EXPECT_EQ(Value(QDate(2020, 1, 2)).text(), QByteArray("20200102"));
    // An invalid QDate becomes null, so a blank date needs no test by the caller.
    EXPECT_TRUE(Value(QDate()).is_null());
    EXPECT_TRUE(Value(QByteArray("y")).logical());
    // Local date-times are stored by their wall-clock reading, never shifted.
    const QDateTime local(QDate(2024, 7, 1), QTime(13, 0), Qt::LocalTime);
    // Taking the stored time as an instant and converting it would change 13:00 in zones away from
    // UTC.
    EXPECT_EQ(Value(local).datetime().time(), QTime(13, 0));
}

} // namespace

namespace zelk::dbf {
namespace {

// Logger byte strings: a trailing blank or zero byte is data, not padding.
TEST(BinaryFields, KeepEveryByteAndBlankToZeros) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bytes.dbf");
    // The flag has to be set before create(), which writes it into the file; the reopened table
    // below reads it from there.
    FieldDef raw = character_field("probes", 6);
    raw.binary = true;
    Table t;
    ASSERT_TRUE(t.create(path, {raw, character_field("name", 6)}, TableForm::VisualFoxPro));
    ASSERT_TRUE(t.append_blank());
    // A blank binary field is six zero bytes, where an ordinary text field is filled with blanks.
    EXPECT_EQ(t.get("probes").text(), QByteArray(6, '\0'));
    // Four bytes into a field of six: the last blank is kept as data and two zero bytes fill the
    // rest. The length is given because the literal contains a zero byte.
    ASSERT_TRUE(t.replace("probes", QByteArray("\x01\x20\x00\x20", 4)));
    // The ordinary field beside it loses its trailing blanks when read.
    ASSERT_TRUE(t.replace("name", QByteArray("ab  ")));
    ASSERT_TRUE(t.close());

    Table back;
    ASSERT_TRUE(back.open(path, OpenMode::ReadOnly));
    EXPECT_TRUE(back.field(0).binary);
    EXPECT_FALSE(back.field(1).binary);
    EXPECT_EQ(back.get("probes").text(), QByteArray("\x01\x20\x00\x20\x00\x00", 6));
    EXPECT_EQ(back.get("name").text(), "ab");
}

} // namespace
} // namespace zelk::dbf

namespace {

// A bulk append of every field type, byte for byte against a table kept in tests/data/dbf
// (the header's date of last update aside): numbers that fit, that lose decimals and that do
// not fit, ties, negative zero, blanks and texts cut to their field.
QList<FieldDef> bulk_fields() {
    // bulk_rows() pushes 12 values per row in this order, and other tests pick fields by index. A
    // change here also changes the bytes of the kept file that BulkAppendKeepsItsBytes compares.
    return {numeric_field("SAMPLE", 10),
            typed_field("DATETIME", FieldType::DateTime),
            numeric_field("N12_3", 12, 3),
            numeric_field("N8_2", 8, 2),
            numeric_field("N5", 5),
            FieldDef{"F10_4", FieldType::Float, 10, 4},
            typed_field("I", FieldType::Integer),
            FieldDef{"B", FieldType::Double, 8, 6},
            typed_field("Y", FieldType::Currency),
            character_field("C", 6),
            typed_field("L", FieldType::Logical),
            typed_field("D", FieldType::Date)};
}

// Rows of bulk_fields(), row after row.
std::vector<Value> bulk_rows() {
    const double numbers[] = {0,       -0.0,    2.175,    1.015,       240.65, 0.125, -2.5,
                              99999.5, 1e-7,    -0.0004,  12345678.91, -1e19,  7,     -999999999,
                              0.0005,  3.14159, -50.0625, 1234.5678,   99.995};
    std::vector<Value> rows;
    // 2024-01-01 00:00 UTC in milliseconds, the same day the D column starts from.
    const qint64 start = 1704067200000;
    for (int r = 0; r < 400; ++r) {
        // Runs through the 19 numbers, changes their sign on every second pass and shifts each
        // fifth row by r / 7. Row 21 takes 2.175, negated in the second pass, plus 21 / 7 = 3,
        // which gives 0.825.
        const double v = numbers[r % std::size(numbers)] * (r / std::size(numbers) % 2 ? -1 : 1) +
                         (r % 5 == 1 ? double(r) / 7 : 0);
        rows.push_back(r % 17 == 3 ? Value() : Value(r + 1));
        // Each row is one minute and one millisecond later than the one before, so the
        // milliseconds are tested as well; row 1 has 00:01:00.001.
        rows.push_back(r % 13 == 5 ? Value() : Value::from_msecs(start + qint64(r) * 60000 + r));
        // Fills N12_3, N8_2, N5 and F10_4 with v times 1 to 4. When r % 11 is below 4, the column
        // of that index is null, so blanks move across the four fields.
        for (int k = 0; k < 4; ++k)
            rows.push_back(r % 11 == k ? Value() : Value(v * (k + 1)));
        rows.push_back(Value(qint64(v * 1000) % 2000000000));
        rows.push_back(Value(v));
        rows.push_back(Value(v / 3));
        // Row 399 gives text399, 7 characters for a field of 6, and is stored as text39.
        rows.push_back(Value(QByteArray("text").left(r % 5) + QByteArray::number(r)));
        rows.push_back(Value(r % 3 == 0));
        rows.push_back(Value(QDate(2024, 1, 1).addDays(r)));
    }
    return rows;
}

TEST(DbfValues, BulkAppendKeepsItsBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("append.dbf");
    Table t;
    ASSERT_TRUE(t.create(path, bulk_fields()));
    const std::vector<Value> rows = bulk_rows();
    // The result is ignored on purpose of the data: the size check below shows whether the rows
    // were stored despite the failure.
    t.append_rows({}, rows); // some numbers do not fit: the call fails, the rows are kept
    ASSERT_TRUE(t.close());
    QByteArray file = read_file(path);
    const QString kept = QStringLiteral(DBF_TEST_DATA "/dbf/bulk_append.dbf");
    // With the variable set, the kept file is replaced by the one just written, and the comparison
    // after it then has equal files on both sides. A change to the fields or rows needs such a
    // run.
    if (qEnvironmentVariableIsSet("ZELK7_WRITE_GOLDEN")) write_file(kept, file);
    QByteArray want = read_file(kept);
    // The sizes must match first, so a missing row shows as a size and not just as unequal bytes.
    ASSERT_EQ(file.size(), want.size());
    file.replace(1, 3, "\0\0\0", 3); // the date of the last update
    want.replace(1, 3, "\0\0\0", 3);
    // Compares to a plain true or false, so a mismatch does not print the whole file.
    EXPECT_TRUE(file == want);
}

// The record writer stores each value as append_rows stores it, numbers by kind and by runs of
// adjacent fields, values that do not fit and values of the wrong kind included.
TEST(DbfValues, RecordWriterStoresWhatAppendRowsStores) {
    QTemporaryDir dir;
    const QList<FieldDef> fields = bulk_fields();
    const std::vector<Value> rows = bulk_rows();
    const int width = int(fields.size());
    // 400 records, given that bulk_rows() leaves no row incomplete.
    const qint64 n = qint64(rows.size()) / width;
    Table a, b;
    ASSERT_TRUE(a.create(dir.filePath("a.dbf"), fields));
    ASSERT_TRUE(b.create(dir.filePath("b.dbf"), fields));
    const bool by_values = a.append_rows({}, rows);
    // The writer gets numbers, integers and date-times through the call for their kind, and null,
    // text, logical and date values through value(). The kind is that of the value, not of the
    // field, so integers also go into numeric fields.
    const bool by_writer = b.append_records(n, [&](qint64 r, RecordWriter& w) {
        for (int f = 0; f < width; ++f) {
            const Value& v = rows[size_t(r * width + f)];
            if (v.kind() == Value::Kind::Number)
                w.number(f, v.number());
            else if (v.kind() == Value::Kind::Integer)
                w.integer(f, v.integer());
            else if (v.kind() == Value::Kind::DateTime)
                w.msecs(f, v.msecs());
            else
                w.value(f, v);
        }
    });
    EXPECT_EQ(by_writer, by_values);
    // The message contains the file name, so that is made equal before the texts are compared.
    EXPECT_EQ(b.error().replace("b.dbf", "a.dbf"), a.error());
    ASSERT_TRUE(a.close() && b.close());
    EXPECT_EQ(read_file(dir.filePath("b.dbf")), read_file(dir.filePath("a.dbf")));

    // Runs of adjacent integer and double fields, as a dataset table has them, and the kinds a
    // field cannot hold.
    const QList<FieldDef> run = {typed_field("I1", FieldType::Integer),
                                 typed_field("I2", FieldType::Integer),
                                 FieldDef{"B1", FieldType::Double, 8, 6},
                                 FieldDef{"B2", FieldType::Double, 8, 6},
                                 character_field("C", 4),
                                 typed_field("T", FieldType::DateTime)};
    // The third value, which goes into I1 of the second record, does not fit 32 bits; the fourth
    // is the largest that does.
    const std::vector<qint64> ints = {7, -3, 4294967296LL, 2147483647LL};
    const std::vector<double> doubles = {2.5, -0.0, 1e300, -999999999};
    Table c, d;
    ASSERT_TRUE(c.create(dir.filePath("c.dbf"), run));
    ASSERT_TRUE(d.create(dir.filePath("d.dbf"), run));
    std::vector<Value> values;
    for (int r = 0; r < 2; ++r) {
        // Row r takes elements 2 * r and 2 * r + 1, the same pair that the spans passed to
        // integers() and numbers() cover below.
        for (int k = 0; k < 2; ++k)
            values.emplace_back(ints[size_t(2 * r + k)]);
        for (int k = 0; k < 2; ++k)
            values.emplace_back(doubles[size_t(2 * r + k)]);
        // The text field gets an integer, then a double, and the date-time field gets
        // milliseconds, then a plain number. The milliseconds lie before 1970 and stand for
        // 1969-12-30 23:59:59.999.
        values.emplace_back(r ? Value(3.5) : Value(qint64(4)));
        values.push_back(r ? Value(-1.0) : Value::from_msecs(-86400001));
    }
    const bool c_ok = c.append_rows({}, values);
    const bool d_ok = d.append_records(2, [&](qint64 r, RecordWriter& w) {
        // One call fills I1 and I2, the next B1 and B2: a run names its first field and goes on to
        // the neighbours.
        w.integers(0, {ints.data() + 2 * r, 2});
        w.numbers(2, {doubles.data() + 2 * r, 2});
        if (r)
            w.number(4, 3.5);
        else
            w.integer(4, 4);
        if (r)
            w.number(5, -1.0);
        else
            w.msecs(5, -86400001);
    });
    // Checked on its own, because two calls that both succeeded would also satisfy the comparison
    // after it.
    EXPECT_FALSE(d_ok);
    EXPECT_EQ(d_ok, c_ok);
    EXPECT_EQ(d.error().replace("d.dbf", "c.dbf"), c.error());
    ASSERT_TRUE(c.close() && d.close());
    EXPECT_EQ(read_file(dir.filePath("d.dbf")), read_file(dir.filePath("c.dbf")));
}

// Columns read a block at a time give what each record's view gives, for every field type,
// from any record on, past deleted records (before, within and after whole blocks without one,
// hidden or shown), in whole blocks of visible records, until the visitor stops; read straight
// into arrays, the same, date-times also as milliseconds.
TEST(DbfValues, ColumnsReadAsTheRecordsRead) {
    QTemporaryDir dir;
    Table t;
    ASSERT_TRUE(t.create(dir.filePath("columns.dbf"), bulk_fields()));
    std::vector<Value> rows;
    // Six copies of 400 rows give 2400 records.
    for (int copy = 0; copy < 6; ++copy) {
        const std::vector<Value> more = bulk_rows();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    t.append_rows({}, rows);
    for (qint64 r : {3, 1000, 1025, 2000})
        ASSERT_TRUE(t.go(r) && t.delete_record());
    // The marks are written out before the block reads start, as is done again after each recall
    // below.
    ASSERT_TRUE(t.flush());
    // Text first, then numbers, date-time, binary fields and date, out of table order, so results
    // must follow the list and not the record layout.
    const QList<int> fields = {9, 0, 1, 2, 5, 6, 7, 8, 11};
    const double blank = -12345;
    // The states build on each other: record 3 stays recalled when 1000 is recalled too, so the
    // third state has just 1025 and 2000 deleted. The last one shows those as well.
    const struct {
        qint64 recall; // a deleted record recalled before the reads, or 0
        bool shown;    // deleted records shown
        std::vector<qint64> from;
    } states[] = {{0, false, {1, 2, 1030, 2001}},
                  {3, false, {1, 2}},
                  {1000, false, {1, 1026}},
                  {0, true, {1, 1030}}};
    for (const auto& state : states) {
        if (state.recall) {
            // go() reaches a deleted record even while such records are hidden, which makes the
            // recall possible.
            ASSERT_TRUE(t.go(state.recall) && t.recall() && t.flush());
        }
        t.set_deleted_hidden(!state.shown);
        for (qint64 from : state.from) {
            std::vector<std::vector<double>> want(size_t(fields.size()));
            // The reference: records are read one at a time. Null and text become the blank
            // number, dates and date-times their milliseconds, anything else its number.
            t.scan(from, [&](const RecordView& r) {
                for (int k = 0; k < fields.size(); ++k) {
                    const Value v = r.value(fields[k]);
                    const bool time =
                        v.kind() == Value::Kind::Date || v.kind() == Value::Kind::DateTime;
                    want[size_t(k)].push_back(v.is_null() || v.kind() == Value::Kind::Text ? blank
                                              : time ? double(v.msecs())
                                                     : v.number());
                }
                return true;
            });
            std::vector<std::vector<double>> got(size_t(fields.size()));
            std::vector<qint64> blocks;
            ASSERT_TRUE(
                t.scan_columns(from, fields, blank, [&](qint64 n, std::span<const double> v) {
                    EXPECT_EQ(v.size(), size_t(n) * size_t(fields.size()));
                    blocks.push_back(n);
                    // The values lie column after column: field k starts at k * n. With n = 2, row
                    // 0 of field 1 is v[2].
                    for (int k = 0; k < fields.size(); ++k)
                        for (qint64 r = 0; r < n; ++r)
                            got[size_t(k)].push_back(v[size_t(k * n + r)]);
                    return true;
                }));
            const std::string what = "from " + std::to_string(from) + ", recalled " +
                                     std::to_string(state.recall) + (state.shown ? ", shown" : "");
            EXPECT_EQ(got, want) << what;
            const qint64 visible = qint64(want.front().size());
            const qint64 most = Table::kColumnBlockRows;
            // A deleted record must not shorten a block: blocks are full, counted in visible
            // records, and just the last may be smaller.
            std::vector<qint64> whole_blocks(size_t(visible / most), most);
            if (visible % most) whole_blocks.push_back(visible % most);
            EXPECT_EQ(blocks, whole_blocks) << what;

            // The same read straight into arrays, as numbers and as date-times; the hook after
            // each block takes its last row out again.
            const qint64 no_time = -777;
            std::vector<std::vector<double>> numbers(size_t(fields.size()));
            std::vector<std::vector<qint64>> msecs(size_t(fields.size()));
            // Each field is asked for twice, as doubles and as milliseconds, with a null pointer
            // for the form not wanted. The outer vectors keep their size from here on, so the
            // pointers into them stay valid.
            std::vector<Table::ColumnTarget> targets;
            for (int k = 0; k < fields.size(); ++k) {
                targets.push_back({fields[k], &numbers[size_t(k)], nullptr});
                targets.push_back({fields[k], nullptr, &msecs[size_t(k)]});
            }
            std::vector<qint64> read_blocks;
            // Taking a row out after each block means the next one must be added at the arrays'
            // current end, not at a position worked out from the rows read so far. n still counts
            // the whole block.
            ASSERT_TRUE(t.read_columns(from, targets, blank, no_time, [&](qint64 n) {
                read_blocks.push_back(n);
                for (int k = 0; k < fields.size(); ++k) {
                    EXPECT_EQ(numbers[size_t(k)].size(), msecs[size_t(k)].size());
                    numbers[size_t(k)].pop_back();
                    msecs[size_t(k)].pop_back();
                }
            }));
            EXPECT_EQ(read_blocks, whole_blocks) << what;
            std::vector<std::vector<double>> kept = want;
            std::vector<std::vector<qint64>> times(size_t(fields.size()));
            t.scan(from, [&](const RecordView& r) {
                for (int k = 0; k < fields.size(); ++k) {
                    const Value v = r.value(fields[k]);
                    const bool time =
                        v.kind() == Value::Kind::Date || v.kind() == Value::Kind::DateTime;
                    // A field that is no date or date-time gives no_time in each row, as a null
                    // does.
                    times[size_t(k)].push_back(time && !v.is_null() ? v.msecs() : no_time);
                }
                return true;
            });
            for (qint64 end = 0, b = 0; b < qint64(whole_blocks.size()); ++b) {
                end += whole_blocks[size_t(b)];
                // With blocks of 4 and 4, the first removes index 3. The second ends at 8, and its
                // last row, once at index 7, is now at 8 - 1 - 1 = 6.
                const qint64 last = end - 1 - b; // the block's last row, less those taken out
                for (int k = 0; k < fields.size(); ++k) {
                    kept[size_t(k)].erase(kept[size_t(k)].begin() + last);
                    times[size_t(k)].erase(times[size_t(k)].begin() + last);
                }
            }
            EXPECT_EQ(numbers, kept) << what;
            EXPECT_EQ(msecs, times) << what;
        }
    }
    t.set_deleted_hidden(true);
    qint64 seen = 0;
    // A visitor that returns false ends the read, and this still counts as success.
    ASSERT_TRUE(t.scan_columns(1, {0}, 0, [&](qint64 n, std::span<const double>) {
        seen += n;
        return false;
    }));
    EXPECT_EQ(seen, Table::kColumnBlockRows); // one block, then the visitor stopped
}

// The decimal text a value stands for rounded half away from zero, as an exact reference does
// it on the shortest text: each digit of it, by hand.
std::string reference_decimal(double value, int decimals) {
    // The value's shortest fixed text must fit these 64 characters, which holds for the magnitudes
    // the random test draws.
    char text[64];
    // Without a precision, to_chars() gives the shortest text that reads back as the same double:
    // 2.675, not the slightly smaller binary value. Rounding that text is what sets this rule
    // apart from the one for numeric fields.
    const auto r =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed);
    std::string whole(text, r.ptr), fraction;
    if (const auto point = whole.find('.'); point != std::string::npos) {
        fraction = whole.substr(point + 1);
        whole.resize(point);
    }
    // Pads with zeros so that the digit after the last kept one exists; it decides the rounding.
    fraction.resize(std::max(fraction.size(), size_t(decimals) + 1), '0');
    std::string digits = whole + fraction.substr(0, size_t(decimals));
    // For 9.995 with 2 decimals the digits are 999 and the next one is 5. The carry turns them
    // into 000, a 1 goes in front, and 1000 is split into 10 and 00.
    if (fraction[size_t(decimals)] >= '5') {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[size_t(i)] == '9'; --i)
            digits[size_t(i)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(i)];
    }
    std::string out = digits.substr(0, digits.size() - size_t(decimals));
    if (out.empty()) out = "0";
    if (decimals) out += "." + digits.substr(digits.size() - size_t(decimals));
    // The sign returns when a digit other than 0 is left, so -0.004 with 2 decimals gives 0.00.
    if (std::signbit(value) && out.find_first_of("123456789") != std::string::npos)
        out.insert(out.begin(), '-');
    return out;
}

TEST(DecimalText, RoundsTheTextAValueStandsForHalfAwayFromZero) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {2.175, 2, "2.18"},
        {1.015, 2, "1.02"},
        {240.65, 1, "240.7"},
        {-2.175, 2, "-2.18"},
        {0.125, 2, "0.13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.5, 0, "1"},
        {1.005, 2, "1.01"},
        {2.675, 2, "2.68"},
        {9.995, 2, "10.00"},
        {99.995, 2, "100.00"},
        {15.1394, 2, "15.14"},
        {21.45, 1, "21.5"},
        {-0.004, 2, "0.00"},
        {-0.0, 1, "0.0"},
        {0.0004, 2, "0.00"},
        {1e-7, 3, "0.000"},
        {0.0005, 3, "0.001"},
        {600000000.0, 3, "600000000.000"},
        {-999999999, 3, "-999999999.000"},
        {123456789.125, 2, "123456789.13"},
        {1e15, 2, "1000000000000000.00"},
        {7, 0, "7"},
        {2.1e-10, 10, "0.0000000002"},
        {1e20, 1, "100000000000000000000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimal_text(c.value, c.decimals), QByteArray(c.text))
            << c.value << " with " << c.decimals;
    // A value that is not a number gives an empty text.
    EXPECT_EQ(decimal_text(std::nan(""), 2), QByteArray());
    // A 1 and 300 zeros: large values are written out in full, without an exponent.
    EXPECT_EQ(decimal_text(1e300, 0).size(), 301);

    // Away from the cases above too: the short way and the exact one agree everywhere.
    QRandomGenerator random(5);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = random.bounded(0, 7);
        const double magnitude = std::pow(10.0, random.bounded(-6, 13));
        double v = (random.generateDouble() - 0.5) * magnitude;
        // Leaves at most one digit beyond the decimals asked for, so that digit alone decides.
        // With 1 decimal, 3.2 becomes (320 + 5) / 100 = 3.25, a tie that must give 3.3.
        if (i % 3 == 0) // many on a half-way text
            v = (std::round(v * std::pow(10.0, decimals + 1)) + (i % 2 ? 5 : -5)) /
                std::pow(10.0, decimals + 1);
        ASSERT_EQ(decimal_text(v, decimals).toStdString(), reference_decimal(v, decimals))
            << v << " with " << decimals;
    }
}

} // namespace
