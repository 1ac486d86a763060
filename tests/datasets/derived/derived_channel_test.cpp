// Add Derived Channel: a logger dataset turned derived with the computed channel last, a
// derived dataset gaining a column, the no-data value kept out of every equation, refusals
// that change nothing, and the result opening in a view.
#include "app/publics.h"
#include "datasets/derived/derived_channel_logic.h"
#include "view_fixture.h"
#include "views/view_data.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {
namespace {

constexpr double kNd = -999999999.0;
const QByteArray kDegC = "\xB0"
                         "C";

class DerivedChannelTest : public ViewTest {
  protected:
    static DerivedRecipe recipe(qint64 id) {
        for (const DerivedRecipe& r : derived_recipes())
            if (r.id == id) return r;
        ADD_FAILURE() << "no recipe " << id;
        return {};
    }
    static DerivedRecipe custom(const QByteArray& equation, int inputs = 2) {
        DerivedRecipe r;
        r.id = 71;
        r.descript = "Test";
        r.equation = equation;
        r.units = "u";
        r.decimals = 2;
        for (int i = 0; i < 3; ++i) {
            r.pram_name[size_t(i)] = i < inputs ? "Input" : " ";
            r.pram_type[size_t(i)] = "Temperature";
        }
        return r;
    }
    // "Site1": channel 1 Air Temp logging point and maximum, channel 2 Humidity point; the
    // point reading of sample 2 has no data.
    void make_site1(qint64 samples = 4, const QByteArray& name = "Site1") {
        make_dataset(name, {{1, 5, "Air Temp", kDegC, 1, 1}, {2, 1, "Humidity", "%RH", 0, 11}},
                     fixture_rows(1, samples, 3, [](qint64 s, int k) {
                         if (k == 0) return s == 2 ? kNd : 20.0 + double(s);
                         return k == 1 ? 25.5 + double(s) : 50.0;
                     }));
    }
    DatasetSource source() {
        std::optional<DatasetSource> src = read_active_dataset();
        EXPECT_TRUE(src.has_value()) << s().publics().errormessage.data();
        return src.value_or(DatasetSource{});
    }
    static QByteArray header_of(dbf::Table& t) {
        t.go(1);
        return t.get("dds").text();
    }
};

TEST_F(DerivedChannelTest, ALoggerDatasetBecomesDerivedWithItsReadingsAndTheNewChannelLast) {
    make_site1();
    const DatasetSource src = source();
    ASSERT_EQ(src.channels.size(), 3u);
    EXPECT_FALSE(src.is_dds);
    EXPECT_EQ(src.channels[0].kind, "PNT");
    EXPECT_EQ(src.channels[1].kind, "MAX");
    EXPECT_EQ(src.channels[1].column, 7); // 2 + n + r

    // Two readings of one channel are two entries; the humidity is not a temperature.
    const std::vector<InputEntry> temps = input_entries(src, "Temperature");
    ASSERT_EQ(temps.size(), 2u);
    EXPECT_EQ(temps[0].text, "Channel 1  Air Temp");
    EXPECT_EQ(temps[1].text, "Channel 2  Air Temp");
    EXPECT_EQ(temps[1].position, 2);
    ASSERT_EQ(input_entries(src, "Humidity").size(), 1u);
    EXPECT_EQ(input_entries(src, "Humidity")[0].text, "Channel 3  Humidity");

    AddChannelRequest request{recipe(71), " Spread ", {2, 1, 0}};
    AddChannelOutcome outcome;
    ASSERT_TRUE(create_derived_channel(src, request, &outcome))
        << s().publics().errormessage.data();
    EXPECT_EQ(outcome.rows, 4);
    EXPECT_EQ(outcome.no_data_rows, 1);

    // One record of the name, derived and active, in the place of the logger dataset's.
    EXPECT_EQ(s().names().count("Site1"), 1);
    s().tables().go_registry(s().active_record());
    dbf::Table& m = s().master();
    EXPECT_EQ(m.get("filename").text(), "Site1");
    EXPECT_EQ(m.get("descript").text(), "site1.dds");
    EXPECT_TRUE(m.get("is_dds").logical());
    EXPECT_EQ(m.get("period").integer(), 600);
    EXPECT_EQ(m.get("totsamples").integer(), 4);
    EXPECT_EQ(m.get("lastprog").datetime(), kFirstSampleTime);
    EXPECT_EQ(m.get("logtype").integer(), 0);
    EXPECT_EQ(m.get("sync").text(), s().submaster().get("sync").text());
    // The logger dataset's table stays behind, unregistered.
    EXPECT_TRUE(QFile::exists(s().dbf("Site1.dbf")));

    dbf::Table* t = s().active();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->path().endsWith("Site1.dds"));
    EXPECT_EQ(header_of(*t), "4,Air Temp:PNT,1," + kDegC + ",1,Air Temp:MAX,1," + kDegC +
                                 ",1,Humidity:PNT,0,%RH,11,Spread,1," + kDegC + ",71,");
    // Every value column from the third, row after row (the memo, last, reads as 0).
    const StoreApp::Rows rows = StoreApp::rows_of(*t);
    ASSERT_EQ(rows.values.size(), 20u);
    EXPECT_EQ(rows.sample, (std::vector<qint64>{1, 2, 3, 4}));
    const std::vector<double> want{21, 26.5, 50, 5.5, 0, kNd, 27.5, 50, kNd, 0,
                                   23, 28.5, 50, 5.5, 0, 24,  29.5, 50, 5.5, 0};
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_DOUBLE_EQ(rows.values[i], want[i]) << i;

