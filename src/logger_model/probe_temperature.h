// Count and temperature through the equations of probe 1 (the logger's own temperature
// sensor): the calibration and alarm editors convert thresholds both ways.
#pragma once

namespace zelk {

// Degrees Celsius of a raw count through probe 1's firsteq then secondeq (a blank text is
// skipped), with so 0, sg 1, co 0, cg 1, a 15, b 15 and x the count; the equation context is
// left so. An equation fault leaves x as it was.
double convert_a2d_to_temp(double count);

// The count (it may carry a fraction) at which probe 1 reads `degrees`, by bisection over the
// 16-bit count range: it ends when the reading's hundredths (truncated) equal the wanted ones.
// A temperature the sensor does not reach within 100 halvings gives the last try, leaves
// "<degrees, 2 places> is outside the range of the Temperature sensor" in errormessage, shows
// it in a message box (not while a task runs) and sets *in_range false.
double convert_temp_to_a2d(double degrees, bool* in_range = nullptr);

} // namespace zelk
