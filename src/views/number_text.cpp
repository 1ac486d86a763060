/*
 * Shortens a number to its field by giving up decimals: 123.456 at width 5 with 3 decimals becomes
 * 123.5, and a value that is not finite becomes "0".
 */
#include "views/number_text.h"

#include "platform/dbf/number_text.h"

#include <cmath>

namespace zelk {

namespace {

QByteArray rounded_text(double value, int decimals) {
    return dbf::decimal_text(value, decimals);
}

} // namespace

QByteArray fixed_number_text(double value, int width, int decimals) {
    if (!std::isfinite(value)) return "0";
    for (int d = qMax(0, decimals); d > 0; --d) {
        const QByteArray text = rounded_text(value, d);
        if (text.size() <= width) return text;
    }
    return rounded_text(value, 0);
}

} // namespace zelk
