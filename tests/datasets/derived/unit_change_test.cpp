// Unit change: the converted columns of one channel rescaled in the data table, the new scale
// and units in the registry record, no-data kept, and C to F to C back where it started.
#include "app/publics.h"
#include "datasets/derived/unit_change_logic.h"
#include "view_fixture.h"
#include "views/view_data.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// A reading equal to this value stands for no data. The tests compare it with exact equality
// because a conversion has to pass it through untouched, not scaled and scaled back.
constexpr double kNd = -999999999.0;

// The tests give a dataset a known scale, read the list of channels, change the units of one entry
// and then look at both places that must agree: the converted columns of the data table and the
// scale and units in the registry record. Raw columns are named Ch and converted ones Si, followed
// by channel number and reading type. The helpers place the registry on the active record before
// each access, since other calls may have moved it.
class UnitChangeTest : public ViewTest {
  protected:
    // Fixes the starting scale of channel c, from which the conversion works back to the raw
    // value. The same call serves remote channels, whose fields lie in the submaster.
    void set_scale(int c, double offset, double gain, const QByteArray& units) {
        s().tables().go_registry(s().active_record());
        RegistryRecord record(s().master(), s().submaster());
        record.set_channel(c, "scloff", dbf::Value(offset));
        record.set_channel(c, "sclgain", dbf::Value(gain));
        record.set_channel(c, "units", dbf::Value(units));
    }
    UnitChangeSource source() {
        std::optional<UnitChangeSource> src = read_unit_change_source();
        // ASSERT can't be used in a function that returns a value, so a failed read is recorded
        // here and an empty source returned; callers check the list before they index it.
        EXPECT_TRUE(src.has_value()) << s().publics().errormessage.data();
        return src.value_or(UnitChangeSource{});
    }
    // change_units takes a place in the list, not a channel number, and the two differ once
    // channels are skipped: with channels 1, 10 and 11, channel 11 is at place 2. Gives -1 if the
    // channel is not listed.
    int index_of(const UnitChangeSource& src, int channel) {
        for (size_t i = 0; i < src.channels.size(); ++i)
            if (src.channels[i].channel == channel) return int(i);
        return -1;
    }
    // The values of a column of `active`, in row order.
    std::vector<double> column(const char* name) {
        // Looks up the table and field on each call, so it follows a change of the active dataset.
        // Without an active table the result is empty.
        dbf::Table* t = s().active();
        return t ? t->column_numbers(t->field_index(name)) : std::vector<double>{};
    }
    double channel_number(int c, const char* suffix) {
        s().tables().go_registry(s().active_record());
        return RegistryRecord(s().master(), s().submaster()).channel_number(c, suffix);
    }
    QByteArray channel_text(int c, const char* suffix) {
        s().tables().go_registry(s().active_record());
        return RegistryRecord(s().master(), s().submaster()).channel_text(c, suffix);
    }
};

