// The export table: the column-name rule and its collisions, the values of a logger and of a
// derived dataset, and a table that does not match its channels.
#include "app/publics.h"
#include "export_fixture.h"
#include "output/export_names.h"

#include <QSet>

namespace zelk::test {
namespace {

// Checks how channel labels become column names of at most ten characters, then what makeexport()
// puts in the table built with those names. The table cases open the result through its alias and
// compare fields and values, for a logger dataset and for a derived one. The derived case goes on
// to run three exports and looks at how each writes a missing reading. The last case makes the
// channel registry disagree with the data and expects a refusal before a dialog or file appears.
TEST(ExportColumnNames, TheRuleOnItsCases) {
    // The seed is cut to seven characters first, then % becomes "pc", other signs and blanks
    // become underscores, and a leading digit gets a "C". The number is added last and the whole
    // is cut to ten: "9%ABCDE" with 12 grows to "C9pcABCDE_12" and ends as "C9pcABCDE_".
    const struct {
        const char* seed;
        int n;
        const char* name;
    } cases[] = {
        {"Temp_Pnt", 1, "Temp_Pn_1"},
        {"RH%_Ave", 2, "RHpc_Ave_2"},
        {"2nd Sensor:Pnt", 3, "C2nd_Sen_3"},
        {"Temp_Pnt", 10, "Temp_Pn_10"},
        {"Temp_Pnt", 123, "Temp_Pn_12"}, // cut to 10
        {"9%ABCDE", 12, "C9pcABCDE_"},   // the cut comes after "C" and "pc"
        {"a b:c-d.e/f", 1, "a_b_c_d_1"},
        {"\xB0"
         "C x",
         4, "_C_x_4"},
        {"", 5, "_5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(export_column_name(c.seed, c.n), c.name) << c.seed << " " << c.n;
}

TEST(ExportColumnNames, NamesThatCollideAfterTheCutAreMadeUnique) {
    const std::vector<QByteArray> names =
        export_column_names(std::vector<QByteArray>(120, "ABCDEFGH"));
    EXPECT_EQ(names[9], "ABCDEFG_10");
    EXPECT_EQ(names[99], "ABCDEF_100"); // "ABCDEFG_100" cut would be "ABCDEFG_10" again
    // Seven percent signs grow to fourteen characters, so the cut to ten removes the number
    // entirely and all thirty names would be equal without a further step.
    const std::vector<QByteArray> percent =
        export_column_names(std::vector<QByteArray>(30, "%%%%%%%"));
    EXPECT_EQ(percent[0], "pcpcpcpcpc");
    for (const auto* list : {&names, &percent}) {
        QSet<QByteArray> seen;
        for (const QByteArray& n : *list) {
            EXPECT_LE(n.size(), 10) << n.data();
            EXPECT_TRUE(std::isalpha(uchar(n[0])) || n[0] == '_') << n.data();
            // Compared in upper case because the table stores its field names that way; names
            // differing only in case would collide there.
            EXPECT_FALSE(seen.contains(n.toUpper())) << n.data();
            seen.insert(n.toUpper());
        }
    }
    // Nothing may take the name of the sample or date-time column.
    EXPECT_EQ(export_column_names({"DateTim"}), std::vector<QByteArray>{"DateTim_1"});
}

class ExportTableTest : public ExportTest {};

TEST_F(ExportTableTest, LoggerDatasetKeepsItsNoDataMarker) {
    make_export_dataset();
    const auto table = makeexport();
    ASSERT_TRUE(table) << s().publics().errormessage.data();
    EXPECT_EQ(table->fieldlist, "Sample, Datetime,Air_Te__1,Air_Te__2,RHpc_Pnt_3,Door_Pn_4");
    EXPECT_EQ(table->path, s().dbf("export.dbf"));
    EXPECT_EQ(table->rows, kExportSamples);
    dbf::Table* t = s().tables().table(kExportAlias);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->field_count(), 6);
    // Field names are stored in upper case, twenty wide, with the decimals of the channel: 2 for
    // the temperature, 0 for the door.
    EXPECT_EQ(t->field(2), dbf::numeric_field("AIR_TE__1", 20, 2));
    EXPECT_EQ(t->field(5), dbf::numeric_field("DOOR_PN_4", 20, 0));
    // Fields count from 0 with the sample and date-time first, so field 3 is the minimum, missing
    // in sample 2, and field 2 is 20 + 2 * 1.25 = 22.5.
    ASSERT_TRUE(t->go(2));
    EXPECT_EQ(t->get(3).number(), kNoDataValue);
    EXPECT_DOUBLE_EQ(t->get(2).number(), 22.5);
    close_export_table();
    EXPECT_EQ(s().tables().table(kExportAlias), nullptr);
    EXPECT_TRUE(QFile::exists(s().dbf("export.dbf")));
}

TEST_F(ExportTableTest, DerivedDatasetLeavesNoDataEmptyAndEveryExportSaysSo) {
    make_derived("d1.dds", {{"2nd Sensor:Pnt", 2, "C", 1}, {"Flow%", 0, "L", 1}},
                 fixture_rows(1, 3, 2, [](qint64 s, int k) {
                     // Only the first reading of sample 2 is missing; its second is 2 * 10 = 20,
                     // so each check below sees a gap beside a value.
                     return s == 2 && k == 0 ? kNoDataValue : double(s) * (k ? 10 : -1.5);
                 }));
    const auto table = makeexport();
    ASSERT_TRUE(table) << s().publics().errormessage.data();
    EXPECT_EQ(table->fieldlist, "Sample, Datetime,C2nd_Sen_1,Flowpc_2");
    dbf::Table* t = s().tables().table(kExportAlias);
    ASSERT_TRUE(t->go(2));
    // The table holds a null here, where a logger dataset keeps the marker number.
    EXPECT_TRUE(t->get(2).is_null());
    EXPECT_EQ(t->field_index("dds"), -1);
    close_export_table();

    const ExportOutcome csv = press(ExportKind::Csv, out("d.csv"));
    ASSERT_TRUE(csv.written()) << csv.message.data();
    EXPECT_EQ(read_bytes(out("d.csv")).split('\n')[2].split(',').mid(2),
              QByteArrayList({"", "20\r"}));
    const ExportOutcome fixed = press(ExportKind::FixedWidth, out("d.txt"));
    ASSERT_TRUE(fixed.written()) << fixed.message.data();
    const QByteArray line = read_bytes(out("d.txt")).split('\r')[2];
    // Fixed-width text has no empty field, so the null is written out as the marker number, in the
    // usual 21 characters.
    EXPECT_TRUE(line.endsWith(",-999999999.0000000000,0000000020.0000000000")) << line.data();
    const ExportOutcome book = press(ExportKind::Excel2007);
    ASSERT_TRUE(book.written()) << book.message.data();
    EXPECT_EQ(book.path, s().publics().folder_export +
                             "Zizizez Export to Excel for Derived Dataset d1.dds.xlsx");
    const QJsonObject read = read_exports({"xlsx=" + book.path});
    const QJsonArray rows = read.value("xlsx=" + book.path).toObject().value("rows").toArray();
    // A derived dataset's header block takes ten rows, not the logger's twelve: 10 + 3 samples =
    // 13. Sample 2 is therefore rows[11].
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[1].toArray()[0].toString(), "Derived Data Set");
    // The heading shows the full label, not the shortened column name.
    EXPECT_EQ(rows[7].toArray()[2].toString(), "2nd Sensor:Pnt")
        << QJsonDocument(rows).toJson().toStdString();
    EXPECT_EQ(rows[9].toArray()[3].toString(), "L");
    EXPECT_EQ(rows[11].toArray()[2].toString(), "No Data");
    EXPECT_EQ(rows[11].toArray()[3].toDouble(), 20);
}

TEST_F(ExportTableTest, ATableThatDoesNotMatchItsChannelsIsRefused) {
    make_export_dataset();
    // The registry now says one channel more than the table holds.
    QByteArray modes = s().master().get("modes").text();
    // Padding with zero bytes to 15 makes sure index 4 exists before it is set; the nonzero byte
    // there announces a reading that has no column.
    modes.resize(15, '\0');
    modes[4] = 1;
    s().master().replace("modes", dbf::Value(modes));
    EXPECT_FALSE(makeexport());
    EXPECT_TRUE(s().publics().errormessage.contains("does not match"))
        << s().publics().errormessage.data();
    const ExportOutcome o = press(ExportKind::Csv, out("x.csv"));
    // The refusal counts as Failed, not as a cancel.
    EXPECT_EQ(o.state, ExportOutcome::State::Failed);
    EXPECT_FALSE(QFile::exists(out("x.csv")));
    EXPECT_TRUE(s().requests.empty()); // no dialog was shown for an export that cannot be made
}

} // namespace
} // namespace zelk::test
