/*
 * Pins down which logger type codes belong to which family and which properties each code has.
 * Family and generation limits are checked at the codes on both sides of a boundary, while
 * properties tied to a few models are tried against the full code range. All the functions take
 * just the type code, so no fixture or table is needed.
 */
#include "logger_model/logger_family.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace zelk {
namespace {

TEST(LoggerTypeFamily, RangesOfTheFamilies) {
    // The rows sit at the edges of the ranges. Type 22 is a KW type between ZN types 21 and 23, so
    // ZN is not one unbroken range. Type 49 is older but neither of the two, and type 50 is
    // one-page yet has no alarms, which begin at 51.
    const struct {
        qint64 type;
        TypeFamily family;
        bool zn, kw, alarms, signed_start;
    } cases[] = {
        {1, TypeFamily::Older, false, true, false, false},
        {16, TypeFamily::Older, false, true, false, false},
        {17, TypeFamily::Older, true, false, false, false},
        {21, TypeFamily::Older, true, false, false, false},
        {22, TypeFamily::Older, false, true, false, false},
        {23, TypeFamily::Older, true, false, false, false},
        {25, TypeFamily::Older, true, false, false, false},
        {49, TypeFamily::Older, false, false, false, false},
        {50, TypeFamily::OnePage, false, false, false, true},
        {51, TypeFamily::OnePage, false, false, true, true},
        {60, TypeFamily::OnePage, false, false, true, true},
        {99, TypeFamily::OnePage, false, false, true, true},
        {100, TypeFamily::MultiChannel, false, false, true, false},
        {120, TypeFamily::MultiChannel, false, false, true, false},
    };
    for (const auto& c : cases) {
        // Adds the type to each failure message, since the expectations below do not name it.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(logger_family(c.type), c.family);
        // The four predicates are derived from the one family column, so they must agree with
        // logger_family and cannot overlap.
        EXPECT_EQ(is_older_generation(c.type), c.family == TypeFamily::Older);
        EXPECT_EQ(is_current_generation(c.type), c.family != TypeFamily::Older);
        EXPECT_EQ(is_one_page_type(c.type), c.family == TypeFamily::OnePage);
        EXPECT_EQ(is_multichannel(c.type), c.family == TypeFamily::MultiChannel);
        EXPECT_EQ(isZN(c.type), c.zn);
        EXPECT_EQ(isKW(c.type), c.kw);
        EXPECT_EQ(has_alarm_capability(c.type), c.alarms);
        EXPECT_EQ(has_signed_start_before_185(c.type), c.signed_start);
    }
}

// Each model property holds for exactly the listed types among every code 0-256.
TEST(LoggerTypeFamily, ModelPropertiesHoldForTheirTypesOnly) {
    // std::function lets plain functions and the lambda for the memory size share one table.
    const struct {
        const char* name;
        std::function<bool(qint64)> holds;
        std::vector<qint64> types;
    } cases[] = {
        {"weather station", is_weather_station_type, {100, 102}},
        {"weather station plus", is_weather_station_plus, {100}},
        {"humidity", is_humidity_type, {54, 55, 56}},
        {"compensated water level", is_compensated_water_type, {59}},
        {"flow", is_flow_zn_type, {54, 64, 72, 82}},
        {"multi-channel flow", is_flow_multichannel_type, {101}},
        {"pulse channel timer", has_pulse_channel_timer, {54, 72, 101}},
        {"3.2 V battery reference", has_low_battery_reference, {52, 53, 67}},
        {"modes in the status byte", carries_modes_in_status, {10, 11}},
        {"units and scale", has_scaled_units, {19, 24}},
        {"real time reversed", converts_realtime_reversed, {23, 25}},
        {"samples reversed", converts_samples_reversed, {25}},
        {"fixed memory size", [](qint64 t) { return memory_size_of_type(t) != 0; }, {100, 101}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The upper limit is included, so the derived dataset type is tested as well.
        for (qint64 t = 0; t <= kDerivedDatasetType; ++t) {
            const bool listed = std::find(c.types.begin(), c.types.end(), t) != c.types.end();
            // Comparing with the list works both ways: a listed type that fails and an unlisted
            // type that passes are both errors. A new model with one of these properties must
            // therefore be added to its row.
            EXPECT_EQ(c.holds(t), listed) << "type " << t;
        }
    }
}

TEST(LoggerTypeFamily, RangedProperties) {
    // Neighbouring rows show where a range starts and ends: the 7.2 V battery covers 70 to 88, and
    // the link is kept from 54 on. Memory is fixed for two types only, 524288 bytes for 100 and
    // twice that for 101; 0 means that the type does not settle it.
    const struct {
        qint64 type;
        bool seven_volt, keeps_link;
        qint64 memory;
    } cases[] = {
        {49, false, false, 0}, {53, false, false, 0},      {54, false, true, 0},
        {69, false, true, 0},  {70, true, true, 0},        {88, true, true, 0},
        {89, false, true, 0},  {100, false, true, 524288}, {101, false, true, 1048576},
        {102, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(has_7v2_battery(c.type), c.seven_volt);
        EXPECT_EQ(keeps_link_on_break(c.type), c.keeps_link);
        EXPECT_EQ(memory_size_of_type(c.type), c.memory);
    }
}

} // namespace
} // namespace zelk
