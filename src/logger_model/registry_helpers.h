// Small helpers around the registry: duplicate removal, the short name of a dataset file, the
// battery conversion, the decimal places of a record, the equation-fault dialog's text and its
// Cancel path, and the technicians' humidity and weather-sensor records.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>
#include <QDate>

#include <optional>

namespace zelk {

// Keeps, for each filename of the registry (letter case aside), only the record that comes last
// in record order, deleting the others together with their submaster partners (same record
// number), then packs both tables. False, with errormessage, when a table could not be packed.
bool removedups(dbf::Table& master, dbf::Table& submaster);

// The part of `path` after its last "\" or "/", in proper case ("connected logger" gives
// "Connected Logger", "EMPTY" gives "Empty").
QByteArray shorttablename(const QByteArray& path);

// The battery voltage for the reading `a2d` through the probe and calibration of channel
// `channel` (1-15) of the record: x = a2d, a and b the live values (rt_si) of its compensation
// channels, co, cg, so, sg its calibration and scale, ap the record's t1avgtime; then the
// probe's equations; the result is x x sg + so. A probe code outside the catalogue (its record
// code + 1 must lie before the catalogue's last record) shows "Error in finding probe type" and
// gives 0; an equation fault shows its box and keeps the value from before that equation. No
// boxes while a task runs: the fault is left in errormessage.
double ConvertBatVolt(double a2d, int channel, RegistryRecord& record, dbf::Table& probes);

// The decimal places of every channel of the record (channels 1 to numofch, and 16-30 when
// hasremote is set) from the probe codes of probes / rprobes and each channel's scale gain.
void CalculateDecimalPlaces(RegistryRecord& record, dbf::Table& probes);

// The text of the equation-fault box of the sample decode (title "Data Error during
// Processing", buttons OK and Cancel); `equation` is 1 or 2, `column` the reading column.
QByteArray eqerror_text(int equation, int column, const QByteArray& error);
inline constexpr const char* kEqerrorTitle = "Data Error during Processing";
// What Cancel in that box does before the running operation is abandoned: deletes the
// current registry pair (the dataset being filled), packs both tables, clears the wait
// window, shows "Process Stoped" and clears comm_port_in_use.
void eqerror_cancel(dbf::Table& master, dbf::Table& submaster);
// The box itself (stop icon). OK returns: the decode goes on with the value from before the
// failing equation. Cancel runs eqerror_cancel and abandons the whole running action (throws
// AbandonAction). While a task runs no box is shown and the decode goes on.
void eqerror(int equation, int column, const QByteArray& error, dbf::Table& master,
             dbf::Table& submaster);

// The raw humidity reading of the values view's current record for the two-point humidity
// calibration: types 54-56 take field 4 when it is ch2pnt or ch2ave; types 100 and 102 take
// field 4, else field 5, when it is ch3pnt or ch3ave. Nothing for other types or fields.
std::optional<double> humidity_reading(qint64 logtype, const dbf::Table& view);

// The two-point humidity calibration from the readings at 75 % and 33 % RH: gain 38.7 / (hum75
// - hum33), offset -(36 - hum33 x gain). Nothing (errormessage set) when the readings are equal.
struct HumidityCalibration {
    double offset = 0;
    double gain = 1;
};
std::optional<HumidityCalibration> calchumidity(double hum75, double hum33);

// Appends the weather-station sensor record: humidity calibration of channel 3 and pressure
// calibration of channel 5 of the record, dated `today`.
bool append_vnsensor(dbf::Table& vnsensor, const RegistryRecord& record, const QDate& today);

} // namespace zelk
