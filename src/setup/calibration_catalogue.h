// What the channel calibration editor reads of the shipped catalogues: a probe's whole entry,
// the selected unit of a quantity (unit names and units by name: unit_change_logic.h), and the
// probes a logger type allows on a channel. Look-ups scan
// the shared tables without moving their record pointers.
#pragma once

#include "datasets/derived/unit_change_logic.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

#include <optional>

namespace zelk {

// A catalogue offset that keeps the channel's current calibration when the probe is chosen.
inline constexpr double kKeepCalibration = -99999999;

struct CatalogueProbe {
    qint64 idnumber = 0;
    QByteArray name, quantity, calunits, longdname, shortdname;
    int caltype = 0;
    int helpidnum = 0;
    int dispdplace = 0;
    bool intcal = false, allowcomp = false, intref = false, negco = false;
    double offset = 0, gain = 1;
};
// By probe code (idnumber), or by the name shown in the probe list (trimmed).
std::optional<CatalogueProbe> catalogue_probe(qint64 code);
std::optional<CatalogueProbe> catalogue_probe_named(const QByteArray& name);

// The quantity's selected unit (the first row so marked); its unit text, offset and gain.
std::optional<UnitDefinition> selected_unit(const QByteArray& quantity);

// The channel type of channel `channel` of logger type `logtype` (field ch1 .. ch30 of its
// logtype row, trimmed), and the probe codes channeltype allows for a type, in table order.
QByteArray channel_type(qint64 logtype, int channel);
QList<qint64> channel_type_probes(const QByteArray& type);

// The connected record's logger type is of the newest generation.
bool is_vr4_logger();

} // namespace zelk
