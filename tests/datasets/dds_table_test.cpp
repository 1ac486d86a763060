// Derived tables: the header parse, the value columns (the no-data value exact), and the
// registration of a table in the dbf folder, beside it and in other letter case.
#include "app/publics.h"
#include "datasets/dataset_files.h"
#include "datasets/dds_table.h"
#include "datasets/save.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFileInfo>

namespace zelk::test {
namespace {

// Follows derived tables from their header text through the file on disk to their registration as
// the active dataset. The header is comma-separated: a channel count, then name, decimals, units
// and probe code for each channel. read_dds_header parses it, build_dds_header composes it, and
// write_dds_table stores it in the dds memo of the first row. The file tests create their tables
// through DdsTest::write, then open, check or register them and compare the master record and the
// active table.
TEST(DdsHeader, ParsesItemsKindsShortNamesAndColumns) {
    const DdsHeader h =
        read_dds_header("3,Temperature:Pnt,1,C,3,Level:ave,2,,12,Flow total,0,m3,85");
    EXPECT_EQ(h.count, 3);
    ASSERT_EQ(h.channels.size(), 3u);
    EXPECT_EQ(h.channels[0].name, "Temperature:Pnt");
    EXPECT_EQ(h.channels[0].dp, 1);
    EXPECT_EQ(h.channels[0].units, "C");
    EXPECT_EQ(h.channels[0].probe, 3);
    EXPECT_EQ(h.channels[0].kind, "PNT");
    // The name part is cut to nine characters and the kind is put back, so "Temperature" becomes
    // "Temperatu" before ":Pnt". "Level" is short enough to stay whole.
    EXPECT_EQ(h.channels[0].short_name, "Temperatu:Pnt");
    // Columns count from 1 here, so the three channels take 3, 4 and 5. Table::field() counts from
    // 0, and the first value column is field(2) there.
    EXPECT_EQ(h.channels[0].column, 3);
    // An empty units item, and the probe code still read after it.
    EXPECT_EQ(h.channels[1].units, "");
    EXPECT_EQ(h.channels[1].probe, 12);
    EXPECT_EQ(h.channels[1].kind, "AVE");
    EXPECT_EQ(h.channels[1].short_name, "Level:ave");
    // No kind: twelve characters; the last probe code without a closing comma.
    EXPECT_EQ(h.channels[2].kind, "");
    EXPECT_EQ(h.channels[2].short_name, "Flow total");
    EXPECT_EQ(h.channels[2].probe, 85);
    EXPECT_EQ(h.channels[2].column, 5);
}

TEST(DdsHeader, CountsBeyondTheTextAndTextsWithoutCount) {
    // Five channels are promised, but only "A,1,C,3" is a full group; "B,2" lacks units and probe
    // code and is dropped.
    EXPECT_EQ(read_dds_header("5,A,1,C,3,B,2").channels.size(), 1u); // second group cut short
    EXPECT_TRUE(read_dds_header("").channels.empty());
    EXPECT_TRUE(read_dds_header("x,A,1,C,3,").channels.empty());
    EXPECT_TRUE(read_dds_header("-2,A,1,C,3,").channels.empty());
    EXPECT_EQ(read_dds_header(",,,,,,,,,,").channels.size(), 0u);
}

TEST(DdsHeader, BuiltHeadersEndInACommaAndNeverShiftOnACommaInAName) {
    const QByteArray text =
        build_dds_header({{"Temp:Pnt", 1, "C", 3}, {" Level, tank 2 ", 2, "m", 12}});
    // A comma inside a name becomes a semicolon and outer blanks go. Left in, the comma would make
    // " tank 2" read as the decimals and move every later item by one place.
    EXPECT_EQ(text, "2,Temp:Pnt,1,C,3,Level; tank 2,2,m,12,");
    const DdsHeader h = read_dds_header(text);
    ASSERT_EQ(h.channels.size(), 2u);
    EXPECT_EQ(h.channels[1].probe, 12);
}

class DdsTest : public StoreTest {
  protected:
    // Builds n rows 300 seconds apart, with the values stored row by row. Channel 0 holds the
    // no-data value throughout, and the others hold 12345.5 plus a step in the tenth decimal. The
    // default of two channels has to match the two that write() declares.
    static DdsRows rows(int n, int channels = 2) {
        DdsRows r;
        const QDateTime t0(QDate(2024, 2, 1), QTime(8, 0));
        for (int i = 0; i < n; ++i) {
            r.sample.push_back(i + 1);
            r.time.push_back(t0.addSecs(300 * i));
            for (int k = 0; k < channels; ++k)
                r.values.push_back(k == 0 ? -999999999.0 : 0.0000000001 * (i + 1) + 12345.5);
        }
        return r;
    }
    void write(const QString& path, int n = 3) {
        QString why;
        ASSERT_TRUE(write_dds_table(path, {{"Temp:Pnt", 1, "C", 1}, {"Level:Ave", 3, "m", 12}},
                                    rows(n), &why))
            << why.toStdString();
    }
};

TEST_F(DdsTest, TheNoDataValueReadsBackExactlyFromAWidth20Column) {
    write(s().dbf("exact.dds"));
    dbf::Table t;
    ASSERT_TRUE(t.open(s().dbf("exact.dds"), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(t.field(2).type, dbf::FieldType::Numeric);
    EXPECT_EQ(t.field(2).length, 20);
    EXPECT_EQ(t.field(2).decimals, 10);
    EXPECT_EQ(t.field(t.field_count() - 1).type, dbf::FieldType::Memo);
    t.go_top();
    // Sign, nine digits, point and ten decimals would take 21 characters, one more than the column
    // has, and yet the value must come back without any rounding.
    EXPECT_EQ(t.get("D1").number(), -999999999.0);
    // The first row adds 0.0000000001, the smallest step that ten decimals can show. The tolerance
    // of this comparison is far smaller, so losing the last decimal would fail.
    EXPECT_DOUBLE_EQ(t.get("D2").number(), 12345.5000000001);
    EXPECT_EQ(t.get("dds").text(), "2,Temp:Pnt,1,C,1,Level:Ave,3,m,12,");
    // The header is held once, in the first row; the memo of the next row is empty.
    t.skip();
    EXPECT_EQ(t.get("dds").text(), "");
}

TEST_F(DdsTest, TheMemoLiesBesideTheTableWithItsExtensionReplaced) {
    write(s().dbf("site.dds"));
    EXPECT_TRUE(QFileInfo::exists(s().dbf("site.fpt")));
    EXPECT_FALSE(QFileInfo::exists(s().dbf("site.dds.fpt")));

    // A table written under the earlier name still opens, and a rewrite moves its memo.
    QFile::rename(s().dbf("site.fpt"), s().dbf("site.dds.fpt"));
    DdsTableFacts facts;
    QString why;
    ASSERT_TRUE(check_dds_table(s().dbf("site.dds"), &facts, &why)) << why.toStdString();
    EXPECT_EQ(facts.header.count, 2);
    write(s().dbf("site.dds"), 5);
    EXPECT_TRUE(QFileInfo::exists(s().dbf("site.fpt")));
    EXPECT_FALSE(QFileInfo::exists(s().dbf("site.dds.fpt")));
    ASSERT_TRUE(check_dds_table(s().dbf("site.dds"), &facts, &why)) << why.toStdString();
    EXPECT_EQ(facts.rows, 5);

    // Beside a data table of the same stem the memo keeps the table's full name.
    dbf::Table data;
    // logged.fpt is the name a memo of logged.dbf would have, so the derived table may not claim
    // it.
    ASSERT_TRUE(data.create(s().dbf("logged.dbf"), {dbf::numeric_field("Sample", 10)}));
    ASSERT_TRUE(data.close());
    write(s().dbf("logged.dds"));
    EXPECT_TRUE(QFileInfo::exists(s().dbf("logged.dds.fpt")));
    EXPECT_FALSE(QFileInfo::exists(s().dbf("logged.fpt")));
    ASSERT_TRUE(check_dds_table(s().dbf("logged.dds"), &facts, &why)) << why.toStdString();
}

TEST_F(DdsTest, RegisteredInTheDbfFolderWithItsBareNameInLowerCase) {
    write(s().dbf("Join_Site_A.dds"), 4);
    ASSERT_TRUE(register_derived_dataset(s().dbf("Join_Site_A.dds")))
        << s().publics().errormessage.data();
    dbf::Table& m = s().master();
    // The master has to stand on the active record before its fields are read below.
    s().tables().go_registry(s().active_record());
    EXPECT_EQ(m.get("filename").text(), "join_site_a");
    EXPECT_EQ(m.get("descript").text(), "join_site_a.dds");
    EXPECT_TRUE(m.get("is_dds").logical());
    EXPECT_EQ(m.get("totsamples").integer(), 4);
    // The rows lie 300 seconds apart, and the period follows from that.
    EXPECT_EQ(m.get("period").integer(), 300);
    // The start comes from the first row. QDateTime compares instants, so the expected value has
    // to be given as UTC to match whatever the local time zone is.
    EXPECT_EQ(m.get("lastprog").datetime(), QDateTime(QDate(2024, 2, 1), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(m.get("logtype").integer(), 0);
    EXPECT_EQ(m.get("sync").text(), s().submaster().get("sync").text());
    // The lower-case name finds the file spelt in capitals on a case-sensitive disk.
    ASSERT_NE(s().active(), nullptr);
    EXPECT_TRUE(s().active()->path().endsWith("Join_Site_A.dds"));
    EXPECT_EQ(s().active()->count(), 4);
}

TEST_F(DdsTest, AnActiveDerivedDatasetIsNotSavedAsALoggerDataset) {
    write(s().dbf("Joined.dds"), 4);
    ASSERT_TRUE(register_derived_dataset(s().dbf("Joined.dds")));
    // Counted before the refused saves, so that a record added by either of them shows up
    // afterwards.
    const qint64 pairs = s().master().reccount();
    for (const auto& save : {std::function<bool()>([] { return saveas("x"); }),
                             std::function<bool()>([] { return new_zelk7_save(); })}) {
        // Cleared in each round, so the single box found below belongs to this save and not to the
        // one before.
        s().display.boxes.clear();
        EXPECT_FALSE(save());
        ASSERT_EQ(s().display.boxes.size(), 1u);
        EXPECT_EQ(s().display.boxes[0].title, "Save Dataset");
    }
    EXPECT_EQ(s().master().reccount(), pairs);
    EXPECT_TRUE(QDir(s().log()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(s().active()->path().endsWith("Joined.dds"));
}

TEST_F(DdsTest, BesideTheDbfFolderThroughARelativePathInAnyCase) {
    QDir().mkpath(s().data("Exports/Site B"));
    const QString path = s().data("Exports/Site B/Splice.dds");
    write(path);
    ASSERT_TRUE(register_derived_dataset(path)) << s().publics().errormessage.data();
    // The registry holds the path relative to the dbf folder, in lower case and without the
    // extension, so the file must be found again from a name whose letter case differs from the
    // disk.
    EXPECT_EQ(s().active_name(), "../exports/site b/splice");
    ASSERT_NE(s().active(), nullptr);
    // Canonical paths are compared because the opened path may still run through ".." and so
    // differ as text while naming the same file.
    EXPECT_EQ(QFileInfo(s().active()->path()).canonicalFilePath(),
              QFileInfo(path).canonicalFilePath());
    // Found again when it is opened anew.
    s().tables().close("active");
    setactive();
    ASSERT_NE(s().active(), nullptr);
    EXPECT_EQ(s().active()->count(), 3);
}

TEST_F(DdsTest, OneRecordGivesPeriod0AndTwoRegistrationsOfOneFileStayTwo) {
    write(s().dbf("single.dds"), 1);
    ASSERT_TRUE(register_derived_dataset(s().dbf("single.dds")));
    // A single row has no distance to a next one, so the period is 0.
    EXPECT_EQ(s().master().get("period").integer(), 0);
    ASSERT_TRUE(register_derived_dataset(s().dbf("single.dds")));
    // Registering does not look for an earlier record of the same file, so the name appears twice.
    EXPECT_EQ(s().names().count("single"), 2);
}

TEST_F(DdsTest, TablesWithoutTheLayoutOrWithABadHeaderAreRefusedAndNothingChanges) {
    const QByteArrayList before = s().names();
    // A plain data table under the extension.
    {
        dbf::Table t;
        ASSERT_TRUE(t.create(s().dbf("plain.dds"), {dbf::numeric_field("Sample", 10)}));
        t.append_blank();
        t.close();
    }
    // A header that names more channels than the table has.
    write(s().dbf("liar.dds"));
    {
        dbf::Table t;
        ASSERT_TRUE(t.open(s().dbf("liar.dds")));
        t.go(1);
        // Three full groups for a table that write() gave only two value columns, so the text
        // parses but does not fit the table.
        t.replace("dds", dbf::Value(QByteArray("3,A,1,C,1,B,1,C,1,C,1,C,1,")));
        t.close();
    }
    // A table cut short.
    write(s().dbf("cut.dds"), 50);
    QByteArray bytes = read_bytes(s().dbf("cut.dds"));
    // Takes 700 bytes off the end while the file header still states 50 rows.
    write_bytes(s().dbf("cut.dds"), bytes.left(bytes.size() - 700));
    // No rows, so no header.
    write(s().dbf("empty.dds"), 0);
    // missing.dds is never created, so a file that does not exist is covered along with the four
    // damaged or empty ones.
    for (const char* name : {"plain.dds", "liar.dds", "cut.dds", "empty.dds", "missing.dds"}) {
        // Emptied in each round so that a message left by the previous file can't satisfy the
        // check for this one.
        s().publics().errormessage.clear();
        EXPECT_FALSE(register_derived_dataset(s().dbf(name))) << name;
        EXPECT_TRUE(s().publics().errormessage.contains(name)) << s().publics().errormessage.data();
        EXPECT_EQ(s().names(), before) << name;
    }
}

} // namespace
} // namespace zelk::test
