/*
 * Builds the start values that need code, gives access to the numbered equations by index, and
 * completes the shared variables at start-up, which needs the options table to be readable.
 */
#include "app/publics.h"

#include "app/app.h"
#include "app/table_access.h"
#include "app/time_zone.h"

namespace zelk {

std::array<std::array<QByteArray, 7>, 4> Publics::start_valreport() {
    std::array<std::array<QByteArray, 7>, 4> report;
    for (auto& row : report)
        row.fill(" ");
    report[0][0] = "Samples";
    report[0][1] = "Date Time";
    return report;
}

QByteArray& Publics::custeq(int n) {
    switch (n) {
    case 2:
        return custeq2;
    case 3:
        return custeq3;
    case 4:
        return custeq4;
    case 5:
        return custeq5;
    case 6:
        return custeq6;
    case 7:
        return custeq7;
    case 8:
        return custeq8;
    default:
        // Shares its branch with n == 1; where asserts are compiled out, any other number also
        // yields custeq1, so the reference is always valid.
        Q_ASSERT(n == 1);
        return custeq1;
    }
}

const QByteArray& Publics::custeq(int n) const {
    return const_cast<Publics*>(this)->custeq(n);
}

void zelk_public() {
    Publics& p = app().publics;
    p.rtrefresh = app().tables().field("options", "rtrefresh").toDouble();
    p.delaybeforecharsend = kDelayPerMillisecond;
    calc_time_zone();
}

} // namespace zelk
