// What the manual scale window hands back: the pair typed when "Apply New Scale" was pressed,
// the pair it opened with otherwise (Cancel, the close box). Nothing is checked: a new high
// that is not above the new low is handed back as typed.
#pragma once

namespace zelk {

struct ScalePair {
    double high = 0, low = 0;
    friend bool operator==(const ScalePair&, const ScalePair&) = default;
};

inline ScalePair manual_scale_result(bool applied, ScalePair opened, ScalePair typed) {
    return applied ? typed : opened;
}

// The fields show and accept up to ten digits before the point and ten after it, with a sign.
inline constexpr int kScaleDecimals = 10;
inline constexpr double kScaleLimit = 9999999999.9999999999;

} // namespace zelk