    // And it opens in a view like any derived dataset.
    auto v = DatasetView::open(1, 1);
    ASSERT_NE(v, nullptr) << s().publics().errormessage.data();
    EXPECT_TRUE(v->props().is_dds);
    EXPECT_EQ(v->props().logtype, 256);
    ASSERT_EQ(v->props().numberofchannels(), 4);
    EXPECT_EQ(v->props().readings[3].long_name, "Spread");
    EXPECT_EQ(v->props().readings[3].probe, 71);
    EXPECT_EQ(v->props().readings[0].readingtype, "PNT");
    v->discard();
}

TEST_F(DerivedChannelTest, ADerivedDatasetGainsOneColumnPerRunAndKeepsItsEntries) {
    make_derived("Join1.dds", {{"T1:Pnt", 1, "C", 1}, {"T2:Pnt", 2, "C", 3}},
                 fixture_rows(1, 3, 2, [](qint64 s, int k) { return 10.0 * (k + 1) + double(s); }));
    DatasetSource src = source();
    EXPECT_TRUE(src.is_dds);
    EXPECT_EQ(src.filename, "join1");
    ASSERT_TRUE(create_derived_channel(src, {recipe(71), "Diff", {2, 1, 0}}))
        << s().publics().errormessage.data();
    EXPECT_EQ(header_of(*s().active()), "3,T1:Pnt,1,C,1,T2:Pnt,2,C,3,Diff,1," + kDegC + ",71,");

    src = source();
    ASSERT_EQ(src.channels.size(), 3u);
    ASSERT_TRUE(create_derived_channel(src, {recipe(72), "Mean", {1, 2, 2}}))
        << s().publics().errormessage.data();
    dbf::Table* t = s().active();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(header_of(*t),
              "4,T1:Pnt,1,C,1,T2:Pnt,2,C,3,Diff,1," + kDegC + ",71,Mean,1," + kDegC + ",72,");
    EXPECT_EQ(t->field_count(), 7);
    t->go(1);
    EXPECT_DOUBLE_EQ(t->get("D3").number(), 10);
    EXPECT_NEAR(t->get("D4").number(), (11.0 + 21 + 21) / 3, 1e-9); // ten decimals kept
    EXPECT_EQ(s().names().count("join1"), 1);

    auto v = DatasetView::open(1, 3);
    ASSERT_NE(v, nullptr) << s().publics().errormessage.data();
    EXPECT_EQ(v->props().numberofchannels(), 4);
    EXPECT_EQ(v->props().totalsamples, 3);
    v->discard();
}