TEST_F(UnitChangeTest, CelsiusToFahrenheitAndBackKeepsNoDataAndTouchesOnlyThatChannel) {
    // Channel 1 logs point and average; channels 10 and 11 are temperatures too.
    make_dataset("Site1",
                 {{1, 3, "Air",
                   "\xB0"
                   "C",
                   1, 1},
                  {10, 1, "Ten",
                   "\xB0"
                   "C",
                   1, 1},
                  {11, 1, "Eleven",
                   "\xB0"
                   "C",
                   1, 1}},
                 fixture_rows(1, 3, 4, [](qint64 s, int k) {
                     // Channel 1 takes k 0 and 1 for point and average, channel 10 takes k 2 and
                     // channel 11 k 3. The points of channel 1 are thus 20, no data and 22, and
                     // its averages start at 30.
                     return s == 2 && k == 0 ? kNd : 20.0 + 10 * k + double(s - 1);
                 }));
    for (int c : {1, 10, 11})
        set_scale(c, 0, 1,
                  "\xB0"
                  "C");
    // These copies are taken before the conversion, as the later checks need the state from before
    // it.
    const std::vector<double> raw = column("Ch1Pnt");
    const std::vector<double> ten = column("Si10Pnt");

    UnitChangeSource src = source();
    ASSERT_EQ(src.channels.size(), 3u);
    EXPECT_EQ(probe_quantity(src.channels[0].probe), "Temperature");
    const QByteArrayList units = unit_names("Temperature");
    EXPECT_EQ(units, (QByteArrayList{"Degrees Celsius", "Degrees Fahrenheit", "Kelvin"}));

    ASSERT_TRUE(change_units(src, 0, "Degrees Fahrenheit")) << s().publics().errormessage.data();
    const std::vector<double> f = column("Si1Pnt");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_DOUBLE_EQ(f[0], 68);
    EXPECT_EQ(f[1], kNd);
    // From 22 this gives 71.6, and the average below goes from 30 to 86: both readings of the
    // channel are converted, not just the point.
    EXPECT_DOUBLE_EQ(f[2], 22 * 1.8 + 32);
    EXPECT_DOUBLE_EQ(column("Si1Ave")[0], 30 * 1.8 + 32);
    // The registry must take the new scale along with the columns. If it kept 0 and 1, the next
    // conversion would start from the wrong scale.
    EXPECT_EQ(channel_number(1, "scloff"), 32);
    EXPECT_EQ(channel_number(1, "sclgain"), 1.8);
    EXPECT_EQ(channel_text(1, "units"), "\xB0"
                                        "F");
    // Channel 10 shares the leading digit, not the channel; raw columns stay.
    EXPECT_EQ(column("Si10Pnt"), ten);
    EXPECT_EQ(column("Ch1Pnt"), raw);
    EXPECT_EQ(channel_number(10, "sclgain"), 1);

    // Back again, from the scale the registry now holds.
    src = source();
    ASSERT_TRUE(change_units(src, 0, "Degrees Celsius")) << s().publics().errormessage.data();
    const std::vector<double> back = column("Si1Pnt");
    ASSERT_EQ(back.size(), 3u);
    // The way back inverts the stored scale: (68 - 32) / 1.8 = 20.
    EXPECT_DOUBLE_EQ(back[0], 20);
    EXPECT_EQ(back[1], kNd);
    EXPECT_DOUBLE_EQ(back[2], 22);
    EXPECT_DOUBLE_EQ(column("Si1Ave")[0], 30);
    EXPECT_EQ(channel_text(1, "units"), "\xB0"
                                        "C");

    // A view opened afterwards shows the new units.
    ASSERT_TRUE(change_units(source(), index_of(source(), 11), "Kelvin"));
    auto v = DatasetView::open(1, 1);
    ASSERT_NE(v, nullptr) << s().publics().errormessage.data();
    // Channel 11 is the last channel and has one reading, so the last reading of the view is the
    // converted one.
    EXPECT_EQ(v->props().readings.back().units, "K");
    v->discard();
}

TEST_F(UnitChangeTest, ARemoteChannelIsConvertedAndStoredInSubmaster) {
    make_dataset("Remote",
                 {{1, 1, "Air",
                   "\xB0"
                   "C",
                   1, 1}},
                 fixture_rows(1, 2, 1, [](qint64 s, int) { return double(s); }));
    // Channel 16 on the remote bus: a point reading of a temperature.
    s().tables().go_registry(s().active_record());
    // The first of the 15 mode bytes belongs to channel 16, and 1 asks for its point reading; the
    // other 14 log nothing.
    s().master().replace("hasremote", dbf::Value(true));
    s().master().replace("rmodes", dbf::Value(QByteArray(1, '\x01') + QByteArray(14, '\0')));
    RegistryRecord record(s().master(), s().submaster());
    record.set_channel(16, "probe", dbf::Value(1));
    record.set_channel(16, "long", dbf::Value(QByteArray("Remote Air")));
    // The table is made again only after the registry names channel 16, so that it gets the
    // columns for that channel.
    ASSERT_TRUE(newtable("Remote"));
    setactive();
    dbf::Table* t = s().active();
    ASSERT_NE(t, nullptr);
    // The values follow the column order: sample, time, the raw values of both channels, then the
    // converted ones, 10 for channel 1 and 100 for channel 16.
    ASSERT_TRUE(t->append_rows(
        {}, std::vector<dbf::Value>{1, QDateTime(kFirstSampleTime), 0, 0, 10.0, 100.0}));
    t->flush();
    set_scale(1, 0, 1,
              "\xB0"
              "C");
    set_scale(16, 0, 1,
              "\xB0"
              "C");

    const UnitChangeSource src = source();
    const int remote = index_of(src, 16);
    ASSERT_GE(remote, 0);
    EXPECT_EQ(src.channels[size_t(remote)].long_name, "Remote Air");
    ASSERT_TRUE(change_units(src, remote, "Kelvin")) << s().publics().errormessage.data();
    // 100 + 273.15 = 373.15, while channel 1 keeps its 10.
    EXPECT_DOUBLE_EQ(column("Si16Pnt")[0], 373.15);
    EXPECT_EQ(column("Si1Pnt")[0], 10);
    s().tables().go_registry(s().active_record());
    // Read straight from the submaster rather than through RegistryRecord, to show which table
    // holds the fields of a remote channel.
    EXPECT_DOUBLE_EQ(s().submaster().get("ch16scloff").number(), 273.15);
    EXPECT_EQ(s().submaster().get("ch16units").text(), "K");
    EXPECT_EQ(channel_number(1, "scloff"), 0);
}

