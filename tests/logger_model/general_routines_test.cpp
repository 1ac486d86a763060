/*
 * Checks the conversion between sensor counts and temperatures, the hours text, and the routines
 * for the data folder, temporary files and the third report line. The conversions run against a
 * stand-alone evaluate hook that knows two equations and counts its calls, so the tests can see
 * how many trials a search took. The folder tests work under the fixture's root folder and change
 * the process's current folder, which the routines read or set.
 */
#include "../shell/app_fixture.h"
#include "logger_model/general_routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Probe 1 as a sensor whose reading falls as the count rises: 100 - x / 500 degrees, then a
// second text that adds the calibration offset (0 here), so both texts are applied in turn.
class ProbeOneTest : public test::AppTest {
  protected:
    // The record with idnumber 0 comes first and holds a text the hook rejects, so the probe must
    // be found by its idnumber and not by its position.
    ProbeOneTest() {
        tables_->add_record("probes", {{"idnumber", 0.0}, {"firsteq", QByteArray("wrong")}});
        tables_->add_record("probes", {{"idnumber", 1.0},
                                       {"firsteq", QByteArray("100 - x / 500")},
                                       {"secondeq", QByteArray("x + co")}});
        // The hook reads x from the publics at each call, so the result of the first text has to
        // be stored in x before the second one runs.
        app_.hooks.evaluate = [this](const QByteArray& text) {
            ++evaluations;
            Publics& p = publics();
            if (text == "100 - x / 500") return 100 - p.x / 500;
            if (text == "x + co") return p.x + p.co;
            ADD_FAILURE() << "unexpected equation " << text.constData();
            return p.x;
        };
    }
    int evaluations = 0;
};

TEST_F(ProbeOneTest, CountToTemperatureSetsTheContext) {
    // Start values other than 0 and 1 show that the conversion itself resets the scaling.
    publics().so = 5;
    publics().sg = 3;
    // 100 - 25000 / 500 = 50, and the second text adds an offset of 0.
    EXPECT_DOUBLE_EQ(convert_a2d_to_temp(25000), 50.0);
    EXPECT_EQ(publics().x, 50.0);
    EXPECT_EQ(publics().so, 0);
    EXPECT_EQ(publics().sg, 1);
    EXPECT_EQ(publics().a, 15);
    EXPECT_EQ(publics().b, 15);
    EXPECT_EQ(evaluations, 2);
}

TEST_F(ProbeOneTest, TemperatureToCountByBisection) {
    // The temperature at count 32768 is found without a halving.
    const double at_middle = 100 - 32768.0 / 500;
    EXPECT_EQ(convert_temp_to_a2d(at_middle), 32768);
    // Two evaluations are one trial, one for each text, so the first count tried was already
    // accepted.
    EXPECT_EQ(evaluations, 2);

    bool in_range = false;
    const double count = convert_temp_to_a2d(50, &in_range);
    EXPECT_TRUE(in_range);
    // One count is 0.002 degrees, so several counts share a hundredth. The check therefore
    // compares truncated hundredths and does not insist on exactly 25000.
    EXPECT_EQ(std::trunc((100 - count / 500) * 100), 5000);
    EXPECT_TRUE(display_.boxes.empty());
}

TEST_F(ProbeOneTest, UnreachableTemperatureIsReported) {
    // Starts as true so that the call has to clear it.
    bool in_range = true;
    // 500 degrees would need the count (100 - 500) * 500 = -200000, and -500 would need 300000.
    convert_temp_to_a2d(500, &in_range);
    EXPECT_FALSE(in_range);
    EXPECT_EQ(publics().errormessage, "500.00 is outside the range of the Temperature sensor");
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].text, publics().errormessage);

    publics().this_is_a_revo_op = true; // no dialogs while a task runs
    convert_temp_to_a2d(-500, &in_range);
    EXPECT_FALSE(in_range);
    // Still the one box from the first call; the second failure is told through in_range alone.
    EXPECT_EQ(display_.boxes.size(), 1u);
}

// Rounding comes before the split into hours and minutes: 1.9999 hours are 119.994 minutes, so
// 120, which gives 02hr 00min and never 60 minutes. The sign stands once, in front.
TEST(HourMinutes, Texts) {
    const struct {
        double hours;
        const char* text;
    } cases[] = {
        {1.5, "01hr 30min"},    {0.25, "00hr 15min"},   {12, "12hr 00min"},    {0, "00hr 00min"},
        {1.9999, "02hr 00min"}, {123.5, "123hr 30min"}, {-1.5, "-01hr 30min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(min_to_real_hourmin(c.hours), c.text) << c.hours;
}

class FolderRoutinesTest : public test::AppTest {
  protected:
    QString path(const char* name) const { return root_.path() + "/" + name; }
    // The assertion leaves only this helper, so a test goes on even when its file could not be
    // made.
    void touch(const char* name) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(FolderRoutinesTest, TmpFilesOfTheCurrentFolderGo) {
    touch("a.tmp");
    touch("B.TMP");
    touch("keep.tmpx");
    touch("keep.txt");
    // A folder whose name fits the pattern has to survive.
    ASSERT_TRUE(QDir().mkpath(path("dir.tmp")));
    // The routine takes no path and works on the process's current folder, so this must come
    // before the call.
    ASSERT_TRUE(QDir::setCurrent(root_.path()));
    EXPECT_TRUE(check_for_tmp_files());
    EXPECT_FALSE(QFileInfo::exists(path("a.tmp")));
    EXPECT_FALSE(QFileInfo::exists(path("B.TMP")));
    EXPECT_TRUE(QFileInfo::exists(path("keep.tmpx")));
    EXPECT_TRUE(QFileInfo::exists(path("keep.txt")));
    EXPECT_TRUE(QFileInfo(path("dir.tmp")).isDir());
    EXPECT_TRUE(check_for_tmp_files()); // nothing left to do
}

TEST_F(FolderRoutinesTest, MyZelkData) {
    EXPECT_EQ(my_zelk_data_folder(), QDir::cleanPath(root_.path()) + "/My Zelk Data");
    EXPECT_TRUE(create_my_zelk_data(root_.path() + "/given/"));
    EXPECT_TRUE(QFileInfo(path("given/My Zelk Data")).isDir());
    EXPECT_TRUE(create_my_zelk_data(root_.path() + "/given")); // exists already
    // The folder made under given does not count; the default one must exist first.
    EXPECT_FALSE(default_to_my_zelk_data());                   // not created in the data root yet
    EXPECT_TRUE(create_my_zelk_data());
    EXPECT_TRUE(default_to_my_zelk_data());
    EXPECT_EQ(QDir::currentPath(), my_zelk_data_folder());
}

TEST_F(FolderRoutinesTest, ReportLineThreeTakesTheActiveLoggerId) {
    tables_->add_record("options", {{"useid4l3", false}, {"reporttxt3", QByteArray("Mine")}});
    // The inactive record comes first, so the text must be chosen by the active flag.
    tables_->add_record("master", {{"active", false}, {"user", QByteArray("Other")}});
    tables_->add_record("master", {{"active", true}, {"user", QByteArray("Cold Room 2")}});
    set_line3();
    // With the option off the user's own line is left alone.
    EXPECT_EQ(tables_->field("options", "reporttxt3").toByteArray(), "Mine");
    tables_->replace("options", "useid4l3", true);
    set_line3();
    EXPECT_EQ(tables_->field("options", "reporttxt3").toByteArray(), "Cold Room 2");
}

} // namespace
} // namespace zelk
