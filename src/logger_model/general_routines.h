// Small shared routines: count and temperature through the equations of probe 1, an hours
// text for a gauge, left-over scratch files, report heading line 3, and the "My Zelk Data"
// folder of a production test window.
#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

// Degrees Celsius of a raw count through probe 1's firsteq then secondeq (a blank text is
// skipped), with so 0, sg 1, co 0, cg 1, a 15, b 15 and x the count; the equation context is
// left so. Needs the App's evaluate hook (without it the count comes back unchanged).
double convert_a2d_to_temp(double count);

// The count (it may carry a fraction) at which probe 1 reads `degrees`, by bisection over the
// 16-bit count range: it ends when the reading's hundredths (truncated) equal the wanted ones.
// A temperature the sensor does not reach within 100 halvings gives the last try, leaves
// "<degrees, 2 places> is outside the range of the Temperature sensor" in errormessage, shows
// it in a message box (not while a task runs) and sets *in_range false.
double convert_temp_to_a2d(double degrees, bool* in_range = nullptr);

// Hours with a fraction as "hhhr mmmin": 1.5 gives "01hr 30min". Minutes are rounded; 60 of
// them carry into the hours; 100 hours and more keep all digits; a negative value is written
// as its magnitude after "-".
QByteArray min_to_real_hourmin(double hours);

// Deletes every file of the current folder whose name ends in ".tmp" (in any letter case).
// False, with errormessage set, when one could not be deleted (the others still go).
bool check_for_tmp_files();

// Before a printed report: when options.useid4l3 is set, copies the user field (the logger
// ID) of the master record flagged active into options.reporttxt3. Otherwise the heading the
// user typed into reporttxt3 stays.
void set_line3();

// The folder "My Zelk Data" in `folder`, or without one in the data root (the Linux stand-in
// for the root of the program's drive). Creating an existing folder succeeds.
QString my_zelk_data_folder(const QString& folder = {});
bool create_my_zelk_data(const QString& folder = {});
bool default_to_my_zelk_data(const QString& folder = {});

} // namespace zelk
