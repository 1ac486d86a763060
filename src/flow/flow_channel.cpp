/*
 * Turns the options chosen for a flow sensor into the scale and calibration numbers of a logger
 * channel. The unit factors are loaded once from two tables and then passed in, so the calculation
 * itself touches no files. Pulse and pump-run sensors become volume channels, whose calibration
 * gives litres per count and whose scale converts litres to the report unit. Analog sensors become
 * flow-rate channels, where a single gain and offset do both jobs. Option numbers count from 1 and
 * are clamped before they index an array.
 */
#include "flow/flow_channel.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/path_lookup.h"
#include "app/publics.h"
#include "platform/dbf/table.h"

#include <algorithm>

namespace zelk {

namespace {

constexpr double kMilliampSpan = 16; // 4 to 20 mA
// Each span is the width of signal that corresponds to the sensor's full flow. Current alone
// starts above zero, so its span is 20 - 4 = 16.
constexpr double kMillivoltSpan = 100;
constexpr double kVoltSpan = 10;
constexpr double kMilliampZero = 4;
constexpr std::array<double, 2> kMainsHertz = {50, 60};

// Brings an option below 1 up to 1 and one above last down to last, so that option - 1 is a valid
// index.
int clamp_option(int option, int last) {
    return std::clamp(option, 1, last);
}

// Returns false so that a bool function can report and leave in one statement.
bool fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return false;
}

bool open_catalogue(dbf::Table& table, const char* file) {
    const QString path = find_file_nocase(get_zelk_program_folder_path(), file);
    if (path.isEmpty() || !table.open(path, dbf::OpenMode::ReadOnly))
        return fail(QByteArray("The table ") + file + " cannot be read");
    return true;
}

} // namespace

// The clamp to 5 keeps the cast on one of the SensorKind enumerators.
SensorKind FlowChoices::kind() const {
    return SensorKind(clamp_option(sensortypeselect, 5));
}

bool FlowChoices::analog() const {
    const SensorKind k = kind();
    return k == SensorKind::Current || k == SensorKind::Millivolt || k == SensorKind::Volt;
}

int FlowChoices::sensor_volume() const {
    if (!analog()) return clamp_option(pulseunitsselect, kVolumeUnits);
    // Undoes the volume-major numbering: flow unit 8 gives (8 - 1) / 3 + 1 = 3, US Gallon.
    return (clamp_option(analogunitsselect, kFlowUnits) - 1) / kTimeUnits + 1;
}

int FlowChannelSetup::page() const {
    // Integer division puts channels 1 to 5 on page 2 and 6 to 10 on page 3.
    return 2 + (channel - 1) / 5;
}

std::optional<FlowFactors> load_flow_factors() {
    FlowFactors f;
    dbf::Table volume, time;
    if (!open_catalogue(volume, "flowvolume.dbf") || !open_catalogue(time, "flowtime.dbf"))
        return std::nullopt;
    // Rows may come in any order, and of two with the same option the later one read wins. These
    // flags record which options were found.
    std::array<bool, kVolumeUnits> volume_seen{};
    volume.scan([&](const dbf::RecordView& r) {
        const qint64 option = r.value("option").integer();
        // A row with an option outside the range is skipped; returning true keeps the scan going.
        if (option < 1 || option > kVolumeUnits) return true;
        FlowVolumeUnit& u = f.volumes[size_t(option - 1)];
        u.litres = r.number(volume.field_index("litres"));
        const char* to[] = {"tolitre", "toukgal", "tousgal", "tom3"};
        for (int k = 0; k < kVolumeUnits; ++k)
            u.to[size_t(k)] = r.number(volume.field_index(to[k]));
        u.volunits = r.value("volunits").text();
        u.vollong = r.value("vollong").text();
        u.ratepart = r.value("ratepart").text();
        u.ratelong = r.value("ratelong").text();
        volume_seen[size_t(option - 1)] = true;
        return true;
    });
    std::array<bool, kFlowUnits> time_seen{};
    time.scan([&](const dbf::RecordView& r) {
        const qint64 option = r.value("option").integer();
        if (option < 1 || option > kFlowUnits) return true;
        const char* per[] = {"persec", "permin", "perhour"};
        for (int k = 0; k < kTimeUnits; ++k)
            f.times[size_t(option - 1)][size_t(k)] = r.number(time.field_index(per[k]));
        time_seen[size_t(option - 1)] = true;
        return true;
    });
    const auto all = [](const auto& seen) {
        return std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
    };
    // An option without a row would leave its factors at 0 and so give a channel a gain of 0,
    // hence the refusal of a partial table.
    if (!all(volume_seen) || !all(time_seen)) {
        fail("The flow unit tables flowvolume and flowtime are incomplete");
        return std::nullopt;
    }
    return f;
}