TEST_F(UnitChangeTest, RefusalsChangeNothing) {
    make_dataset("Site1",
                 {{1, 1, "Air",
                   "\xB0"
                   "C",
                   1, 1}},
                 fixture_rows(1, 2, 1, [](qint64 s, int) { return double(s); }));
    const std::vector<double> before = column("Si1Pnt");
    // Reads the source anew for each case, so the refusal comes from the unit or the scale and not
    // from an outdated list. Values and units must both be as before.
    const auto refused = [&](const char* unit, const char* why) {
        EXPECT_FALSE(change_units(source(), 0, unit));
        EXPECT_TRUE(s().publics().errormessage.contains(why)) << s().publics().errormessage.data();
        EXPECT_EQ(column("Si1Pnt"), before);
        EXPECT_EQ(channel_text(1, "units"), "\xB0"
                                            "C");
    };
    set_scale(1, 0, 0,
              "\xB0"
              "C"); // a gain of 0 has no inverse
    refused("Degrees Fahrenheit", "scale gain of 0");
    set_scale(1, 0, 1,
              "\xB0"
              "C");
    refused("Furlongs", "not in the units");
    // Another dataset shown since the list was read.
    const UnitChangeSource old = source();
    make_dataset("Other",
                 {{1, 1, "Air",
                   "\xB0"
                   "C",
                   1, 1}},
                 fixture_rows(1, 2, 1, [](qint64 s, int) { return double(s); }));
    set_scale(1, 0, 1,
              "\xB0"
              "C");
    EXPECT_FALSE(change_units(old, 0, "Kelvin"));
    EXPECT_TRUE(s().publics().errormessage.contains("has changed"));
    // The active table is now Other, whose rows hold the same 1 and 2 as Site1, so the earlier
    // copy still serves for comparison.
    EXPECT_EQ(column("Si1Pnt"), before);

    // A derived dataset is refused outright.
    make_derived("join1.dds", {{"T:Pnt", 1, "C", 1}},
                 fixture_rows(1, 2, 1, [](qint64 s, int) { return double(s); }));
    EXPECT_FALSE(read_unit_change_source().has_value());
    EXPECT_EQ(s().publics().errormessage,
              "Change Units function not available for Derived Datasets");
}

// The arguments are value, old offset, old gain, new offset and new gain. The old scale is undone
// first and the new one applied after.
TEST(UnitChangeMaths, TheNoDataValueStaysAndScalesInvert) {
    EXPECT_EQ(convert_value(kNd, 0, 1, 32, 1.8), kNd);
    EXPECT_DOUBLE_EQ(convert_value(20, 0, 1, 32, 1.8), 68);
    EXPECT_DOUBLE_EQ(convert_value(68, 32, 1.8, 0, 1), 20);
    // (5 - 1) / 2 = 2. Offset and gain are both non-trivial here, so undoing them in the wrong
    // order would show.
    EXPECT_DOUBLE_EQ(convert_value(5, 1, 2, 0, 1), 2);
}

} // namespace
} // namespace zelk::test
