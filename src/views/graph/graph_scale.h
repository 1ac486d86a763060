// The graph's value axis as pure functions: the auto scale's round bounds, the eleven value
// labels and the eleven sample numbers of the time axis.
#pragma once

#include <QString>

#include <array>

namespace zelk {

struct ScaleBounds {
    double top = 1, bottom = 0;
    friend bool operator==(const ScaleBounds&, const ScaleBounds&) = default;
};

// The auto scale over values from `mn` to `mx`: a round top above the largest value and a round
// bottom at or below the smallest (12.3 .. 27.8 gives 30 .. 10, a constant 5.5 gives 6 .. 5).
ScaleBounds auto_scale(double mx, double mn);

struct ValueLabel {
    QString text;
    bool centred = true; // else left-aligned
    friend bool operator==(const ValueLabel&, const ValueLabel&) = default;
};

// Labels 1 (top, graphmax) to 11 (bottom, graphmin), in one number of decimals: the most any of
// the eleven values needs, counted on the value written with ten decimals. Zero reads "0"; a
// value of size 999999 or more, or above 0 and at most 0.0001, reads in the shortened
// scientific form.
std::array<ValueLabel, 11> value_labels(double graphmax, double graphmin);

// A value in scientific notation ("2.000000E+6"), cut to its first and last three characters
// ("2.0E+6").
QString shortened_scientific(double value);

// The sample numbers of the time labels: S, the whole parts of S + (E - S) k / 10, and E.
std::array<qint64, 11> time_label_samples(qint64 first, qint64 last);

} // namespace zelk
