// The table sources' reader and its DBF output.
#include "platform/dbf/table.h"
#include "tbl_source.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelk::tables {
namespace {

// Reads a text table source, writes it as a DBF file and reads that back through dbf::Table, so
// the source reader and the writer are checked together against known values. A second test gives
// malformed sources to parse_table_source and looks for the line number and reason in the error
// text. read_table_source takes a path, built here by fixture(), while parse_table_source takes
// the text itself and a name for it.
QString fixture(const char* name) {
    return qEnvironmentVariable("ZELK7_TEST_DATA") + "/tables/" + name;
}

TEST(TableSource, SampleRoundTripsThroughTheEngine) {
    QString error;
    const auto source = read_table_source(fixture("format_sample.tbl"), &error);
    ASSERT_TRUE(source) << error.toStdString();
    ASSERT_EQ(source->rows.size(), 4);
    QTemporaryDir dir;
    const QString path = dir.filePath("format_sample.dbf");
    ASSERT_TRUE(write_table(*source, path, &error)) << error.toStdString();

    dbf::Table t;
    ASSERT_TRUE(t.open(path, dbf::OpenMode::ReadOnly)) << t.error().toStdString();
    ASSERT_EQ(t.reccount(), 4);
    t.go(1);
    EXPECT_EQ(t.get("name").text(), "Plain");
    EXPECT_EQ(t.get("count").number(), 42);
    EXPECT_DOUBLE_EQ(t.get("amount").number(), -1.5);
    EXPECT_TRUE(t.get("flag").logical());
    EXPECT_EQ(t.get("day").date(), QDate(2009, 3, 14));
    EXPECT_EQ(t.get("stamp").datetime().time(), QTime(8, 5));
    EXPECT_EQ(t.get("small").integer(), -7);
    EXPECT_EQ(t.get("notes").text(), "two\nlines");
    t.go(2);
    EXPECT_EQ(t.get("name").text(), "Bar | and \\");
    // The length is given because the bytes start with a zero, at which a plain C string would
    // end.
    EXPECT_EQ(t.get("bytes").text(), QByteArray("\x00\xFF\x00\x7F", 4));
    EXPECT_EQ(t.get("small").integer(), 2147483647);
    t.go(3);
    EXPECT_EQ(t.get("name").text(), "#hash");
    // An absent number must come back as null and not as 0.
    EXPECT_TRUE(t.get("count").is_null());
    t.go(4);
    EXPECT_EQ(t.get("name").text(), "   spaces"); // trailing blanks are the padding
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows,
    // and C is one.
    EXPECT_EQ(t.get("notes").text(), "\xB0" "C and m\xB3");  // cp1252 on disk
}

TEST(TableSource, BadSourcesNameTheLine) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"table t\nships program\nflavour foxpro\nfield n N 3 0\nrows\n1234\n", ":6: 1234 does not fit"},
        {"table t\nships program\nflavour foxpro\nfield n N 3 0\nrows\n1|2\n", ":6: 2 values for 1 fields"},
        {"table t\nships program\nfield n N 3 0\nrows\n", ":3: flavour must come before"},
        {"table t\nships moon\n", ":2: unknown place"},
        {"table t\nships program\nflavour foxpro\nfield c C 2\nrows\nabc\n", ":6: text longer"},
        {"table t\nships program\nflavour foxpro\nfield c C 2\nrows\n\\q\n", ":6: unknown escape"},
        {"table t\nships program\nflavour foxpro\nfield l L\nrows\nY\n", ":6: a logical is T or F"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parse_table_source(c.text, "t.tbl", &error)) << c.text;
        EXPECT_TRUE(error.contains(c.why)) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(read_table_source(fixture("bad_width.tbl"), &error));
}

} // namespace
} // namespace zelk::tables