int flow_channel_number(const QByteArray& entry) {
    static constexpr char kPrefix[] = "Input Channel ";
    if (!entry.startsWith(kPrefix)) return 0;
    // sizeof counts the terminating zero, so one is taken off to skip just the 14 characters of
    // the prefix.
    const QByteArray rest = entry.mid(int(sizeof kPrefix) - 1);
    const int end = int(rest.indexOf(' '));
    bool ok = false;
    // With no blank after the number, the whole rest must be the number. Text that is no number,
    // or one outside 1 to 10, gives 0.
    const int n = rest.left(end < 0 ? rest.size() : end).toInt(&ok);
    return ok && n >= 1 && n <= 10 ? n : 0;
}

QByteArray flow_time_part(int reporttimesselect) {
    static const std::array<QByteArray, kTimeUnits> kParts = {"sec", "min", "hr"};
    return kParts[size_t(clamp_option(reporttimesselect, kTimeUnits) - 1)];
}

std::optional<FlowChannelSetup> flow_channel_setup(const FlowChoices& c, const FlowFactors& f,
                                                   QByteArray* refusal) {
    const auto refuse = [refusal](const QByteArray& why) {
        if (refusal) *refusal = why;
        return std::nullopt;
    };
    FlowChannelSetup s;
    s.channel = flow_channel_number(c.channelselect);
    if (s.channel == 0) return refuse("No logger channel has been chosen");
    const int report = clamp_option(c.reportunitsselect, kVolumeUnits);
    const FlowVolumeUnit& shown = f.volumes[size_t(report - 1)];
    const FlowVolumeUnit& sensor = f.volumes[size_t(c.sensor_volume() - 1)];
    const double value = c.maxunitsselect;

    if (!c.analog()) {
        // A count of 0 pulses per unit (or no pumping volume) gives no litres per pulse.
        if (!(value > 0))
            return refuse(c.kind() == SensorKind::Pulse
                              ? "The number of pulses per unit must be more than 0"
                              : "The pumping volume per second must be more than 0");
        s.long_name = shown.vollong;
        s.short_name = "Vol";
        s.units = shown.volunits;
        s.probe = kVolumeProbe;
        // The calibrated value is in litres whatever the sensor's own unit, so the factor is taken
        // from the Litre row.
        s.sclgain = f.volumes[0].to[size_t(report - 1)];
        s.sets_calibration = true;
        if (c.kind() == SensorKind::Pulse) {
            // Litres per pulse: 10 pulses per unit of 1 litre give 1 / (10 / 1) = 0.1.
            s.calgain = 1.0 / (value / sensor.litres);
        } else {
            // The run monitor counts one pulse per mains cycle while the pump runs.
            const double hertz = kMainsHertz[size_t(clamp_option(c.mainsfreq, 2) - 1)];
            // Litres per mains cycle: 2 litres per second at 50 Hz give 2 x 1 / 50 = 0.04.
            s.calgain = value * sensor.litres / hertz;
        }
        return s;
    }

    // The texts are joined without a separator, so any needed between volume and time must be in
    // the table's ratelong and ratepart.
    const QByteArray time = flow_time_part(c.reporttimesselect);
    s.long_name = "Flow " + shown.ratelong + time;
    s.short_name = "Flow";
    s.units = shown.ratepart + time;
    s.probe = kFlowRateProbe;
    const double span = c.kind() == SensorKind::Current     ? kMilliampSpan
                        : c.kind() == SensorKind::Millivolt ? kMillivoltSpan
                                                            : kVoltSpan;
    const double volume_factor = sensor.to[size_t(report - 1)];
    // The same flow unit supplies both factors: its volume through sensor_volume, its time through
    // its own row of times.
    const double time_factor = f.times[size_t(clamp_option(c.analogunitsselect, kFlowUnits) - 1)]
                                      [size_t(clamp_option(c.reporttimesselect, kTimeUnits) - 1)];
    s.sclgain = value / span * volume_factor * time_factor;
    // Shifts the scale so that 4 mA reads zero. With a full flow of 100 and unit factors of 1 the
    // gain is 100 / 16 = 6.25 and the offset -25, so 20 mA reads 125 - 25 = 100.
    s.scloff = c.kind() == SensorKind::Current ? -kMilliampZero * s.sclgain : 0;
    return s;
}

} // namespace zelk
