// The 32 colour schemes of the live gauges and trend tiles (probe catalogue field gaugecol):
// a bar colour for bar, bulb, base and hub, and a background colour for the panel and dial.
#pragma once

#include <QtGlobal>

namespace zelk {

struct Rgb {
    int red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The program's stored colour number: red + 256 x green + 65536 x blue.
inline qint64 rgb_number(const Rgb& c) {
    return c.red + 256 * c.green + 65536 * qint64(c.blue);
}

struct GaugeColours {
    Rgb bar;
    Rgb background;
    friend bool operator==(const GaugeColours&, const GaugeColours&) = default;
};

// The colours a gauge has before any scheme is applied.
inline constexpr GaugeColours kDesignedGaugeColours{{255, 0, 0}, {192, 192, 192}};

// The scheme `gaugecol` (1 to 32); any other number leaves `designed` as it is.
GaugeColours gauge_colours(int gaugecol, GaugeColours designed = kDesignedGaugeColours);

// Black or white, whichever reads better on `background` (scale texts on the panel).
Rgb readable_text_colour(const Rgb& background);

} // namespace zelk
