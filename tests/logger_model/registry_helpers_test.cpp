/*
 * Exercises the helpers around the logger registry: weeding out double names, shortening table
 * names, converting a battery count, humidity calibration and reading, the equation fault dialog
 * and the weather sensor record. The registry is two tables, master_ and submaster_, whose rows
 * belong together by record number, so the tests that add or drop rows look at both. The
 * conversion takes its inputs from the current record and from the shared publics, which is why
 * fields and publics are filled before the call.
 */
#include "logger_model/registry_helpers.h"
#include "model_fixture.h"
#include "shell/abandon.h"
#include "shell/dialogs.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class RegistryHelpersTest : public test::ModelTest {};

TEST_F(RegistryHelpersTest, RemovedupsKeepsTheLastOfEachName) {
    const char* names[] = {"A", "B", "a", "C", "B"}; // "a" and "A" name one table
    for (int k = 0; k < 5; ++k) {
        // The fixture starts with one pair of rows, so only the second and later names need a new
        // one.
        if (k) append_pair();
        set({{"filename", names[k]}, {"sync", QByteArray::number(k + 1)}});
        // The same number goes into both tables, so a row that lost its partner would show below.
        ASSERT_TRUE(submaster_.replace("sync", QByteArray::number(k + 1)));
    }
    // Of A1, B2, a3, C4, B5 the rows A1 and B2 give way to a3 and B5. The survivors keep their
    // order, so B comes last.
    ASSERT_TRUE(removedups(master_, submaster_));
    ASSERT_EQ(master_.reccount(), 3);
    ASSERT_EQ(submaster_.reccount(), 3);
    const struct {
        const char* name;
        const char* sync;
    } kept[] = {{"a", "3"}, {"C", "4"}, {"B", "5"}};
    for (int k = 0; k < 3; ++k) {
        master_.go(k + 1);
        submaster_.go(k + 1);
        EXPECT_EQ(master_.get("filename").text(), kept[k].name);
        EXPECT_EQ(master_.get("sync").text(), kept[k].sync);
        EXPECT_EQ(submaster_.get("sync").text(), kept[k].sync);
    }
}

// Both slash and backslash end the folder part. A space starts a new capital but a hyphen or
// underscore does not, and the other letters are lowered: SN12 becomes sn12.
TEST(ShortTableName, ProperCaseAfterTheLastSeparator) {
    EXPECT_EQ(shorttablename("c:\\zelk7\\dbf\\connected logger"), "Connected Logger");
    EXPECT_EQ(shorttablename("EMPTY"), "Empty");
    EXPECT_EQ(shorttablename("/data/ZELK7/dbf/kv-rx_SN12"), "Kv-rx_sn12");
    EXPECT_EQ(shorttablename(""), "");
}

TEST_F(RegistryHelpersTest, BatteryConversion) {
    // Probe 45 divides by zero whatever x is, so its first equation faults on each conversion.
    use_probes({{44, "x*cg-co", " "}, {45, "1/(x-x)", "x+1"}});
    set({{"ch5probe", 44},
         {"ch5calgain", 0.001},
         {"ch5caloff", 0.5},
         {"ch5sclgain", 2.0},
         {"ch5scloff", 1.0},
         {"ch5comp1", 2},
         {"t1avgtime", 9}});
    // Channel n is kept at index n - 1, so this is channel 2, the one ch5comp1 names. Its 33 must
    // arrive in the equations as a, and t1avgtime as ap.
    publics().rt_si[1] = 33;
    // (3000 x 0.001 - 0.5) x 2 + 1; the blank second equation is not evaluated.
    EXPECT_DOUBLE_EQ(ConvertBatVolt(3000, 5, record_, probes_), 6);
    EXPECT_EQ(publics().a, 33);
    EXPECT_EQ(publics().ap, 9);
    EXPECT_TRUE(display_.boxes.empty());

    set({{"ch5probe", 45}});
    // The fault leaves x at the count 10, and the second equation and the scaling still run on it.
    EXPECT_DOUBLE_EQ(ConvertBatVolt(10, 5, record_, probes_), 23); // (10 + 1) x 2 + 1
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_TRUE(display_.boxes[0].text.startsWith("Fault in First Equation. Output Channel 5 "));

    // The catalogue's last record counts as missing.
    set({{"ch5probe", 46}});
    // The result is 0 itself, not a scaled 0, which gain 2 and offset 1 would turn into 1.
    EXPECT_EQ(ConvertBatVolt(10, 5, record_, probes_), 0);
    EXPECT_EQ(display_.boxes.back().text, "Error in finding probe type");
    EXPECT_EQ(display_.boxes.back().title, "Error");
}

