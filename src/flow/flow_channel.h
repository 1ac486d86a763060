// What the flow setup wizard makes of a flow sensor's description: the choices of its six steps
// and the channel set-up they give (names, units texts, probe code, calibration and scale),
// from the unit factors of the shipped tables `flowvolume` and `flowtime`. Pure arithmetic over
// plain values; the wizard (flow_setup.h) stores the result and writes it to the logger.
#pragma once

#include <QByteArray>

#include <array>
#include <optional>

namespace zelk {

// The sensor kinds, by their option number at step 1.
enum class SensorKind { Pulse = 1, Current = 2, Millivolt = 3, Volt = 4, PumpRun = 5 };

inline constexpr int kVolumeUnits = 4; // Litre, UK Gallon, US Gallon, Cubic Meter
inline constexpr int kTimeUnits = 3;   // Second, Minute, Hour
inline constexpr int kFlowUnits = 12;  // volume-major: 3 x (volume - 1) + time
inline constexpr qint64 kVolumeProbe = 85;
inline constexpr qint64 kFlowRateProbe = 86;

// The option values of the six steps, each option group from 1.
struct FlowChoices {
    int sensortypeselect = 1;
    QByteArray channelselect; // the chosen entry of the step 2 list
    int pulseunitsselect = 1;
    int analogunitsselect = 1;
    double maxunitsselect = 0; // pulses per unit, flow at 100% span, or pumping volume per s
    int mainsfreq = 1;         // 1: 50 Hz, 2: 60 Hz
    int reportunitsselect = 1;
    int reporttimesselect = 1;

    SensorKind kind() const;
    bool analog() const; // kinds 2 to 4: a flow-rate channel
    // The sensor's volume unit (1-4): the pulse unit, or the volume of the analog flow unit.
    int sensor_volume() const;
};

// One volume unit of `flowvolume`: litres per unit, the factor to each report unit, and the
// texts a channel reported in it is given.
struct FlowVolumeUnit {
    double litres = 1;
    std::array<double, kVolumeUnits> to{}; // to Litre, UK Gallon, US Gallon, Cubic Meter
    QByteArray volunits, vollong;          // a volume channel's units text and long name
    QByteArray ratepart, ratelong;         // the volume part of a flow-rate channel's texts
};

struct FlowFactors {
    std::array<FlowVolumeUnit, kVolumeUnits> volumes;
    // Per sensor flow unit (1-12), the factor to the report time per Second, Minute, Hour.
    std::array<std::array<double, kTimeUnits>, kFlowUnits> times{};
};

// Reads `flowvolume` and `flowtime` from the program folder. Nothing, with errormessage, when
// either is missing or lacks a row.
std::optional<FlowFactors> load_flow_factors();

// The channel set-up of the choices.
struct FlowChannelSetup {
    int channel = 0; // 1-10
    QByteArray long_name, short_name, units;
    double scloff = 0, sclgain = 1;
    bool sets_calibration = false; // the volume channels; a flow rate keeps its calibration
    double caloff = 0, calgain = 1;
    qint64 probe = 0;
    int dp = 1;
    int page() const; // the calibration page that holds the channel
};

// Nothing, with the reason in *refusal, when no channel follows: no channel chosen, or a
// volume channel's pulses per unit (or pumping volume) not above 0, which gives no
// calibration gain.
std::optional<FlowChannelSetup> flow_channel_setup(const FlowChoices& choices,
                                                   const FlowFactors& factors,
                                                   QByteArray* refusal = nullptr);

// The logger channel of a step 2 entry ("Input Channel 9 Slow Pulse" is 9); 0 for none.
int flow_channel_number(const QByteArray& entry);

// The units text's time part of a report time option: "sec", "min", "hr".
QByteArray flow_time_part(int reporttimesselect);

} // namespace zelk
