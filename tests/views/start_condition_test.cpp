/*
 * Checks how the three stored bytes of a start condition become a sentence naming a channel, a
 * direction and a scaled value. The fixture prepares the probe equations, fit() attaches a probe
 * and its scaling to a channel, and text() stores the bytes and asks for the sentence. The
 * remaining tests cover the list of selectable channels and the values that the calculation leaves
 * in the publics.
 */
#include "app/publics.h"
#include "model_fixture.h"
#include "views/start_condition.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class StartConditionTest : public test::ModelTest {
  protected:
    StartConditionTest() {
        use_probes({{2, "x", ""}, {3, "x", ""}, {4, "x/2", "x+1"}, {5, "x*cg-co", ""}});
        probes_.go(3 + 1); // probe 3: negative coefficient
        // Writes to the record that go() has just selected; probe n sits at record n + 1.
        probes_.replace("negco", true);
    }
    // Fits `probe` on channel n with its names and scaling.
    void fit(int n, int probe, const char* name, const char* units, double sg = 1, double so = 0,
             double cg = 1, double co = 0) {
        // Starts from the stored bytes and changes one, so repeated calls add channels instead of
        // replacing them.
        QByteArray probes = record_.bytes("probes");
        probes[n - 1] = char(probe);
        record_.set("probes", probes);
        record_.set_channel(n, "probe", probe);
        record_.set_channel(n, "long", name);
        record_.set_channel(n, "units", units);
        record_.set_channel(n, "sclgain", sg);
        record_.set_channel(n, "scloff", so);
        record_.set_channel(n, "calgain", cg);
        record_.set_channel(n, "caloff", co);
    }
    // The count is low + 256 x high, so 0x34 and 0x12 give 4660.
    QByteArray text(int byte1, int low, int high) {
        const char bytes[] = {char(byte1), char(low), char(high)};
        record_.set("startcond", QByteArray(bytes, 3));
        return start_condition_display(record_, probes_);
    }
};

TEST_F(StartConditionTest, Texts) {
    fit(1, 2, "Air", "C");
    fit(3, 2, "  Water Temp ", "C", 2, 1);
    fit(4, 3, "Level", "m");
    fit(5, 4, "Halves", "x");
    fit(6, 5, "Calibrated", "V", 1, 0, 2, 10);
    struct Case {
        int byte1, low, high;
        const char* text;
    } cases[] = {
        {0x82, 100, 0, "Water Temp is Below 201.00C"}, // bits 7 and 1: channel 3
        {0x92, 100, 0, "Water Temp is Below 201.00C"}, // bit 4 is not read
        {0xa2, 100, 0, "Water Temp is Above 201.00C"}, // bit 5: above
        {0xa3, 0, 0, "Level is Below 0.00m"},          // bit 5 on a negative coefficient
        {0x83, 0, 0, "Level is Above 0.00m"},
        {0x80, 0x34, 0x12, "Air is Below 4660.00C"},   // count low byte first
        {0xa4, 100, 0, "Halves is Above 51.00x"},      // first then second equation
        {0xa5, 100, 0, "Calibrated is Above 190.00V"}, // calibration gain and offset
        {0xa1, 0, 0, "No Condition is Above 0.00 "},   // channel 2 has no probe
        {0x8f, 0, 1, "No Condition is Below 0.00 "},   // channel 16 is never listed
        {0x02, 100, 0, "No Condition"},                // no condition set
    };
    // The low four bits are the channel less one. For 0xa5 that is 5, so channel 6, whose equation
    // gives 100 x 2 - 10 = 190; 0x82 picks channel 3, with 100 x 2 + 1 = 201.
    for (const Case& c : cases)
        EXPECT_EQ(text(c.byte1, c.low, c.high), c.text) << std::hex << c.byte1;
}

TEST_F(StartConditionTest, ListHoldsFittedChannelsOnly) {
    fit(2, 2, "B", "u");
    fit(9, 2, "I", "u");
    const QList<StartConditionChannel> list = start_condition_channels(record_);
    // Two fitted channels plus the "No Condition" entry, which stays first; the channels follow in
    // ascending order.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].name, "No Condition");
    EXPECT_EQ(list[0].units, " ");
    EXPECT_EQ(list[1].channel, 2);
    EXPECT_EQ(list[2].channel, 9);
}

TEST_F(StartConditionTest, LeavesTheEquationContextAndNoTable) {
    // The four scaling figures all differ, so a swapped pair would show in the checks.
    fit(1, 2, "Air", "C", 3, 4, 5, 6);
    // Called only for what it leaves in the publics; the text is dropped.
    text(0x80, 7, 0);
    EXPECT_EQ(publics().x, 7);
    EXPECT_EQ(publics().a, 15);
    EXPECT_EQ(publics().sg, 3);
    EXPECT_EQ(publics().so, 4);
    EXPECT_EQ(publics().cg, 5);
    EXPECT_EQ(publics().co, 6);
}

} // namespace
} // namespace zelk
