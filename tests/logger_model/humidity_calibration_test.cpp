/*
 * Checks the two-point humidity line, the choice of the field a humidity reading comes from, and
 * the record written for a weather sensor. The first test builds its own App because the error
 * text goes to the publics; the others use the model fixture with tables in its work folder.
 */
#include "app/publics.h"
#include "logger_model/humidity_calibration.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class HumidityCalibrationTest : public test::ModelTest {};

TEST(CalcHumidity, TwoPoints) {
    QTemporaryDir root;
    App app(AppPaths::under(root.path()));
    // The line gives 41.4 at 900 and 2.7 at 300: 38.7 / 600 = 0.0645, and 2.7 - 300 * 0.0645 =
    // -16.65.
    const auto c = calchumidity(900, 300);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->gain, 0.0645, 1e-12);
    EXPECT_NEAR(c->offset, -16.65, 1e-9);
    // Equal counts leave no slope to divide by, so there is no result, only a message.
    EXPECT_FALSE(calchumidity(300, 300));
    EXPECT_FALSE(app.publics.errormessage.isEmpty());
}

TEST_F(HumidityCalibrationTest, HumidityReadingByTypeAndField) {
    // ch2pnt is put fifth, after ch3pnt, so that position and name disagree.
    dbf::Table view;
    ASSERT_TRUE(view.create(work_.path() + "/view.dbf",
                            {dbf::numeric_field("sample", 8), dbf::numeric_field("ch1pnt", 8),
                             dbf::numeric_field("ch2ave", 8), dbf::numeric_field("ch3pnt", 8),
                             dbf::numeric_field("ch2pnt", 8)}));
    ASSERT_TRUE(view.append_blank());
    view.replace("ch3pnt", 812);
    view.replace("ch2pnt", 640);
    EXPECT_EQ(humidity_reading(100, view), 812); // fourth field
    EXPECT_FALSE(humidity_reading(54, view));    // fourth field is ch3pnt
    EXPECT_FALSE(humidity_reading(60, view));
}

TEST_F(HumidityCalibrationTest, WeatherSensorRecord) {
    dbf::Table shipped, vnsensor;
    ASSERT_TRUE(shipped.open(app_.paths().program_dir + "vnsensor.dbf", dbf::OpenMode::ReadOnly));
    // Only the structure is taken, so the append goes to an empty copy.
    ASSERT_TRUE(shipped.copy_structure(work_.path() + "/vnsensor.dbf"));
    ASSERT_TRUE(vnsensor.open(work_.path() + "/vnsensor.dbf"));
    set({{"ch3caloff", -1.5}, {"ch3calgain", 1.25}, {"ch5caloff", 2.5}, {"ch5calgain", 0.5}});
    ASSERT_TRUE(append_vnsensor(vnsensor, record_, QDate(2024, 5, 6)));
    EXPECT_EQ(vnsensor.reccount(), 1);
    // Humidity values come from channel 3 and pressure values from channel 5.
    EXPECT_DOUBLE_EQ(vnsensor.get("humoffset").number(), -1.5);
    EXPECT_DOUBLE_EQ(vnsensor.get("presgain").number(), 0.5);
    EXPECT_EQ(vnsensor.get("date").date(), QDate(2024, 5, 6));
}

} // namespace
} // namespace zelk
