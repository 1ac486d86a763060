/*
 * Checks the functions that lay out the real-time display and word its texts, calling each
 * directly with literal inputs, so neither a window nor a logger is needed. Two arrays of fitted
 * channels become one list of channel numbers, and the length of such a list then decides gauge
 * places, tab captions and window size. Where a table of cases is used, the input is streamed into
 * the failure message so that a mismatch names its row.
 */
#include "views/realtime_layout.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Channels count from 1, so channel c is byte c - 1 of the 15; numbers must stay within 1 to 15.
QByteArray fitted(std::initializer_list<int> channels) {
    QByteArray bytes(15, '\0');
    for (const int c : channels)
        bytes[c - 1] = 1;
    return bytes;
}

TEST(RealtimeLayout, GaugeChannels) {
    const QByteArray local = fitted({1, 3, 12, 13, 14, 15});
    const QByteArray remote = fitted({2, 15});
    EXPECT_EQ(realtime_gauge_channels(local, remote, false, false), (QList<int>{1, 3, 15}));
    // Channels 12 to 14 appear only with the last flag set, while 15 never needs it.
    EXPECT_EQ(realtime_gauge_channels(local, remote, false, true),
              (QList<int>{1, 3, 12, 13, 14, 15}));
    // Remote position n is listed as channel 15 + n, so 2 gives 17 and 15 gives 30.
    EXPECT_EQ(realtime_gauge_channels(local, remote, true, false), (QList<int>{1, 3, 15, 17, 30}));
    EXPECT_TRUE(realtime_gauge_channels(QByteArray(15, '\0'), {}, true, true).isEmpty());
    EXPECT_TRUE(realtime_gauge_channels({}, {}, true, true).isEmpty()); // short fields
}

TEST(RealtimeLayout, PlacesPagesAndTabs) {
    struct Case {
        int index, page, x, y;
    } cases[] = {
        {0, 0, 4, 0},    {6, 0, 604, 0},  {7, 0, 4, 195},    {13, 0, 604, 195}, {14, 1, 4, 0},
        {20, 1, 604, 0}, {21, 1, 4, 195}, {27, 1, 604, 195}, {28, 1, 4, 390},   {29, 1, 104, 390},
    };
    for (const Case& c : cases) {
        // Rows hold seven gauges, 100 apart across and 195 down, and the second page starts at
        // index 14. Index 29 is the 16th gauge there: third row, second column, hence 104, 390.
        const GaugePlace p = realtime_gauge_place(c.index);
        EXPECT_EQ(p.page, c.page) << c.index;
        EXPECT_EQ(p.at, QPoint(c.x, c.y)) << c.index;
    }
    EXPECT_TRUE(realtime_tab_captions(14).isEmpty());
    EXPECT_EQ(realtime_tab_captions(15), (QStringList{"First 14 Channels", "Next 1 Channels"}));
    EXPECT_EQ(realtime_tab_captions(30), (QStringList{"First 14 Channels", "Next 16 Channels"}));
}

TEST(RealtimeLayout, WindowSize) {
    struct Case {
        int gauges, width, height;
    } cases[] = {
        {0, 328, 270},  {2, 328, 270},  {3, 328, 270},  {4, 428, 270},
        {6, 628, 270},  {7, 728, 270},  {8, 728, 465},  {14, 728, 465},
        {15, 728, 465}, {28, 728, 465}, {29, 728, 660},
    };
    // Width is 28 + 100 per gauge, held between 328 and 728. Height follows the fullest page: 28
    // gauges make two rows on each page, and the 29th starts a third row on the second.
    for (const Case& c : cases)
        EXPECT_EQ(realtime_window_size(c.gauges), QSize(c.width, c.height)) << c.gauges;
}

TEST(RealtimeLayout, AlarmAndStatusTexts) {
    struct Case {
        qint64 logtype;
        int status;
        const char* alarm;
    } cases[] = {
        {60, 0, "No Alarm Conditions, "},
        {60, 0x80 | 0x04 | 0x10, "High Triggered, Condition 3 5 Active "},
        {60, 0x40, "Low Triggered, No Alarm Conditions, "},
        {60, 0xc0, "High Triggered, Low Triggered, No Alarm Conditions, "},
        {60, 0x3f, "Condition 1 2 3 4 5 6 Active "},
        {50, 0xff, ""},
        {20, 0x80, ""},
    };
    // Bits 0 to 5 are conditions 1 to 6, 0x40 is the low output and 0x80 the high one. So 0x94
    // reads as high with conditions 3 and 5, and the output names lose their outer spaces.
    for (const Case& c : cases)
        EXPECT_EQ(realtime_alarm_text(c.logtype, c.status, "High  ", " Low"), c.alarm)
            << c.logtype << " " << c.status;
    EXPECT_EQ(realtime_status_line(60, 1234, "X"), QByteArray("1234 Samples   X"));
    EXPECT_EQ(realtime_status_line(50, 0, ""), QByteArray("No Samples   "));
    // Type 49 yields no line at all, unlike type 50, which yields one even with zero samples.
    EXPECT_FALSE(realtime_status_line(49, 10, ""));
    EXPECT_EQ(realtime_retry_text(2), "Realtime read error. Retry 2...");
}

} // namespace
} // namespace zelk
