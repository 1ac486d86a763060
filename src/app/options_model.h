// The edits of the options window `zelk_option`: every change goes into its table at once (the
// one record of `options`, or `quanity` and `units`) and is written to disk; there is no
// Cancel. The comms-port choices, which open the serial port, are in front/comms_port.h.
//
// Texts are cp1252. A field name is passed as stored.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QVariant>

#include <utility>
#include <vector>

namespace zelk {

// --- Any field of `options` ----------------------------------------------------------------
QVariant option_value(const char* field);
// Stores the value and writes the record. False when options is not open or the field is missing.
bool set_option(const char* field, const QVariant& value);

// --- Formats ---------------------------------------------------------------------------------
// 1 day-month-year, 2 month-day-year: stored in `dateformat` and applied program-wide at once.
void set_dateformat(int code);
// 1 12-hour, 2 24-hour: stored in `timeformat` and applied at once.
void set_timeformat(int code);
// "Current Date Time Format: " and the present date and time in the program's format.
QByteArray current_date_time_line();

struct NameParts {
    QByteArray text; // the name text box
    bool type = false, sn = false, trip = false, date = false, id = false;
};
NameParts stored_name_parts();
// `defaultfilename`: stores the parts (the text trimmed, up to 20 characters) and returns the
// example file name: the text and "_" when not empty, then "WS_", "Sn9903123_", "Trip12_",
// "Date_03_06_99_", "North end of Mt Orvane Bridge_" for the ticked parts, then "1.log".
QByteArray defaultfilename(const NameParts& parts);

// --- Units -----------------------------------------------------------------------------------
// Every quantity's name, in name order.
QByteArrayList quantity_names();
// Moves `quanity` to the quantity of that name; false when there is none.
bool move_quanity(const QByteArray& name);

struct UnitRow {
    qint64 recno = 0; // in `units`
    QByteArray unitname, unit;
    bool selected = false;
};
// The units of a quantity, in table order.
std::vector<UnitRow> units_of(const QByteArray& quantity);
// Makes the unit at `units_recno` the only selected unit of its quantity and stores its name in
// that quantity's `curunits`. False when the record is not a unit of the quantity.
bool select_unit(const QByteArray& quantity, qint64 units_recno);

// --- Limits ----------------------------------------------------------------------------------
struct LimitRow {
    qint64 recno = 0; // in `quanity`
    QByteArray name, curunits;
    bool elimit = false;
    double ulimit = 0, llimit = 0;
};
std::vector<LimitRow> limit_rows();
// `field` is "elimit", "ulimit" or "llimit".
bool set_limit(qint64 quanity_recno, const char* field, const QVariant& value);

// --- Graph -----------------------------------------------------------------------------------
// graphline 1, 2 and 4 are the thin, medium and thick buttons 0, 1, 2; -1 for other values.
int graphline_button(qint64 graphline);
qint64 graphline_value(int button);
// "graphcol1" .. "graphcol16"; colours are red + 256 x green + 65536 x blue.
QByteArray graph_colour_field(int channel);

// --- Comms -----------------------------------------------------------------------------------
// 0 to 1000 seconds. The real-time refresh also sets the public rtrefresh at once.
void set_rtrefresh(int seconds);
void set_updatetime(int seconds);

// --- Program ---------------------------------------------------------------------------------
// What ticking or clearing one of the Program page's boxes stores: the field itself and the
// boxes it clears ("assistant" and "tasklist" exclude each other, so do "autoctrl" and "autort").
std::vector<std::pair<QByteArray, bool>> program_flag_changes(const QByteArray& field, bool on);
// Stores those changes; returns them so the window can show them.
std::vector<std::pair<QByteArray, bool>> set_program_flag(const QByteArray& field, bool on);
// The mode list's entries.
inline const QByteArrayList kProgramModes = {"USER", "TECH", "AUTO"};

} // namespace zelk
