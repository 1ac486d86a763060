/*
 * Sets up channels on a record and checks the column tables that the make functions leave in
 * publics(): widths, names, units, export names and the parameters of each logged column. A
 * channel gives one column for each logging mode switched on, in channel order, and remote
 * channels count only if the record has them. A derived dataset takes its columns from the header
 * text of a .dds file instead.
 */
#include "app/publics.h"
#include "logger_model/channel_maps.h"
#include "model_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zelk {
namespace {

using Names = std::vector<QByteArray>;

class ChannelMapsTest : public test::ModelTest {
  protected:
    // Channel n's probe, mode byte and names; the strings and the numeric fields agree.
    void channel(int n, int probe, int mode, int comp1 = 0) {
        // Channels 1 to 15 and 16 to 30 have separate strings, each indexed from 0, so channel 16
        // is byte 0 of rprobes. The same values go into the numeric fields further down, because
        // one map is built from those.
        QByteArray probes = record_.bytes(n <= 15 ? "probes" : "rprobes");
        QByteArray modes = record_.bytes(n <= 15 ? "modes" : "rmodes");
        probes[(n - 1) % 15] = char(probe);
        modes[(n - 1) % 15] = char(mode);
        record_.set(n <= 15 ? "probes" : "rprobes", probes);
        record_.set(n <= 15 ? "modes" : "rmodes", modes);
        record_.set_channel(n, "probe", probe);
        record_.set_channel(n, "modes", mode);
        // The blanks around the name are there to be trimmed: the column is called Long1:Pnt.
        record_.set_channel(n, "long", " Long" + QByteArray::number(n) + " ");
        record_.set_channel(n, "short", "S" + QByteArray::number(n));
        record_.set_channel(n, "units", "u" + QByteArray::number(n));
        record_.set_channel(n, "dp", n % 10);
        record_.set_channel(n, "comp1", comp1);
        record_.set_channel(n, "sclgain", 1.0);
    }
    Names export_names() {
        Names names;
        for (const VariantRow& row : publics().exportcolumnmap)
            names.push_back(row[0].toByteArray());
        return names;
    }
};

TEST_F(ChannelMapsTest, ColumnOrderAndWidths) {
    set({{"numofch", 5}, {"hasremote", false}});
    channel(1, 1, 0x80 | 0x01 | 0x04); // Point and Maximum, two bytes
    channel(3, 10, 0x02, 1);           // Average, one byte, compensated by channel 1
    channel(16, 118, 0x01);            // no remote channels on this record
    ASSERT_TRUE(makeoutchmap(record_, probes_));
    ASSERT_TRUE(makecolumnmap(record_));
    ASSERT_TRUE(makecolumn_units_map(record_));
    makeexportcolumnnames(record_);
    const Publics& p = publics();
    // Two-byte columns are marked 12 and one-byte ones 8, with a 0 to end the list.
    EXPECT_EQ(p.outchmap, (std::vector<int>{12, 12, 8, 0}));
    EXPECT_EQ(p.columnmap, (Names{"Samples", "Date Time", "Long1:Pnt", "Long1:Max", "Long3:Ave"}));
    EXPECT_EQ(p.column_units_map, (Names{"Samples", "Date Time", "u1", "u1", "u3"}));
    EXPECT_EQ(export_names(), (Names{"Samples", "DateTime", "S1_Pnt", "S1_Max", "S3_Ave"}));
    EXPECT_EQ(p.exportcolumnmap[4][1].toInt(), 3);

    ASSERT_EQ(p.outchprams.size(), 4u);
    const VariantRow& ch3 = p.outchprams[2];
    EXPECT_EQ(ch3[0].toInt(), 3);
    EXPECT_EQ(ch3[1].toInt(), 10);
    EXPECT_EQ(ch3[6].toByteArray(), "x*100/65536/(1.0546-0.00216*a)");
    EXPECT_EQ(ch3[7].toByteArray(), "x*cg-co");
    EXPECT_EQ(ch3[11].toInt(), 1); // channel 1's first column
    EXPECT_FALSE(ch3[12].isValid());
    EXPECT_TRUE(p.outchprams.back()[0].isNull()); // the end row

    // out_ch_map from the numeric mode fields of channels 1 to numofch.
    ASSERT_EQ(p.out_ch_map.size(), 3u);
    // Three columns give three rows: unlike outchprams, this list has no end row.
    const VariantRow& max1 = p.out_ch_map[1];
    EXPECT_EQ(max1[0].toByteArray(), "Ch1 Long1 MAX");
    EXPECT_EQ(max1[1].toByteArray(), "S1_Mx");
    EXPECT_EQ(max1[2].toByteArray(), "u1");
    EXPECT_EQ(max1[4].toByteArray(), "Long1 MAX");
    EXPECT_EQ(max1[6].toByteArray(), "S1:MAX");
    EXPECT_EQ(max1[7].toInt(), 1);
    EXPECT_FALSE(max1[8].toBool());
    EXPECT_EQ(max1[10].toByteArray(), "Maximum:");
}

TEST_F(ChannelMapsTest, CompensationPositions) {
    set({{"numofch", 5}, {"hasremote", true}});
    // Mode 0x03 gives channel 1 columns 1 and 2, which makes channel 2 column 3, channel 4 column
    // 4 and channel 17 column 5. Element 11 of a row holds the one-based first column of the
    // compensating channel, and is set if that channel comes earlier or is the row's own.
    channel(1, 1, 0x03, 4); // compensated by a later channel: no position
    channel(2, 1, 0x01, 1);
    channel(4, 1, 0x01, 4); // compensates itself
    channel(17, 118, 0x01, 2);
    ASSERT_TRUE(makeoutchmap(record_, probes_));
    const auto& rows = publics().outchprams;
    ASSERT_EQ(rows.size(), 6u); // 1 Pnt, 1 Ave, 2, 4, 17, end
    EXPECT_FALSE(rows[0][11].isValid());
    EXPECT_EQ(rows[2][11].toInt(), 1);
    EXPECT_EQ(rows[3][11].toInt(), 4);
    EXPECT_EQ(rows[4][0].toInt(), 17);
    EXPECT_EQ(rows[4][11].toInt(), 3);
}

TEST_F(ChannelMapsTest, NothingLogged) {
    set({{"numofch", 5}});
    ASSERT_TRUE(makeoutchmap(record_, probes_));
    ASSERT_TRUE(makecolumnmap(record_));
    // The end mark is written even when there are no columns.
    EXPECT_EQ(publics().outchmap, (std::vector<int>{0}));
    EXPECT_TRUE(publics().out_ch_map.empty());
    EXPECT_EQ(publics().columnmap, (Names{"Samples", "Date Time"}));
}

TEST_F(ChannelMapsTest, ProbeMissingFromTheCatalogueStillGivesTheMaps) {
    set({{"numofch", 5}});
    channel(1, 250, 0x01);
    // The return value reports the gap, yet the column is kept with an empty equation, so the map
    // still has its full length.
    EXPECT_FALSE(makeoutchmap(record_, probes_));
    EXPECT_EQ(publics().errormessage, "Probe type 250 is not in the probe list");
    EXPECT_EQ(publics().outchmap, (std::vector<int>{8, 0}));
    EXPECT_TRUE(publics().outchprams[0][6].toByteArray().isEmpty());
}

TEST_F(ChannelMapsTest, DerivedDatasetHeader) {
    // Saved in a folder under dbf, stored in another letter case than on disk.
    ASSERT_TRUE(QDir(work_.path()).mkpath("Joins"));
    dbf::Table dds;
    ASSERT_TRUE(dds.create(work_.path() + "/Joins/Joined.dds",
                           {dbf::typed_field("dds", dbf::FieldType::Memo)}));
    ASSERT_TRUE(dds.append_blank());
    // The leading 2 is the channel count; each channel then takes four values, for A the name, 1,
    // the units U and 70.
    ASSERT_TRUE(dds.replace("dds", "2,A,1,U,70,B,2,V,71,"));
    ASSERT_TRUE(dds.close());
    set({{"is_dds", true}, {"filename", "joins/joined"}});
    // A leftover map, to show that a derived dataset does not touch it.
    publics().outchmap = {12, 0};
    ASSERT_TRUE(makeoutchmap(record_, probes_));
    ASSERT_TRUE(makecolumnmap(record_));
    ASSERT_TRUE(makecolumn_units_map(record_));
    EXPECT_EQ(publics().columnmap, (Names{"Samples", "Date Time", "A", "B"}));
    EXPECT_EQ(publics().column_units_map, (Names{"Samples", "Date Time", "U", "V"}));
    const auto& rows = publics().outchprams;
    ASSERT_EQ(rows.size(), 2u); // no end row
    EXPECT_EQ(rows[0][0].toByteArray(), "A");
    EXPECT_EQ(rows[0][1].toInt(), 70);
    EXPECT_EQ(rows[0][8].toInt(), 1);
    EXPECT_EQ(rows[1][0].toByteArray(), "B");
    EXPECT_EQ(publics().outchmap, (std::vector<int>{12, 0})); // left as it was

    set({{"filename", "missing"}});
    // When the header file cannot be found, the four names of the last good call stay in place.
    EXPECT_FALSE(makecolumnmap(record_));
    EXPECT_EQ(publics().columnmap.size(), 4u);
}

TEST(DdsHeader, OnlyTheChannelsTheTextHolds) {
    // The count says 3 but the text ends after one group, and just that group is returned. An
    // empty, non-numeric or negative count gives no channels.
    EXPECT_EQ(parse_dds_header("3,A,1,U,70,").size(), 1u);
    EXPECT_TRUE(parse_dds_header("").empty());
    EXPECT_TRUE(parse_dds_header("x,A,1,U,70,").empty());
    EXPECT_TRUE(parse_dds_header("-2,A,1,U,70,").empty());
}

} // namespace
} // namespace zelk
