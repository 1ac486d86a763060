// The logger type codes by family and the properties the program asks of them, named once so
// that a new logger type is a change in this file.
#pragma once

#include <QtGlobal>

namespace zelk {

// The families by type-code range.
enum class TypeFamily {
    Older,        // below 50: big-endian images, no calibration pages, no sample numbers
    OnePage,      // 50-99: one calibration page
    MultiChannel, // 100 and up: calibration pages 2-4, 2-7 with remote channels 16-30
};

inline constexpr qint64 kFirstCurrentType = 50;
inline constexpr qint64 kFirstMultiChannelType = 100;
// Codes that are no logger model.
inline constexpr qint64 kDamagedConfigType = 255; // the configuration image was damaged
inline constexpr qint64 kDerivedDatasetType = 256;

constexpr TypeFamily logger_family(qint64 logtype) {
    if (logtype < kFirstCurrentType) return TypeFamily::Older;
    return logtype < kFirstMultiChannelType ? TypeFamily::OnePage : TypeFamily::MultiChannel;
}

// Types 50 and up: 512-byte little-endian configuration pages, calibration pages, a paged
// sample memory with sample numbers, a battery reading.
constexpr bool is_current_generation(qint64 logtype) {
    return logtype >= kFirstCurrentType;
}
constexpr bool is_older_generation(qint64 logtype) {
    return !is_current_generation(logtype);
}
constexpr bool is_one_page_type(qint64 logtype) {
    return logger_family(logtype) == TypeFamily::OnePage;
}
constexpr bool is_multichannel(qint64 logtype) {
    return logger_family(logtype) == TypeFamily::MultiChannel;
}

// The two families of the older generation.
constexpr bool isZN(qint64 logtype) {
    return (logtype >= 17 && logtype <= 21) || (logtype >= 23 && logtype <= 25);
}
constexpr bool isKW(qint64 logtype) {
    return logtype < 17 || logtype == 22;
}

// Older types whose Average, Maximum and Minimum choices travel in the status byte.
constexpr bool carries_modes_in_status(qint64 logtype) {
    return logtype == 10 || logtype == 11;
}
// Older types with a units text and a scale field in their image.
constexpr bool has_scaled_units(qint64 logtype) {
    return logtype == 19 || logtype == 24;
}
// Older types whose real-time channels convert 3, 2, 1 (channel 1 sees the others' values).
constexpr bool converts_realtime_reversed(qint64 logtype) {
    return logtype == 23 || logtype == 25;
}
// The older type whose sample columns convert last to first.
constexpr bool converts_samples_reversed(qint64 logtype) {
    return logtype == 25;
}

// The memory of types that have a fixed size whatever their memory-size code says; 0 for
// every other type.
constexpr qint64 memory_size_of_type(qint64 logtype) {
    if (logtype == 100) return 524288;
    if (logtype == 101) return 1048576;
    return 0;
}

// One-page types whose firmware before 1.85 keeps the start value as a signed 16-bit number.
constexpr bool has_signed_start_before_185(qint64 logtype) {
    return is_one_page_type(logtype);
}
// Alarm conditions are reported by types above 50; type 50 itself has none.
constexpr bool has_alarm_capability(qint64 logtype) {
    return logtype > kFirstCurrentType;
}
// A break signal on the line drops the link only below type 54.
constexpr bool keeps_link_on_break(qint64 logtype) {
    return logtype >= 54;
}
// The weather-station loggers (wind speed, humidity on channel 3).
constexpr bool is_weather_station_type(qint64 logtype) {
    return logtype == 100 || logtype == 102;
}
// The weather station with the extra sensors ("Solo-Plus").
constexpr bool is_weather_station_plus(qint64 logtype) {
    return logtype == 100;
}
// Humidity loggers with the humidity on channel 2.
constexpr bool is_humidity_type(qint64 logtype) {
    return logtype >= 54 && logtype <= 56;
}
// The water-level logger that compensates the level for water and logger temperature.
constexpr bool is_compensated_water_type(qint64 logtype) {
    return logtype == 59;
}
// Flow loggers: the single-input ones and the multi-channel one, whose flow channel is chosen.
constexpr bool is_flow_zn_type(qint64 logtype) {
    return logtype == 54 || logtype == 64 || logtype == 72 || logtype == 82;
}
constexpr bool is_flow_multichannel_type(qint64 logtype) {
    return logtype == 101;
}
// Types whose averaging timer follows the probe of a pulse channel (channel 10 on the
// multi-channel flow logger, channel 4 on the others).
constexpr bool has_pulse_channel_timer(qint64 logtype) {
    return logtype == 54 || logtype == 72 || is_flow_multichannel_type(logtype);
}
// Battery reference voltages: the 3.2 V types and the 7.2 V types on channel 5.
constexpr bool has_low_battery_reference(qint64 logtype) {
    return logtype == 52 || logtype == 53 || logtype == 67;
}
constexpr bool has_7v2_battery(qint64 logtype) {
    return logtype >= 70 && logtype <= 88;
}

} // namespace zelk
