#include "views/graph/graph_scale.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// A whole part, truncated toward zero; a hair of slack so that 0.3 / 0.1 counts as 3, not 2.
double whole(double x) {
    const double nearest = std::round(x);
    if (std::abs(x - nearest) < 1e-9 * std::max(1.0, std::abs(x))) return nearest;
    return std::trunc(x);
}

int decimals_of(double value) {
    QString text = QString::number(value, 'f', 10);
    const int point = int(text.indexOf('.'));
    if (point < 0) return 0;
    int end = int(text.size());
    while (end > point + 1 && text[end - 1] == '0')
        --end;
    return end - point - 1;
}

} // namespace

ScaleBounds auto_scale(double mx, double mn) {
    const double r = mx - mn;
    const double p = r > 0 ? whole(std::log10(r)) : 0;
    const double u = std::pow(10.0, p);
    const double span = (whole(r / u) + 1) * u;
    const double top = (whole(mx / u) + 1) * u;
    // Widen by tenths of the first span until the bottom reaches the smallest value; each
    // bottom is worked out afresh, so no float error piles up over the steps.
    const double step = span / 10;
    const double slack = step * 1e-9;
    double bottom = top - span;
    for (int k = 1; bottom - mn > slack && k <= 1000; ++k)
        bottom = top - (span + k * step);
    return {top, bottom};
}

QString shortened_scientific(double value) {
    const double size = std::abs(value);
    int exponent = size > 0 ? int(std::floor(std::log10(size))) : 0;
    double mantissa = size > 0 ? value / std::pow(10.0, exponent) : 0;
    // 9.9999999 written with six decimals rounds to 10.000000: carry it into the exponent.
    if (std::abs(std::round(mantissa * 1e6) / 1e6) >= 10) {
        mantissa /= 10;
        ++exponent;
    }
    const QString text = QString::number(mantissa, 'f', 6) + 'E' + (exponent < 0 ? '-' : '+') +
                         QString::number(std::abs(exponent));
    return text.left(3) + text.right(3);
}

std::array<ValueLabel, 11> value_labels(double graphmax, double graphmin) {
    std::array<double, 11> v{};
    v[0] = graphmax;
    v[10] = graphmin;
    for (int k = 2; k <= 10; ++k)
        v[size_t(k - 1)] = graphmin + (graphmax - graphmin) * (11 - k) / 10;
    // A label that is 0 but for the rounding of the sum (3.4e-18 on a scale of -0.015 to 0.01)
    // reads "0".
    const double tiny = 1e-9 * std::abs(graphmax - graphmin);
    for (double& x : v)
        if (std::abs(x) <= tiny) x = 0;
    int d = 0;
    for (double x : v)
        d = std::max(d, decimals_of(x));
    std::array<ValueLabel, 11> labels;
    for (size_t k = 0; k < 11; ++k) {
        const double x = v[k];
        const double size = std::abs(x);
        if (x == 0) {
            labels[k] = {"0", true};
        } else if (size > 0.0001 && size < 999999) {
            const QString text = QString::number(x, 'f', d).trimmed();
            labels[k] = {text, text.size() <= 7};
        } else {
            labels[k] = {shortened_scientific(x), true};
        }
    }
    return labels;
}

std::array<qint64, 11> time_label_samples(qint64 first, qint64 last) {
    std::array<qint64, 11> s{};
    s[0] = first;
    s[10] = last;
    for (int k = 2; k <= 10; ++k)
        s[size_t(k - 1)] = first + qint64(std::trunc(double(last - first) * (k - 1) / 10.0));
    return s;
}

} // namespace zelk
