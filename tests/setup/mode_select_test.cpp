// The channel mode editor: what the probe and the logger generation offer, the type-10 tick
// rules, the stop-date recomputation, and the mode byte it writes back.
#include "model_fixture.h"
#include "setup/mode_select.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class ModeSelectTest : public ModelTest {
  protected:
    // Channel n with probe `code` and mode byte `mode`, on a logger of `type`.
    ModeSelect editor(int n, int code, int mode, int type = 60) {
        set({{"logtype", type}});
        record_.set_channel(n, "probe", code);
        record_.set_channel(n, "modes", mode);
        record_.set_channel(n, "long", "Water Temp");
        ModeSelect e(n);
        e.calculatestopdate = [this] { ++estimates_; };
        e.setup(record_, probes_);
        return e;
    }
    qint64 written(const ModeSelect& e) {
        e.updatemode(record_, probes_);
        return record_.channel_integer(e.channelnumber(), "modes");
    }
    static std::array<bool, 5> shown(const ModeSelect& e) {
        std::array<bool, 5> s{};
        for (ModeBox b : kModeBoxes)
            s[size_t(b)] = e.box(b).shown;
        return s;
    }
    int estimates_ = 0;
};

TEST_F(ModeSelectTest, LoadsTheChannelAndWritesItsByteBack) {
    ModeSelect e = editor(3, 1, 0x81); // thermistor: negco, Point as two bytes
    EXPECT_TRUE(e.shown());
    EXPECT_EQ(e.channel_text(), "Channel 3");
    EXPECT_EQ(e.name_text(), "Water Temp");
    EXPECT_TRUE(e.box(ModeBox::Point).ticked);
    EXPECT_FALSE(e.box(ModeBox::Average).ticked);
    EXPECT_TRUE(e.box(ModeBox::HiRes).ticked);
    EXPECT_EQ(shown(e), (std::array<bool, 5>{true, true, true, true, true}));
    e.tick(ModeBox::Max, true);
    e.tick(ModeBox::Point, false);
    EXPECT_EQ(estimates_, 2); // unticking counts too
    EXPECT_EQ(written(e), 0x04 | 0x20 | 0x80);
    // Bit 6 (probe fitted) is the configuration builder's, whatever the record held.
    EXPECT_EQ(written(editor(3, 1, 0x41)), 0x01 | 0x20);
}

TEST_F(ModeSelectTest, NoProbeHidesTheEditorAndWritesZero) {
    ModeSelect e = editor(5, 0, 0x8F);
    EXPECT_FALSE(e.shown());
    EXPECT_EQ(written(e), 0);
}

TEST_F(ModeSelectTest, ProbeRulesOnTheBoxes) {
    // PT100 (4): intref and high resolution only. Bits 4 and 7 even with nothing ticked.
    ModeSelect pt = editor(2, 4, 0x00);
    EXPECT_TRUE(pt.box(ModeBox::HiRes).ticked);
    EXPECT_FALSE(pt.box(ModeBox::HiRes).enabled);
    EXPECT_EQ(written(pt), 0x10 | 0x80);
    // A box the probe does not allow is hidden but keeps its tick: the byte drops it, the
    // estimate still counts it.
    use_probes({{1, "x", ""}});
    probes_.go(2);
    probes_.replace("allowpnt", true);
    probes_.replace("allowmax", true);
    ModeSelect e = editor(1, 1, 0x03);
    EXPECT_EQ(shown(e), (std::array<bool, 5>{true, false, true, false, true}));
    EXPECT_TRUE(e.ticks().average);
    EXPECT_EQ(written(e), 0x01);
    // A code the catalogue lacks: no reading box.
    ModeSelect unknown = editor(1, 99, 0x01);
    EXPECT_EQ(shown(unknown), (std::array<bool, 5>{false, false, false, false, true}));
    EXPECT_EQ(written(unknown), 0);
}

TEST_F(ModeSelectTest, OlderGenerations) {
    // Type 10: Point alone, Average alone, Maximum and Minimum together.
    ModeSelect t10 = editor(1, 1, 0x00, 10);
    EXPECT_EQ(shown(t10), (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_FALSE(t10.box(ModeBox::HiRes).enabled);
    t10.tick(ModeBox::Max, true);
    t10.tick(ModeBox::Min, true);
    EXPECT_TRUE(t10.box(ModeBox::Max).ticked && t10.box(ModeBox::Min).ticked);
    t10.tick(ModeBox::Average, true);
    EXPECT_FALSE(t10.box(ModeBox::Max).ticked || t10.box(ModeBox::Min).ticked);
    t10.tick(ModeBox::Point, true);
    EXPECT_FALSE(t10.box(ModeBox::Average).ticked);
    EXPECT_TRUE(t10.box(ModeBox::Point).ticked);
    t10.tick(ModeBox::Min, true);
    EXPECT_FALSE(t10.box(ModeBox::Point).ticked);
    // Type 11: Point and Average (whatever the probe allows); other older types: Point only.
    use_probes({{1, "x", ""}});
    probes_.go(2);
    probes_.replace("allowpnt", true);
    EXPECT_EQ(shown(editor(1, 1, 0, 11)), (std::array<bool, 5>{true, true, false, false, true}));
    EXPECT_EQ(shown(editor(1, 1, 0, 20)), (std::array<bool, 5>{true, false, false, false, true}));
    EXPECT_FALSE(editor(1, 1, 0, 20).box(ModeBox::HiRes).enabled);
}

TEST_F(ModeSelectTest, RemoteChannelsLiveInSubmaster) {
    ModeSelect e = editor(20, 1, 0x02);
    EXPECT_EQ(submaster_.get("ch20modes").integer(), 0x02);
    EXPECT_TRUE(e.box(ModeBox::Average).ticked);
    e.tick(ModeBox::Min, true);
    EXPECT_EQ(written(e), 0x02 | 0x08 | 0x20);
    EXPECT_EQ(submaster_.get("ch20modes").integer(), 0x2A);
}

} // namespace
} // namespace zelk::test
