// The value every converted reading, dataset column and derived table stores for "no reading".
// It is a number rather than a blank so that DBF tables of other tools keep it; nothing may
// count, average or draw it as a value.
#pragma once

namespace zelk {

inline constexpr double kNoData = -999999999.0;

} // namespace zelk
