// Add Derived Channel: one computed channel added to the active dataset. The recipe's equation
// (catalogue `derivedchannel`) runs over the inputs a, b and c through the program's own
// expression evaluator; the active dataset becomes (or stays) a derived dataset with the new
// channel last, written to the dbf folder under the dataset's own name, and its new registry
// pair takes the place of the old one.
//
// The no-data value never enters an equation: a row where any input used holds -999999999 (or
// a blank) gets -999999999 in the new channel, and so does a row whose evaluation faults.
#pragma once

#include "datasets/derived/derived_channel_source.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>
#include <vector>

namespace zelk {

// One recipe of `derivedchannel`.
struct DerivedRecipe {
    qint64 id = 0; // the new channel's probe code in the header
    QByteArray descript, chname, equation, units;
    int decimals = 0;
    std::array<QByteArray, 3> pram_name; // texts of inputs a, b, c
    std::array<QByteArray, 3> pram_type; // quantity each input must measure
    // An input whose name starts with a blank (or is empty) is not used.
    bool uses(int input) const;
};

// The recipes in table order; empty (errormessage) when the catalogue is not open.
std::vector<DerivedRecipe> derived_recipes();

// One entry of an input list: "Channel " + r + "  " + long name.
struct InputEntry {
    QByteArray text;
    int position = 0; // r: 1-based position of the channel among the dataset's value columns
};

// The channels of `source` whose probe measures `quantity` (the `quantity` of the `probes`
// record with that idnumber), in channel order.
std::vector<InputEntry> input_entries(const DatasetSource& source, const QByteArray& quantity);

// What the window asks for.
struct AddChannelRequest {
    DerivedRecipe recipe;
    QByteArray name;                    // the new channel's name (trimmed on use)
    std::array<int, 3> inputs{0, 0, 0}; // position r chosen for a, b, c; 0 where not used
};

struct AddChannelOutcome {
    qint64 rows = 0;
    qint64 no_data_rows = 0; // rows given no-data because an input had none
    qint64 faulted_rows = 0; // rows whose equation failed (no-data stored)
    QByteArray first_fault;  // the evaluator's message for the first of them
    QString path;            // the table written
};

// The new column's values for the rows (row-major values of `columns` channels): inputs are
// 1-based channel positions, 0 for an input not used. False, with errormessage, when the
// equation does not compile.
bool compute_derived_column(const DerivedRecipe& recipe, const std::array<int, 3>& inputs,
                            const DdsRows& rows, int columns, std::vector<double>* out,
                            AddChannelOutcome* outcome);

// Create: checks the request against `source` (still the active dataset, not a reserved
// registry name, every used input chosen, the equation sound) and then writes and registers
// the new dataset. False, with errormessage, when refused or when the table cannot be written;
// the registry and the source's table are then as they were.
bool create_derived_channel(const DatasetSource& source, const AddChannelRequest& request,
                            AddChannelOutcome* outcome = nullptr);

} // namespace zelk
