/*
 * Checks the calculations behind the gauges without making a widget: number texts, scale texts,
 * bar height, needle ends, the parts of each gauge type and the colour schemes. The scale's texts
 * are worked out first, and the bar then follows the rounded ends that those texts show, so the
 * two agree on screen. y grows downwards throughout, so a fuller bar has a smaller top value.
 */
#include "views/gauge_colours.h"
#include "views/gauge_geometry.h"
#include "views/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk {
namespace {

TEST(NumberText, DropsPlacesBeforeOverflowing) {
    EXPECT_EQ(fixed_number_text(12.345, 10, 2), "12.35");
    EXPECT_EQ(fixed_number_text(-0.004, 10, 2), "0.00"); // never "-0.00"
    EXPECT_EQ(fixed_number_text(2.5, 10, 0), "3");       // half away from zero
    EXPECT_EQ(fixed_number_text(-2.5, 10, 0), "-3");
    // With one place this would be "-1000.0", seven characters for a width of five. Dropping the
    // place makes it fit.
    EXPECT_EQ(fixed_number_text(-1000, 5, 1), "-1000");
    EXPECT_EQ(fixed_number_text(123456, 5, 1), "123456"); // written in full, never stars
}

TEST(GaugeScale, TextFormatFollowsTheTopValue) {
    struct Case {
        double top, bottom;
        std::array<const char*, 6> texts;
    } cases[] = {
        {100, 0, {"100", "80", "60", "40", "20", "0"}},
        {5, 0, {"5.0", "4.0", "3.0", "2.0", "1.0", "0.0"}},
        {0.5, 0, {"0.50", "0.40", "0.30", "0.20", "0.10", "0.00"}},
        {0.05, 0, {"0.050", "0.040", "0.030", "0.020", "0.010", "0.000"}},
        {12.34, 0, {"12", "10", "7", "5", "2", "0"}},
        {80, -40, {"80", "56", "32", "8", "-16", "-40"}},
        {10, 0, {"10.0", "8.0", "6.0", "4.0", "2.0", "0.0"}}, // 10 is not above 10
        {0, 0, {"0.000", "0.000", "0.000", "0.000", "0.000", "0.000"}},
    };
    for (const Case& c : cases) {
        const GaugeScale s = gauge_scale(c.top, c.bottom);
        for (size_t k = 0; k < 6; ++k)
            EXPECT_EQ(s.texts[k], c.texts[k]) << c.top << " to " << c.bottom << " text " << k;
    }
}

TEST(GaugeScale, BarFollowsTheScaleAsShown) {
    // 0 to 12.34 shows 12 at the top, so 12.2 is a full bar.
    const GaugeScale s = gauge_scale(12.34, 0);
    // The top is the number the text shows, not the 12.34 that was asked for.
    EXPECT_EQ(s.shown_top, 12);
    EXPECT_EQ(bar_top(12.2, s.shown_bottom, s.shown_top), kBarFullTop);
    // The bar is 125 high, from 155 up to 30, so 6 of 12 ends at 155 - 62.5 = 92.5. Values beyond
    // either end stop at that end, however large they are.
    struct Case {
        double v, expected;
    } cases[] = {
        {0, 155}, {12, 30}, {6, 92.5}, {-0.1, 155}, {1e9, 30}, {-999999999, 155},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(bar_top(c.v, s.shown_bottom, s.shown_top), c.expected) << c.v;
    // A value that is not a number shows as empty and does not pass into the drawing coordinates.
    EXPECT_EQ(bar_top(std::nan(""), 0, 12), kBarEmptyTop);
}

TEST(GaugeScale, UpsideDownAndFlatScalesGiveOnlyEmptyOrFull) {
    // A negative gain: the top text below the bottom one.
    for (const double v : {-50.0, -10.0, 0.0, 5.0, 10.0, 60.0}) {
        // The arguments are the value, the bottom and the top, so here the bottom is 10 and the
        // top -90.
        const double top = bar_top(v, 10, -90);
        EXPECT_TRUE(top == kBarEmptyTop || top == kBarFullTop) << v;
    }
    // 5 is below the bottom of 10 and counts as empty. 10 is not below it and is above the top of
    // -90, so it counts as full.
    EXPECT_EQ(bar_top(5, 10, -90), kBarEmptyTop);
    EXPECT_EQ(bar_top(10, 10, -90), kBarFullTop);
    // No height: the reading on it shows empty, no division by zero.
    EXPECT_EQ(bar_top(0, 0, 0), kBarEmptyTop);
    // Any value above a scale without height is beyond its top, hence full.
    EXPECT_EQ(bar_top(1, 0, 0), kBarFullTop);
}

TEST(GaugeGeometry, PartsAndDialTextsByType) {
    // The dial texts come in the order up, right, down, left, and then the four diagonals; an
    // empty text leaves its place blank.
    struct Case {
        int gaugetype;
        GaugeKind kind;
        bool panel, bar, bulb, scale, dial;
        DialTexts texts;
    } cases[] = {
        {1, GaugeKind::Bar, true, true, false, true, false, {}},
        {2, GaugeKind::Thermometer, true, true, true, true, false, {}},
        {3, GaugeKind::Switch, true, false, false, false, false, {}},
        {4,
         GaugeKind::WindDial,
         false,
         false,
         false,
         false,
         true,
         {"N", "E", "S", "W", "NE", "SE", "SW", "NW"}},
        {5, GaugeKind::OnTime, true, false, false, false, false, {}},
        {6,
         GaugeKind::HourDial,
         false,
         false,
         false,
         false,
         true,
         {"24", "6", "12", "18", "", "", "", ""}},
        {7,
         GaugeKind::FlowDial,
         false,
         false,
         false,
         false,
         true,
         {"FWD", "", "REV", "", "", "", "", ""}},
        {0, GaugeKind::Thermometer, true, true, true, true, false, {}},
        {9, GaugeKind::Thermometer, true, true, true, true, false, {}},
    };
    // Types 0 and 9 are not known types and fall back to the thermometer with all its parts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gaugetype);
        EXPECT_EQ(gauge_kind(c.gaugetype), c.kind);
        const GaugeParts p = gauge_parts(c.kind);
        EXPECT_EQ(p.panel, c.panel);
        EXPECT_EQ(p.bar, c.bar);
        EXPECT_EQ(p.bulb, c.bulb);
        EXPECT_EQ(p.scale, c.scale);
        EXPECT_EQ(p.dial, c.dial);
        // The value stands on the left for the dials and for no other kind, so the dial column
        // serves for both checks.
        EXPECT_EQ(p.value_left, c.dial);
        EXPECT_EQ(dial_texts(c.kind), c.texts);
    }
}

// The end lies at x + 30 sin b and y - 30 cos b. For 195 degrees that is 50 - 7.765 = 42.235 and
// 98 + 28.978 = 126.978, down and a little to the left.
TEST(GaugeGeometry, NeedleBearingIsClockwiseFromUp) {
    const QPointF c(50, 98);
    struct Case {
        double bearing, x, y;
    } cases[] = {{0, 50, 68}, {90, 80, 98}, {180, 50, 128}, {270, 20, 98}, {195, 42.235, 126.978}};
    for (const Case& k : cases) {
        const QPointF end = needle_end(c, k.bearing, kNeedleLength);
        EXPECT_NEAR(end.x(), k.x, 0.01) << k.bearing;
        EXPECT_NEAR(end.y(), k.y, 0.01) << k.bearing;
    }
}

TEST(GaugeGeometry, PartsStayInsideTheCell) {
    const QRect cell(0, 0, GaugeLayout::width, GaugeLayout::height);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(cell.contains(scale_text_rect(k))) << k;
    EXPECT_TRUE(cell.contains(bar_rect(kBarFullTop)));
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so one
    // is added to reach the foot.
    EXPECT_EQ(bar_rect(kBarEmptyTop).bottom() + 1, kBarFoot);
    EXPECT_TRUE(cell.contains(GaugeLayout::panel));
    EXPECT_LE(GaugeLayout::bulb_centre.y() + GaugeLayout::bulb_radius, GaugeLayout::height);
    for (const double b : kDialTextBearings) {
        // Only the middle point of each dial text is checked here, at the radius where the texts
        // stand.
        const QPointF p = needle_end(GaugeLayout::dial_centre, b, GaugeLayout::dial_text_radius);
        EXPECT_TRUE(cell.contains(p.toPoint())) << b;
    }
    // Scale marks do not run into the bar.
    for (const QLine& l : scale_lines())
        EXPECT_LT(qMax(l.x1(), l.x2()), GaugeLayout::bar_left);
}

TEST(GaugeColours, ThirtyTwoSchemes) {
    const Rgb red{255, 0, 0}, yellow{255, 255, 0}, magenta{255, 0, 255}, orange{255, 127, 0},
        blue{0, 0, 255}, green{0, 255, 0}, cyan{0, 255, 255}, white{255, 255, 255}, black{0, 0, 0};
    struct Case {
        int code;
        Rgb bar, background;
    } cases[] = {
        {1, red, blue},       {2, red, green},    {3, red, cyan},      {4, red, white},
        {5, red, black},      {6, yellow, blue},  {10, yellow, black}, {11, magenta, blue},
        {15, magenta, black}, {16, orange, blue}, {20, orange, black}, {21, blue, green},
        {22, blue, cyan},     {23, blue, white},  {24, blue, black},   {25, green, blue},
        {26, green, cyan},    {28, green, black}, {29, cyan, blue},    {30, cyan, green},
        {31, cyan, white},    {32, cyan, black},
    };
    // The table gives a selection of the codes; the loop further down goes through all 32.
    for (const Case& c : cases) {
        EXPECT_EQ(gauge_colours(c.code).bar, c.bar) << c.code;
        EXPECT_EQ(gauge_colours(c.code).background, c.background) << c.code;
    }
    // Codes outside 1 to 32 give back the colours passed in, so a gauge with an unknown code keeps
    // those it was designed with.
    const GaugeColours designed{{1, 2, 3}, {4, 5, 6}};
    for (const int other : {0, 33, -1, 99})
        EXPECT_EQ(gauge_colours(other, designed), designed) << other;
    // Every scheme keeps its bar visible against its background.
    for (int code = 1; code <= 32; ++code)
        EXPECT_NE(gauge_colours(code).bar, gauge_colours(code).background) << code;
    // Red is the lowest byte and green the next: 255 + 32512 = 32767.
    EXPECT_EQ(rgb_number({255, 127, 0}), 255 + 256 * 127);
    // The text is white on the dark backgrounds and black on a light one. Pure blue counts as dark
    // although one of its parts is at full strength.
    EXPECT_EQ(readable_text_colour(black), white);
    EXPECT_EQ(readable_text_colour(blue), white);
    EXPECT_EQ(readable_text_colour(cyan), black);
}

} // namespace
} // namespace zelk
