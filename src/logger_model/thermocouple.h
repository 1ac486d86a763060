// Thermocouple reference tables and the lookups that turn millivolts into degrees C.
//
// The tables are catalogues of the program folder: "ktherm.dbf" (type K every 50 C: fields
// index, value in mV, degc; the row of index i stands for (i - 4) x 50 C) and "k3therm.dbf",
// "j3therm.dbf", "n3therm.dbf", "t3therm.dbf", "r3therm.dbf" (every 10 C: fields mv, tempc),
// each in ascending order of temperature. The lookups are pure functions over a loaded table;
// ThermocoupleTables loads each table once per App.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace zelk {

enum class Thermocouple { KCoarse, K, J, N, T, R }; // KCoarse is ktherm, the 50-degree table

inline constexpr int kThermocoupleKinds = 6;

// "ktherm", "k3therm", "j3therm", "n3therm", "t3therm", "r3therm": the table's name and the
// name of its lookup in equation texts.
const char* thermocouple_name(Thermocouple kind);

struct ThermocoupleTable {
    std::vector<double> millivolts; // ascending
    std::vector<double> degrees;    // ascending, the same length
    std::vector<double> index;      // ktherm only: the index field of each row
};

// The clamp of a 10-degree table: below `low_mv` the lookup gives `low_degrees`, at or above
// `high_mv` it gives `high_degrees`.
struct ThermocoupleRange {
    double low_mv, low_degrees, high_mv, high_degrees;
};
// The fixed range of k3therm .. r3therm (the end rows of the shipped tables); none for ktherm.
std::optional<ThermocoupleRange> thermocouple_range(Thermocouple kind);

// ktherm: interpolates within the 50-degree step holding `millivolts`, by the row's index.
// The table has no clamp of its own; outside its rows the result holds at the end row's
// temperature rather than reading past the table.
double ktherm_degrees(const ThermocoupleTable& table, double millivolts);

// k3therm .. r3therm: the clamp of `range`, else straight-line interpolation over the
// 10-degree step from the row at or below `millivolts`.
double therm3_degrees(const ThermocoupleTable& table, const ThermocoupleRange& range,
                      double millivolts);

// The other direction, for the calibration maths: the millivolts at `degrees` by
// interpolation between the rows around it (a row's own temperature gives its millivolts).
// None outside the table's temperatures, which the table cannot answer.
std::optional<double> millivolts_at(const ThermocoupleTable& table, double degrees);

struct ThermocoupleLookup {
    bool ok = true;
    double degrees = 0;
    QByteArray error; // why the table could not be used
};

// The tables of the current App, loaded from the program folder (folder_exe, or the App's
// program folder while that public is empty) on first use. A table that cannot be read is
// reported by every use, with the reason; it is not read again.
class ThermocoupleTables {
  public:
    // The loaded table, or nullptr with *error set.
    const ThermocoupleTable* table(Thermocouple kind, QByteArray* error = nullptr);
    // Puts a table in place of the shipped one (tests, tools).
    void set_table(Thermocouple kind, ThermocoupleTable table);

  private:
    struct Slot {
        bool loaded = false;
        std::optional<ThermocoupleTable> table;
        QByteArray error;
    };
    std::array<Slot, kThermocoupleKinds> slots_;
};

// Reads and checks one table file (two rows at least, no blank values, both columns
// ascending). None with *error set for a missing or damaged file.
std::optional<ThermocoupleTable> read_thermocouple_table(const QString& path, Thermocouple kind,
                                                         QByteArray* error);

// The lookup of `kind` on a loaded table (the current App's by default), as equation texts
// call it.
ThermocoupleLookup thermocouple_degrees(ThermocoupleTables& tables, Thermocouple kind,
                                        double millivolts);
ThermocoupleLookup thermocouple_degrees(Thermocouple kind, double millivolts);

} // namespace zelk
