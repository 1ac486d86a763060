/*
 * Picks the raw humidity reading out of a values view, turns two such readings into a gain and an
 * offset, and writes a record's stored calibration to a sensor table. The three steps are
 * independent; the caller carries the values between them.
 */
#include "logger_model/humidity_calibration.h"

#include "app/app.h"
#include "app/publics.h"
#include "logger_model/logger_family.h"

namespace zelk {

std::optional<double> humidity_reading(qint64 logtype, const dbf::Table& view) {
    // Indexes count from 0, so 3 is the fourth field. Names are lowered first because the lists
    // are in lower case.
    const auto named = [&view](int index, std::initializer_list<const char*> names) {
        if (index >= view.field_count()) return false;
        const QByteArray name = view.field(index).name.toLower();
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
    };
    if (is_humidity_type(logtype) && named(3, {"ch2pnt", "ch2ave"})) return view.get(3).number();
    if (is_weather_station_type(logtype)) {
        if (named(3, {"ch3pnt", "ch3ave"})) return view.get(3).number();
        if (named(4, {"ch3pnt", "ch3ave"})) return view.get(4).number();
    }
    return std::nullopt;
}

std::optional<HumidityCalibration> calchumidity(double hum75, double hum33) {
    // Equal readings would make the gain divide by zero.
    if (hum75 == hum33) {
        app().publics.errormessage =
            "The 75% and 33% humidity readings are equal: no calibration can be made";
        return std::nullopt;
    }
    HumidityCalibration c;
    c.gain = 38.7 / (hum75 - hum33);
    // The offset needs the gain first: readings 80 and 41.3 differ by 38.7, giving gain 1 and
    // offset 5.3.
    c.offset = -(36 - hum33 * c.gain);
    return c;
}

bool append_vnsensor(dbf::Table& vnsensor, const RegistryRecord& record, const QDate& today) {
    // The replaces fill the record that append_blank adds, and flush runs only when all of them
    // succeeded.
    return vnsensor.append_blank() &&
           vnsensor.replace("humoffset", record.channel_number(3, "caloff")) &&
           vnsensor.replace("humgain", record.channel_number(3, "calgain")) &&
           vnsensor.replace("presoffset", record.channel_number(5, "caloff")) &&
           vnsensor.replace("presgain", record.channel_number(5, "calgain")) &&
           vnsensor.replace("date", today) && vnsensor.flush();
}

} // namespace zelk
