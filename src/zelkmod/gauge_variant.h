// bar_guage of the second viewer: the shared gauge with its settings from the dataset header
// master2 (channels 1-15; 16-30 from the registry's submaster), the probe's range as it is
// (no scale, no tenfold range), and every display style showing the module's channel value
// RT_CH. The lamp of type 5 and the dials of types 4, 6 and 7 are not driven by the value:
// they keep what the setup gave them, and the needle stays hidden.
#pragma once

#include "views/gauge_model.h"

namespace zelk {

GaugeSetup zelk2_gauge_setup(int channel);
// The reading shown for value `v` in display style `style` ("N", "D", "H"), `before` the one
// shown until now.
GaugeReading zelk2_gauge_reading(const GaugeSetup& setup, const GaugeReading& before, double v,
                                 QByteArrayView style);

} // namespace zelk
