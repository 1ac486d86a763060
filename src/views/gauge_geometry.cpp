/*
 * Maps gauge types to drawing kinds and parts, and readings to pixel positions. A scale is built
 * first; its texts are parsed back into the shown ends, and bar_top places the reading between
 * those, so that the bar agrees with the printed numbers. Scale texts and lines are both laid out
 * from the full end of the bar, 25 pixels a step. The functions keep no state.
 */
#include "views/gauge_geometry.h"

#include "views/number_text.h"

#include <cmath>
#include <numbers>

namespace zelk {

GaugeKind gauge_kind(int gaugetype) {
    switch (gaugetype) {
    case 1:
        return GaugeKind::Bar;
    case 3:
        return GaugeKind::Switch;
    case 4:
        return GaugeKind::WindDial;
    case 5:
        return GaugeKind::OnTime;
    case 6:
        return GaugeKind::HourDial;
    case 7:
        return GaugeKind::FlowDial;
    default:
        return GaugeKind::Thermometer;
    }
}

bool is_lamp(GaugeKind kind) {
    return kind == GaugeKind::Switch || kind == GaugeKind::OnTime;
}

bool is_dial(GaugeKind kind) {
    return kind == GaugeKind::WindDial || kind == GaugeKind::HourDial ||
           kind == GaugeKind::FlowDial;
}

GaugeParts gauge_parts(GaugeKind kind) {
    GaugeParts p;
    if (is_dial(kind)) {
        p.dial = true;
        p.value_left = true;
    } else if (is_lamp(kind)) {
        p.panel = true;
    } else {
        p.panel = p.bar = p.scale = true;
        p.bulb = kind == GaugeKind::Thermometer;
    }
    return p;
}

// The format follows the scale's top, not the value itself, so the six texts of a scale have the
// same number of places. A top of exactly 10 gets one place.
QByteArray gauge_scale_text(double value, double top) {
    if (top > 10) return fixed_number_text(value, 10, 0);
    if (top > 1) return fixed_number_text(value, 5, 1);
    if (top > 0.1) return fixed_number_text(value, 5, 2);
    return fixed_number_text(value, 5, 3);
}

GaugeScale gauge_scale(double top, double bottom) {
    GaugeScale s;
    const double step = (top - bottom) / 5;
    s.values = {top,   bottom + 4 * step, bottom + 3 * step, bottom + 2 * step, bottom + step,
                bottom};
    for (size_t k = 0; k < s.values.size(); ++k)
        s.texts[k] = gauge_scale_text(s.values[k], top);
    s.shown_top = s.texts[0].toDouble();
    s.shown_bottom = s.texts[5].toDouble();
    return s;
}

double bar_top(double v, double shown_bottom, double shown_top) {
    if (!(v >= shown_bottom)) return kBarEmptyTop; // NaN too
    if (v > shown_top) return kBarFullTop;
    const double span = shown_top - shown_bottom;
    // Only equal ends get here without a span, and dividing would give 0 / 0.
    if (span <= 0) return kBarEmptyTop;
    // On a scale of 0 to 50 a reading of 20 gives 155 - 125 * 20 / 50 = 105.
    return kBarEmptyTop - (kBarEmptyTop - kBarFullTop) * (v - shown_bottom) / span;
}

DialTexts dial_texts(GaugeKind kind) {
    switch (kind) {
    case GaugeKind::WindDial:
        return {"N", "E", "S", "W", "NE", "SE", "SW", "NW"};
    case GaugeKind::HourDial:
        return {"24", "6", "12", "18", "", "", "", ""};
    case GaugeKind::FlowDial:
        return {"FWD", "", "REV", "", "", "", "", ""};
    default:
        return {};
    }
}

QPointF needle_end(QPointF centre, double bearing_degrees, double length) {
    const double r = bearing_degrees * std::numbers::pi / 180;
    // Screen y grows downwards, so the cosine is subtracted: bearing 90 and length 30 from (50,
    // 98) end at (80, 98).
    return {centre.x() + length * std::sin(r), centre.y() - length * std::cos(r)};
}

QRect scale_text_rect(int k) {
    const int y = kBarFullTop + 25 * k;
    return {GaugeLayout::panel.left() + 1, y - 6, 44, 12};
}

QRect bar_rect(double top) {
    const int y = int(std::lround(top));
    // An empty bar is still 20 pixels high, from 155 down to the foot at 175.
    return {GaugeLayout::bar_left, y, GaugeLayout::bar_width, kBarFoot - y};
}

std::vector<QLine> scale_lines() {
    constexpr int spine = GaugeLayout::bar_left - 3;
    std::vector<QLine> lines{{spine, kBarFullTop, spine, kBarEmptyTop}};
    for (int k = 0; k <= 5; ++k) {
        const int y = kBarFullTop + 25 * k;
        lines.emplace_back(spine - 8, y, spine, y);
        // The bottom mark has no step below it to divide.
        if (k == 5) break;
        for (int m = 1; m <= 4; ++m)
            lines.emplace_back(spine - 4, y + 5 * m, spine, y + 5 * m);
    }
    return lines;
}

} // namespace zelk
