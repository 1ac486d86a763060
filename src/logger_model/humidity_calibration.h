// The technicians' two-point humidity calibration and the weather-station sensor record.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>
#include <QDate>

#include <optional>

namespace zelk {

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
