// The battery voltage of a reading through the probe and calibration of its channel.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

namespace zelk {

// The battery voltage for the reading `a2d` through the probe and calibration of channel
// `channel` (1-15) of the record: x = a2d, a and b the live values (rt_si) of its compensation
// channels, co, cg, so, sg its calibration and scale, ap the record's t1avgtime; then the
// probe's equations; the result is x x sg + so. A probe code outside the catalogue (its record
// code + 1 must lie before the catalogue's last record) shows "Error in finding probe type" and
// gives 0; an equation fault shows its box and keeps the value from before that equation. No
// boxes while a task runs: the fault is left in errormessage.
double ConvertBatVolt(double a2d, int channel, RegistryRecord& record, dbf::Table& probes);

} // namespace zelk
