// What a live gauge (bar_guage) shows: its settings, read once from the connected logger's
// registry record and the probe catalogue (setup), and the texts, bar, lamp and needle of the
// latest real-time reading (Refresh). The widget only draws what these give.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "views/gauge_colours.h"
#include "views/gauge_geometry.h"

#include <QByteArray>

#include <optional>

namespace zelk {

// The channel's fields of the registry record (channels 1-15 in master, 16-30 in submaster).
struct GaugeChannel {
    int channel = 0;
    QByteArray long_name, units;
    int decimals = 0;
    qint64 probe_code = 0;
    double scale_offset = 0, scale_gain = 1;
    double period = 0; // the record's logging period in seconds
};
GaugeChannel gauge_channel(int channel, const RegistryRecord& record);

// The gauge fields of the probe catalogue record whose idnumber is the channel's probe code;
// all 0 when there is none.
struct GaugeProbe {
    double gaugemin = 0, gaugemax = 0;
    int gaugecol = 0, gaugetype = 0;
};
GaugeProbe gauge_probe(dbf::Table& probes, qint64 probe_code);

struct GaugeSetup {
    int channel = 0;
    QByteArray caption, units;
    int dispdplace = 0; // 0 to 6
    int gaugetype = 0;
    GaugeKind kind = GaugeKind::Thermometer;
    GaugeParts parts;
    GaugeColours colours = kDesignedGaugeColours;
    double top = 0, bottom = 0; // the range after scaling
    GaugeScale scale;
    DialTexts dial;
    double period = 0;
};
// The range is the probe's, put through the channel's scale when that is not the identity (a
// gain of 0 leaves it untouched); pressure probes 135 to 139 show ten times the range.
GaugeSetup gauge_setup(const GaugeChannel& channel, const GaugeProbe& probe);
GaugeSetup bar_guage_setup(int channel, const RegistryRecord& record, dbf::Table& probes);

enum class NeedleState {
    Hidden,    // no reading to point at (no data, below 0)
    Unchanged, // the reading is refused (a wind direction above 360): keep the last bearing
    Shown,
};

struct GaugeReading {
    QByteArray value_text;
    double bar_top = kBarEmptyTop;
    bool lamp_green = false; // the switch kinds
    QByteArray reading_text; // the dials
    NeedleState needle = NeedleState::Hidden;
    double bearing = 0;         // degrees clockwise from straight up, when Shown
    bool wind_over_360 = false; // show "Wind Direction is Greater then 360deg ???"
};
inline constexpr char kWindOver360[] = "Wind Direction is Greater then 360deg ???";

// `v` is rt_si (engineering value, -999999999 no data), `count` rt_a2d, `style` rt_txt_type:
// "N" values, "D" the raw count in decimal, "H" in hexadecimal.
GaugeReading gauge_reading(const GaugeSetup& setup, double v, double count, QByteArrayView style);

// The value text alone (used by the gauges and the trend tiles).
QByteArray gauge_value_text(const GaugeSetup& setup, double v, double count, QByteArrayView style);

} // namespace zelk
