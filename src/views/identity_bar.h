// What the identity bar id_bar shows of a view: its eight captions and field texts.
#pragma once

#include <QString>

#include <array>

namespace zelk {

struct ViewProperties;
struct DateTimeFormat;

inline constexpr int kIdentityFields = 8;

struct IdentityField {
    const char* label; // "Logger Type:" .. "Total Time"
    const char* name;  // the field's object name
    QString text;
};

// logtypetext of the logtype ("Derived" for a derived dataset), serial number, trip, period
// h:m:s, "From Sample:" and "To      Sample:" as the sample number right-aligned in 6
// characters, " : " and its date and time, total samples and total time.
std::array<IdentityField, kIdentityFields> identity_fields(const ViewProperties& p,
                                                           const DateTimeFormat& format);

} // namespace zelk
