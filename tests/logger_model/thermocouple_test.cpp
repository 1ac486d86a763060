#include "app/publics.h"
#include "app_fixture.h"
#include "logger_model/thermocouple.h"
#include "platform/dbf/table.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// The build's program folder with the shipped tables: $ZELK7_PROGRAM_DIR, else bin/ beside
// the tests' folder (when the binary is run by hand).
QString shipped_program_folder() {
    const QString dir = qEnvironmentVariable("ZELK7_PROGRAM_DIR");
    return (dir.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin" : dir) + "/";
}

// Over the shipped tables (the target shipped_tables writes them).
class ShippedThermocoupleTest : public test::AppTest {
  protected:
    ShippedThermocoupleTest() { publics().folder_exe = shipped_program_folder(); }
};

TEST_F(ShippedThermocoupleTest, EveryTableLoadsAndAnswersItsChecks) {
    for (int k = 0; k < kThermocoupleKinds; ++k) {
        QByteArray why;
        EXPECT_NE(app_.service<ThermocoupleTables>().table(Thermocouple(k), &why), nullptr)
            << why.constData();
    }
    const struct {
        Thermocouple kind;
        double mv, degrees;
    } cases[] = {
        {Thermocouple::K, -6.404, -250}, // the first row, through the table
        {Thermocouple::K, -6.405, -250}, // below it, through the clamp
        {Thermocouple::K, 52.398, 1300},     {Thermocouple::K, 99, 1300},
        {Thermocouple::K, 4.096, 100},       {Thermocouple::K, -3.554, -100},
        {Thermocouple::J, 5.269, 100},       {Thermocouple::J, -8, -200},
        {Thermocouple::J, 51.875, 900},      {Thermocouple::T, -5.603, -200},
        {Thermocouple::T, 20.869, 400},      {Thermocouple::N, 2.774, 100},
        {Thermocouple::N, 47.6, 1300},       {Thermocouple::R, 0.647, 100},
        {Thermocouple::R, -0.3, -50},        {Thermocouple::R, 21.006, 1760},
        {Thermocouple::KCoarse, 0.0, 0}, // the row of index 4
        {Thermocouple::KCoarse, 4.096, 100},
    };
    for (const auto& c : cases) {
        const ThermocoupleLookup r = thermocouple_degrees(c.kind, c.mv);
        ASSERT_TRUE(r.ok) << r.error.constData();
        EXPECT_NEAR(r.degrees, c.degrees, 1e-9) << thermocouple_name(c.kind) << " " << c.mv;
    }
}

TEST(ThermocoupleLookup, InterpolatesWithinAStep) {
    // A fine table: 0 C at 0 mV, 10 C at 0.4 mV, 20 C at 1.0 mV.
    const ThermocoupleTable fine{{0.0, 0.4, 1.0}, {0, 10, 20}, {}};
    const ThermocoupleRange range{0.0, 0, 1.0, 20};
    EXPECT_DOUBLE_EQ(therm3_degrees(fine, range, 0.2), 5);
    EXPECT_DOUBLE_EQ(therm3_degrees(fine, range, 0.4), 10); // a row's own millivolts
    EXPECT_DOUBLE_EQ(therm3_degrees(fine, range, 0.7), 15);

    // ktherm by index: rows of index 3, 4, 5 are -50, 0, 50 C.
    const ThermocoupleTable coarse{{-2.0, 0.0, 2.0}, {-50, 0, 50}, {3, 4, 5}};
    EXPECT_DOUBLE_EQ(ktherm_degrees(coarse, 1.0), 25);
    EXPECT_DOUBLE_EQ(ktherm_degrees(coarse, -1.5), -37.5);
    // Outside its rows the lookup holds at the end temperatures instead of reading past them.
    EXPECT_DOUBLE_EQ(ktherm_degrees(coarse, -3.0), -50);
    EXPECT_DOUBLE_EQ(ktherm_degrees(coarse, 2.0), 50);
    EXPECT_DOUBLE_EQ(ktherm_degrees(coarse, 9.0), 50);
}

TEST(ThermocoupleLookup, MillivoltsFromTemperature) {
    const ThermocoupleTable t{{-1.0, 0.0, 0.5, 2.0}, {-10, 0, 10, 20}, {}};
    EXPECT_DOUBLE_EQ(*millivolts_at(t, 10), 0.5); // a row's temperature gives its millivolts
    EXPECT_DOUBLE_EQ(*millivolts_at(t, -10), -1.0);
    EXPECT_DOUBLE_EQ(*millivolts_at(t, 20), 2.0);
    EXPECT_DOUBLE_EQ(*millivolts_at(t, 15), 1.25);
    EXPECT_DOUBLE_EQ(*millivolts_at(t, -5), -0.5);
    EXPECT_FALSE(millivolts_at(t, -10.01)); // no pair of rows around it
    EXPECT_FALSE(millivolts_at(t, 20.5));
}

TEST_F(ShippedThermocoupleTest, MissingOrDamagedTableIsReported) {
    QTemporaryDir folder;
    publics().folder_exe = folder.path() + "/";

    // Missing file: every use reports it, and the equation gets the reason.
    ThermocoupleLookup r = thermocouple_degrees(Thermocouple::J, 1.0);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("Thermocouple table j3therm: ")) << r.error.constData();
    EXPECT_FALSE(thermocouple_degrees(Thermocouple::J, 1.0).ok);

    // Rows out of order, and a blank value.
    auto write = [&](const char* name, std::initializer_list<std::pair<double, double>> rows,
                     bool blank_last) {
        dbf::Table t;
        const QString path = folder.path() + "/" + name + ".dbf";
        EXPECT_TRUE(t.create(path,
                             {dbf::numeric_field("mv", 8, 3), dbf::numeric_field("tempc", 6, 0)},
                             dbf::TableForm::FoxPro2));
        for (const auto& [mv, c] : rows) {
            t.append_blank();
            t.replace("mv", mv);
            t.replace("tempc", c);
        }
        if (blank_last) t.replace("mv", dbf::Value());
        EXPECT_TRUE(t.close());
        return path;
    };
    QByteArray why;
    EXPECT_FALSE(read_thermocouple_table(write("t1", {{0, 0}, {2, 10}, {1, 20}}, false),
                                         Thermocouple::T, &why));
    EXPECT_EQ(why, "Thermocouple table t3therm: the rows are not in ascending order");
    EXPECT_FALSE(
        read_thermocouple_table(write("t2", {{0, 0}, {1, 10}}, true), Thermocouple::T, &why));
    EXPECT_EQ(why, "Thermocouple table t3therm: a row has a blank value");
    EXPECT_FALSE(read_thermocouple_table(write("t3", {{0, 0}}, false), Thermocouple::T, &why));
    EXPECT_EQ(why, "Thermocouple table t3therm: fewer than two rows");
    const auto good =
        read_thermocouple_table(write("t4", {{0, 0}, {1, 10}}, false), Thermocouple::T, &why);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->degrees, (std::vector<double>{0, 10}));
}

} // namespace
} // namespace zelk