TEST(CalcHumidity, TwoPoints) {
    QTemporaryDir root;
    App app(AppPaths::under(root.path()));
    const auto c = calchumidity(900, 300);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->gain, 0.0645, 1e-12);
    EXPECT_NEAR(c->offset, -16.65, 1e-9);
    // Equal readings leave no span to divide by, so there is no gain to return and the reason goes
    // to errormessage.
    EXPECT_FALSE(calchumidity(300, 300));
    EXPECT_FALSE(app.publics.errormessage.isEmpty());
}

TEST_F(RegistryHelpersTest, HumidityReadingByTypeAndField) {
    dbf::Table view;
    ASSERT_TRUE(view.create(work_.path() + "/view.dbf",
                            {dbf::numeric_field("sample", 8), dbf::numeric_field("ch1pnt", 8),
                             dbf::numeric_field("ch2ave", 8), dbf::numeric_field("ch3pnt", 8),
                             dbf::numeric_field("ch2pnt", 8)}));
    // ch3pnt is the fourth field and ch2pnt the fifth, so position and name point to different
    // values. Type 54 gives nothing although ch2pnt holds 640: a match by name elsewhere in the
    // row is not enough.
    ASSERT_TRUE(view.append_blank());
    view.replace("ch3pnt", 812);
    view.replace("ch2pnt", 640);
    EXPECT_EQ(humidity_reading(100, view), 812); // fourth field
    EXPECT_FALSE(humidity_reading(54, view));    // fourth field is ch3pnt
    EXPECT_FALSE(humidity_reading(60, view));
}

// Gives the same answer to each question and keeps the last text and title, so a test can choose
// the button and then read what was asked.
class AnsweringDialogs final : public Dialogs {
  public:
    explicit AnsweringDialogs(Answer answer) : answer_(answer) {}
    Answer ask(const QByteArray& text, const QByteArray& title, MessageIcon, Buttons) override {
        asked = text;
        this->title = title;
        return answer_;
    }
    QByteArray asked, title;

  private:
    Answer answer_;
};

TEST_F(RegistryHelpersTest, EquationFaultDialog) {
    set({{"filename", "kept"}});
    // The second pair becomes the current one and stands for a dataset still being filled; the
    // first must survive a cancel.
    append_pair();
    set({{"filename", "being filled"}});

    AnsweringDialogs ok(Answer::Ok);
    app_.set_dialogs(&ok);
    // OK simply returns to the caller, and both pairs stay.
    eqerror(2, 7, "Division by zero", master_, submaster_);
    EXPECT_EQ(ok.asked, "Fault in Second Equation. Output Channel 7 Division by zero\r\r"
                        "OK to continue processing data\r\rCancel to stop processing data");
    EXPECT_EQ(ok.title, "Data Error during Processing");
    EXPECT_EQ(master_.reccount(), 2);

    AnsweringDialogs cancel(Answer::Cancel);
    app_.set_dialogs(&cancel);
    publics().comm_port_in_use = true;
    // Cancel does not return: the exception unwinds the action after the current pair is removed
    // from both tables and the port flag is cleared.
    EXPECT_THROW(eqerror(1, 7, "Division by zero", master_, submaster_), AbandonAction);
    EXPECT_EQ(master_.reccount(), 1);
    EXPECT_EQ(submaster_.reccount(), 1);
    master_.go(1);
    EXPECT_EQ(master_.get("filename").text(), "kept");
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_TRUE(display_.last_status().endsWith("Process Stoped"));
    // The dialogs are locals of this test while app_ belongs to the fixture, so the pointer is
    // withdrawn before they are destroyed.
    app_.set_dialogs(nullptr);
}

TEST_F(RegistryHelpersTest, WeatherSensorRecord) {
    dbf::Table shipped, vnsensor;
    ASSERT_TRUE(shipped.open(app_.paths().program_dir + "vnsensor.dbf", dbf::OpenMode::ReadOnly));
    // The record is appended to an empty copy with the shipped structure, so the shipped table
    // stays unchanged.
    ASSERT_TRUE(shipped.copy_structure(work_.path() + "/vnsensor.dbf"));
    ASSERT_TRUE(vnsensor.open(work_.path() + "/vnsensor.dbf"));
    set({{"ch3caloff", -1.5}, {"ch3calgain", 1.25}, {"ch5caloff", 2.5}, {"ch5calgain", 0.5}});
    // Channel 3's calibration fills the humidity fields and channel 5's the pressure fields; the
    // four numbers differ, so a swapped channel or field would show.
    ASSERT_TRUE(append_vnsensor(vnsensor, record_, QDate(2024, 5, 6)));
    EXPECT_EQ(vnsensor.reccount(), 1);
    EXPECT_DOUBLE_EQ(vnsensor.get("humoffset").number(), -1.5);
    EXPECT_DOUBLE_EQ(vnsensor.get("presgain").number(), 0.5);
    EXPECT_EQ(vnsensor.get("date").date(), QDate(2024, 5, 6));
}

} // namespace
} // namespace zelk
