// Numbers as texts: how the program shows and exports a number, and the decimal text of
// numeric (N and F) fields as the table engine writes and reads it.
#pragma once

#include <QByteArray>

namespace zelk::dbf {

// The one rounding of every view, report and export: the decimal text a value stands for (the
// shortest text that reads back as it: 2.175 for the double nearest 2.175, which lies a hair
// below it) rounded half away from zero to `decimals` places (0 to 20), without blanks and
// never "-0". A value that is not finite gives no text.
QByteArray decimal_text(double value, int decimals);
// The same into `out`, which has room for kDecimalRoom characters; the end of the text.
inline constexpr int kDecimalRoom = 400;
char* decimal_chars(char* out, double value, int decimals);
// The shortest text that reads back as the value, in fixed notation (what a table holds).
char* shortest_chars(char* out, double value);

// `value` right-aligned in `length` characters with `decimals` decimals (fewer when it is too
// long for them, as xBase does); false when even its whole part does not fit.
bool format_numeric(double value, int length, int decimals, char* out);
// The same text without the padding, in `buffer` (64 characters) from buffer + *start on: its
// length, or -1 when the number does not fit.
int numeric_text(double value, int length, int decimals, char* buffer, int* start);
// The number of such a text of `length` characters; false for a blank or unreadable one.
bool parse_numeric(const char* text, int length, double* out);

} // namespace zelk::dbf
