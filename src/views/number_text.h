// Numbers as fixed-width texts in the way the program has always shown them: a value in a field
// of `width` characters with `decimals` places, giving up decimals before it overflows.
#pragma once

#include <QByteArray>

namespace zelk {

// The value rounded to `decimals` places (0 or more) as every view rounds (dbf::decimal_text:
// the decimal text it stands for, half away from zero) and written without
// blanks. When it needs more than `width` characters, places are dropped one at a time; a
// whole number still too wide is written in full (never as stars). "-0" never appears.
QByteArray fixed_number_text(double value, int width, int decimals);

} // namespace zelk
