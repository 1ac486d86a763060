// Change Active Dataset Units: one channel of the active (logger) dataset converted to another
// unit of the quantity its probe measures. The channel's converted columns are rescaled from
// the old scale (x x G1 + O1) to the new one (x x G2 + O2) in the data table, and the new
// scale offset, gain and units text go into the registry record; raw columns, the dataset's
// files and open views are not touched. No-data values stay no-data.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <optional>
#include <vector>

namespace zelk {

// One channel of the window's list, as read when the window opened.
struct UnitChannel {
    QByteArray long_name; // as stored
    qint64 probe = 0;
    QByteArray units;
    int channel = 0; // 1-30
    double scale_offset = 0, scale_gain = 1;
};

struct UnitChangeSource {
    qint64 recno = 0;
    QByteArray sync, filename;
    std::vector<UnitChannel> channels; // channels with a probe: 1-15, then 16-30 with hasremote
};

// The active dataset's channels. Refused (errormessage) with no active dataset and for a
// derived one ("Change Units function not available for Derived Datasets").
std::optional<UnitChangeSource> read_unit_change_source();

// The `quantity` of the probe whose idnumber is `probe`; empty when there is none.
QByteArray probe_quantity(qint64 probe);
// The distinct unit names of a quantity in table order.
QByteArrayList unit_names(const QByteArray& quantity);

// A unit by its name (the first record of that name).
struct UnitDefinition {
    QByteArray unit; // the units text stored in a channel
    double offset = 0, gain = 1;
};
std::optional<UnitDefinition> find_unit(const QByteArray& unitname);

// The converted value for the new unit: ((v - O1) / G1) x G2 + O2; the no-data value stays.
double convert_value(double v, double o1, double g1, double o2, double g2);

// Convert: channel `index` of `source` to unit `unitname`; then the decimal places of the
// record again. Refused (errormessage) when the dataset shown changed, the old gain is 0, the
// unit is unknown or a value cannot be stored; nothing is changed then.
bool change_units(const UnitChangeSource& source, int index, const QByteArray& unitname);

} // namespace zelk