// The mend: whatever the recipe's text, no-data in an input used gives no-data, and a row
// whose equation faults is stored as no-data and counted.
TEST_F(DerivedChannelTest, NoDataNeverEntersAnEquationAndFaultsStoreNoData) {
    const auto rows_of = [](std::vector<std::array<double, 3>> v) {
        DdsRows r;
        for (size_t i = 0; i < v.size(); ++i) {
            r.sample.push_back(qint64(i) + 1);
            r.time.push_back(kFirstSampleTime.addSecs(qint64(i) * 60));
            r.values.insert(r.values.end(), v[i].begin(), v[i].end());
        }
        return r;
    };
    const double nan = std::nan("");
    const struct {
        const char* equation;
        int inputs;
        std::array<double, 3> row;
        double want;
        bool fault;
    } cases[] = {
        {"a+b", 2, {kNd, 2, 0}, kNd, false},  {"a+b", 2, {1, kNd, 0}, kNd, false},
        {"a+b", 2, {1, nan, 0}, kNd, false},  // a blank value is no reading either
        {"a+b", 2, {1, 2, kNd}, 3, false},    // c is not used
        {"a*2", 1, {4, kNd, kNd}, 8, false},  // one input: only a counts
        {"LOG(a)", 1, {-1, 0, 0}, kNd, true}, // domain fault
        {"a/b", 2, {1, 0, 0}, kNd, true},     // division by zero
        {"a*1E20", 1, {1, 0, 0}, kNd, true},  // too large for a value column
        {"a>b", 2, {2, 1, 0}, 1, false},      // a condition reads as 1 or 0
    };
    for (const auto& c : cases) {
        const DerivedRecipe r = custom(c.equation, c.inputs);
        std::array<int, 3> inputs{1, c.inputs > 1 ? 2 : 0, 0};
        std::vector<double> out;
        AddChannelOutcome o;
        ASSERT_TRUE(compute_derived_column(r, inputs, rows_of({c.row}), 3, &out, &o)) << c.equation;
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], c.want) << c.equation;
        EXPECT_EQ(o.faulted_rows, c.fault ? 1 : 0) << c.equation;
        EXPECT_EQ(o.first_fault.isEmpty(), !c.fault) << c.equation;
    }
    // The shipped recipes all go through the same guard.
    std::vector<double> out;
    ASSERT_TRUE(
        compute_derived_column(recipe(70), {1, 2, 0}, rows_of({{kNd, 50, 0}}), 3, &out, nullptr));
    EXPECT_EQ(out[0], kNd);
}

TEST_F(DerivedChannelTest, RefusalsLeaveTheRegistryAndTheTablesAsTheyWere) {
    make_site1();
    const DatasetSource src = source();
    const QByteArrayList names = s().names();
    const auto refused = [&](const AddChannelRequest& request, const DatasetSource& from,
                             const char* why) {
        s().publics().errormessage.clear();
        EXPECT_FALSE(create_derived_channel(from, request)) << why;
        EXPECT_TRUE(s().publics().errormessage.contains(why)) << s().publics().errormessage.data();
        EXPECT_FALSE(QFile::exists(s().dbf("Site1.dds"))) << why;
    };
    // Dew point wants a humidity input the request does not give.
    refused({recipe(70), "Dew", {1, 0, 0}}, src, "measures Humidity");
    refused({custom("a +* b"), "Bad", {1, 2, 0}}, src, "cannot be used");
    refused({recipe(71), "Far", {1, 9, 0}}, src, "measures Temperature");
    EXPECT_EQ(s().names(), names);
    ASSERT_NE(s().active(), nullptr);
    EXPECT_EQ(s().active()->count(), 4);

    // Another dataset made active meanwhile.
    make_site1(4, "Other");
    refused({recipe(71), "Late", {1, 2, 0}}, src, "has changed");

    // The connected logger's record is never replaced.
    make_dataset("Connected Logger",
                 {{1, 1, "Air Temp", kDegC, 1, 1}, {2, 1, "Air 2", kDegC, 1, 1}},
                 fixture_rows(1, 3, 2, [](qint64 s, int) { return double(s); }));
    const QByteArrayList before = s().names();
    s().publics().errormessage.clear();
    EXPECT_FALSE(create_derived_channel(source(), {recipe(71), "D", {1, 2, 0}}));
    EXPECT_TRUE(s().publics().errormessage.contains("save the dataset first"));
    EXPECT_EQ(s().names(), before);
    EXPECT_FALSE(QFile::exists(s().dbf("Connected Logger.dds")));
}

} // namespace
} // namespace zelk::test
