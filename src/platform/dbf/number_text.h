// The decimal text of numeric (N and F) fields as the table engine writes and reads it, for
// writers that put the same numbers elsewhere.
#pragma once

namespace zelk::dbf {

// `value` right-aligned in `length` characters with `decimals` decimals (fewer when it is too
// long for them, as xBase does); false when even its whole part does not fit.
bool format_numeric(double value, int length, int decimals, char* out);
// The same text without the padding, in `buffer` (64 characters) from buffer + *start on: its
// length, or -1 when the number does not fit.
int numeric_text(double value, int length, int decimals, char* buffer, int* start);
// The number of such a text of `length` characters; false for a blank or unreadable one.
bool parse_numeric(const char* text, int length, double* out);

} // namespace zelk::dbf
