/*
 * Turns a scheme number into a bar and background pair by searching a table of number ranges, and
 * picks black or white text by the brightness of a background.
 */
#include "views/gauge_colours.h"

namespace zelk {

namespace {

constexpr Rgb kRed{255, 0, 0}, kYellow{255, 255, 0}, kMagenta{255, 0, 255}, kOrange{255, 127, 0},
    kBlue{0, 0, 255}, kGreen{0, 255, 0}, kCyan{0, 255, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

struct SchemeGroup {
    int first;
    Rgb bar;
    Rgb backgrounds[5];
    int count;
};

// Each group takes the backgrounds in order, one code each; a bar colour is never its own
// background.
constexpr SchemeGroup kGroups[] = {
    {1, kRed, {kBlue, kGreen, kCyan, kWhite, kBlack}, 5},
    {6, kYellow, {kBlue, kGreen, kCyan, kWhite, kBlack}, 5},
    {11, kMagenta, {kBlue, kGreen, kCyan, kWhite, kBlack}, 5},
    {16, kOrange, {kBlue, kGreen, kCyan, kWhite, kBlack}, 5},
    {21, kBlue, {kGreen, kCyan, kWhite, kBlack}, 4},
    {25, kGreen, {kBlue, kCyan, kWhite, kBlack}, 4},
    {29, kCyan, {kBlue, kGreen, kWhite, kBlack}, 4},
};

} // namespace

GaugeColours gauge_colours(int gaugecol, GaugeColours designed) {
    for (const SchemeGroup& g : kGroups) {
        // Scheme 23 falls in the group starting at 21: k is 2, a blue bar on white. The check
        // against count keeps k off the unfilled fifth background of the groups of four.
        const int k = gaugecol - g.first;
        if (k >= 0 && k < g.count) return {g.bar, g.backgrounds[k]};
    }
    return designed;
}

Rgb readable_text_colour(const Rgb& background) {
    // The weights add up to 1000, so 128000 stands for a grey of 128; pure red gives 76245 and so
    // white text.
    const int luma = 299 * background.red + 587 * background.green + 114 * background.blue;
    return luma >= 128000 ? kBlack : kWhite;
}

} // namespace zelk
