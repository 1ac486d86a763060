/*
 * Converts between millivolts and degrees by straight-line interpolation in tables read from the
 * program folder. A file is checked when it is read, so the lookups can divide by the difference
 * of neighbouring rows without testing it. ThermocoupleTables keeps either the table or the reason
 * it failed, and thermocouple_degrees fetches from it, rejects a non-finite input and then picks
 * the coarse or the clamped lookup. Errors travel back as text beside an empty or not-ok result.
 */
#include "logger_model/thermocouple.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <cmath>
#include <cstddef>

namespace zelk {

namespace {

constexpr double kKthermStep = 50; // degrees C per row of ktherm
constexpr double kTherm3Step = 10; // degrees C per row of the other tables

// The first row whose column value is greater than `value`; size() when none is.
std::size_t first_above(const std::vector<double>& column, double value) {
    std::size_t row = 0;
    // A value equal to a row moves on to the next, so the row before the result is at or below the
    // value. The negated test makes a NaN value run to size() instead of stopping at some row.
    while (row < column.size() && !(column[row] > value))
        ++row;
    return row;
}

bool ascending(const std::vector<double>& column) {
    // The order must be strict: two equal neighbours would give an interpolation step of zero
    // width, and so a division by zero.
    for (std::size_t i = 1; i < column.size(); ++i)
        if (!(column[i] > column[i - 1])) return false;
    return true;
}

} // namespace

const char* thermocouple_name(Thermocouple kind) {
    switch (kind) {
    case Thermocouple::KCoarse:
        return "ktherm";
    case Thermocouple::K:
        return "k3therm";
    case Thermocouple::J:
        return "j3therm";
    case Thermocouple::N:
        return "n3therm";
    case Thermocouple::T:
        return "t3therm";
    case Thermocouple::R:
        return "r3therm";
    }
    return "ktherm";
}

std::optional<ThermocoupleRange> thermocouple_range(Thermocouple kind) {
    switch (kind) {
    case Thermocouple::KCoarse:
        // Having no range is what sends this kind to ktherm_degrees in thermocouple_degrees.
        return std::nullopt;
    case Thermocouple::K:
        return ThermocoupleRange{-6.404, -250, 52.398, 1300};
    case Thermocouple::J:
        return ThermocoupleRange{-7.890, -200, 51.875, 900};
    case Thermocouple::N:
        return ThermocoupleRange{-4.313, -250, 47.513, 1300};
    case Thermocouple::T:
        return ThermocoupleRange{-6.181, -250, 20.869, 400};
    case Thermocouple::R:
        return ThermocoupleRange{-0.226, -50, 21.006, 1760};
    }
    return std::nullopt;
}

double ktherm_degrees(const ThermocoupleTable& table, double millivolts) {
    const auto& mv = table.millivolts;
    if (mv.empty()) return 0;
    const std::size_t high = first_above(mv, millivolts);
    // At either end there is no pair of rows to interpolate between, and low = high - 1 would wrap
    // round at row 0.
    if (high == 0) return table.degrees.front();
    if (high == mv.size()) return table.degrees.back();
    const std::size_t low = high - 1;
    // A table without an index column falls back to the row's position, which fits only if its
    // rows run from index 0 without gaps.
    const double index_high = high < table.index.size() ? table.index[high] : double(high);
    // This works back from the upper row. If rows of index 5 and 6 (50 and 100 C) hold 2.0 and 4.0
    // mV, 2.5 mV gives -1.5 / 2.0 + (6 - 4) = 1.25 steps, or 62.5 C.
    return (-(mv[high] - millivolts) / (mv[high] - mv[low]) + (index_high - 4)) * kKthermStep;
}

double therm3_degrees(const ThermocoupleTable& table, const ThermocoupleRange& range,
                      double millivolts) {
    // The clamp comes before the table is looked at, so outside the range the result does not
    // depend on the rows.
    if (millivolts < range.low_mv) return range.low_degrees;
    if (millivolts >= range.high_mv) return range.high_degrees;
    const auto& mv = table.millivolts;
    if (mv.empty()) return range.low_degrees;
    // A table narrower than its range holds at its own end rows.
    const std::size_t high = first_above(mv, millivolts);
    if (high == 0) return table.degrees.front();
    if (high == mv.size()) return table.degrees.back();
    const std::size_t low = high - 1;
    // With 1.0 mV at 20 C and 1.4 mV at 30 C, 1.1 mV gives 0.25 x 10 + 20 = 22.5 C. The step is
    // fixed at 10, so the rows must really be 10 degrees apart.
    return (millivolts - mv[low]) / (mv[high] - mv[low]) * kTherm3Step + table.degrees[low];
}

std::optional<double> millivolts_at(const ThermocoupleTable& table, double degrees) {
    const auto& t = table.degrees;
    const auto& mv = table.millivolts;
    // The finite test is needed because a NaN passes both range comparisons.
    if (t.empty() || !std::isfinite(degrees) || degrees < t.front() || degrees > t.back())
        return std::nullopt;
    // No row lies above the last one, so first_above would return size() and t[high] would read
    // past the end.
    if (degrees == t.back()) return mv.back();
    const std::size_t high = first_above(t, degrees);
    const std::size_t low = high - 1; // high > 0: degrees is at or above the first row
    // The ratio is measured from the upper row, hence the 1 - ratio below. With 0.8 mV at 20 C and
    // 1.2 mV at 30 C, 22.5 C gives ratio 0.75 and 0.8 + 0.4 x 0.25 = 0.9 mV.
    const double ratio = (t[high] - degrees) / (t[high] - t[low]);
    return mv[low] + (mv[high] - mv[low]) * (1 - ratio);
}

std::optional<ThermocoupleTable> read_thermocouple_table(const QString& path, Thermocouple kind,
                                                         QByteArray* error) {
    const QByteArray name = thermocouple_name(kind);
    // Callers may pass a null `error`; the reason is then dropped and only the empty result tells
    // of the failure.
    auto fail = [&](const QByteArray& why) -> std::optional<ThermocoupleTable> {
        if (error) *error = "Thermocouple table " + name + ": " + why;
        return std::nullopt;
    };
    dbf::Table file;
    if (!file.open(path, dbf::OpenMode::ReadOnly)) return fail(to_cp1252(file.error()));
    const bool coarse = kind == Thermocouple::KCoarse;
    const int mv_field = file.field_index(coarse ? "value" : "mv");
    const int degrees_field = file.field_index(coarse ? "degc" : "tempc");
    // Only the coarse table has an index field, so for the others -1 is expected and is not a
    // fault.
    const int index_field = coarse ? file.field_index("index") : -1;
    if (mv_field < 0 || degrees_field < 0 || (coarse && index_field < 0))
        return fail("a field is missing");

    ThermocoupleTable table;
    table.millivolts = file.column_numbers(mv_field);
    table.degrees = file.column_numbers(degrees_field);
    if (coarse) table.index = file.column_numbers(index_field);
    // One interpolation step needs two rows.
    if (table.millivolts.size() < 2) return fail("fewer than two rows");
    // For the 10-degree tables the index column is empty here and passes without a test.
    for (const auto* column : {&table.millivolts, &table.degrees, &table.index})
        for (double v : *column)
            if (!std::isfinite(v)) return fail("a row has a blank value");
    if (!ascending(table.millivolts) || !ascending(table.degrees))
        return fail("the rows are not in ascending order");
    return table;
}

const ThermocoupleTable* ThermocoupleTables::table(Thermocouple kind, QByteArray* error) {
    Slot& slot = slots_[std::size_t(kind)];
    if (!slot.loaded) {
        // Set before the read, so a failed read also counts as done and later calls return the
        // stored error.
        slot.loaded = true;
        // Without an App, or with the public still empty, the program folder is used instead.
        QString folder = has_app() ? app().publics.folder_exe : QString();
        if (folder.isEmpty()) folder = get_zelk_program_folder_path();
        if (!folder.endsWith('/')) folder += '/';
        const QString path = folder + QString::fromLatin1(thermocouple_name(kind)) + ".dbf";
        slot.table = read_thermocouple_table(path, kind, &slot.error);
    }
    if (!slot.table && error) *error = slot.error;
    // The pointer leads into this object's slot: it must not outlive the object, and set_table
    // changes what it points to.
    return slot.table ? &*slot.table : nullptr;
}

// Marking the slot loaded keeps table() from reading the file over this table. The checks of
// read_thermocouple_table are not run, so the caller must supply ascending columns of equal
// length.
void ThermocoupleTables::set_table(Thermocouple kind, ThermocoupleTable table) {
    Slot& slot = slots_[std::size_t(kind)];
    slot.loaded = true;
    slot.table = std::move(table);
    slot.error.clear();
}

ThermocoupleLookup thermocouple_degrees(ThermocoupleTables& tables, Thermocouple kind,
                                        double millivolts) {
    ThermocoupleLookup result;
    const ThermocoupleTable* table = tables.table(kind, &result.error);
    if (!table) {
        result.ok = false;
        return result;
    }
    // A NaN would fail both clamp tests and come out as an end row's temperature, so it is refused
    // here.
    if (!std::isfinite(millivolts)) {
        result.ok = false;
        result.error = QByteArray(thermocouple_name(kind)) + ": the millivolts are not a number";
        return result;
    }
    const auto range = thermocouple_range(kind);
    result.degrees =
        range ? therm3_degrees(*table, *range, millivolts) : ktherm_degrees(*table, millivolts);
    return result;
}

ThermocoupleLookup thermocouple_degrees(Thermocouple kind, double millivolts) {
    // The tables are a service of the App, so calls through this overload share one set of loaded
    // files.
    return thermocouple_degrees(app().service<ThermocoupleTables>(), kind, millivolts);
}

} // namespace zelk
