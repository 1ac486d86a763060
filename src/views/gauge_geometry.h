// Layout maths of the live gauge: its parts by gauge type, the six-step scale and its texts,
// the bar's height for a reading, the dial texts and the needle's end. Pixels are in the
// gauge's own coordinates (its top-left corner is 0,0); a gauge fills a 100 x 190 cell.
#pragma once

#include <QByteArray>
#include <QLine>
#include <QPointF>
#include <QRect>

#include <array>
#include <vector>

namespace zelk {

// Drawing kinds by the probe catalogue's gaugetype: 1 bar, 2 thermometer, 3 switch, 4 wind
// direction, 5 on-time, 6 24-hour clock, 7 flow direction; any other the designed thermometer.
enum class GaugeKind { Bar, Thermometer, Switch, WindDial, OnTime, HourDial, FlowDial };
GaugeKind gauge_kind(int gaugetype);
bool is_lamp(GaugeKind kind);
bool is_dial(GaugeKind kind);

// Which parts a kind shows. The value text sits at the left on the dials, centred elsewhere.
struct GaugeParts {
    bool panel = false; // background panel (the lamp on the switch kinds)
    bool bar = false;   // bar and base piece
    bool bulb = false;
    bool scale = false; // six scale texts and the scale lines
    bool dial = false;  // dial, hub, needle, outer line, reading text, dial texts
    bool value_left = false;
};
GaugeParts gauge_parts(GaugeKind kind);

// The six scale values from top to bottom (top, bottom + 4 steps, ..., bottom), their texts,
// and the numbers those texts show, which the bar follows.
struct GaugeScale {
    std::array<double, 6> values{};
    std::array<QByteArray, 6> texts;
    double shown_top = 0;    // the number scale1 shows
    double shown_bottom = 0; // the number scale6 shows
};
GaugeScale gauge_scale(double top, double bottom);
// A scale value's text, its format chosen by the scale's top value: above 10 whole numbers
// (width 10), above 1 one place, above 0.1 two places, else three (width 5).
QByteArray gauge_scale_text(double value, double top);

// The bar stands on a fixed foot; its upper end runs from kBarEmptyTop (reading at the bottom
// of the scale) to kBarFullTop (reading at the top).
inline constexpr int kBarFoot = 175;
inline constexpr int kBarEmptyTop = 155;
inline constexpr int kBarFullTop = 30;
// The bar's upper end for reading `v`: below the shown bottom (no data included) empty, above
// the shown top full, linear between. An upside-down scale (top below bottom) gives only empty
// or full bars; a scale of no height gives the empty bar.
double bar_top(double v, double shown_bottom, double shown_top);

// Dial texts in the order N, E, S, W, NE, SE, SW, NW; hidden ones are empty.
using DialTexts = std::array<QByteArray, 8>;
DialTexts dial_texts(GaugeKind kind);
// Bearings of the dial text positions, in the same order.
inline constexpr std::array<double, 8> kDialTextBearings = {0, 90, 180, 270, 45, 135, 225, 315};

// The end of a line of `length` from `centre` on `bearing` degrees clockwise from straight up.
QPointF needle_end(QPointF centre, double bearing_degrees, double length);
inline constexpr double kNeedleLength = 30;    // pointer, 3 pixels thick
inline constexpr double kOuterLineLength = 31; // pointout, 5 pixels thick

// Where each part goes.
struct GaugeLayout {
    static constexpr int width = 100;
    static constexpr int height = 190;
    static constexpr QRect caption{0, 0, 100, 13};
    static constexpr QRect value{0, 11, 100, 13};
    static constexpr QRect value_left{3, 11, 97, 13};
    static constexpr QRect panel{4, 24, 92, 164};
    static constexpr QPoint lamp_centre{50, 104};
    static constexpr int lamp_radius = 30;
    static constexpr int bar_left = 58;
    static constexpr int bar_width = 12;
    static constexpr QRect base{54, kBarFoot, 20, 6};
    static constexpr QPoint bulb_centre{64, 179};
    static constexpr int bulb_radius = 9;
    static constexpr QPoint dial_centre{50, 98};
    static constexpr int dial_radius = 36;
    static constexpr int hub_radius = 5;
    static constexpr int dial_text_radius = 45;
    static constexpr QRect reading{0, 156, 100, 16};
};
// The box of scale text k (0 = scale1 at the top), right-aligned against the scale lines.
QRect scale_text_rect(int k);
// The bar for a given upper end (from there down to the foot).
QRect bar_rect(double top);
// The scale lines: the spine, six long marks at the scale values, four short marks between.
std::vector<QLine> scale_lines();

} // namespace zelk
