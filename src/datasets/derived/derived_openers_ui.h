// The names under which the menu reaches the derived-channel, unit-change, scale-calculator
// and ZELKDATA tools (app/openers.h).
#pragma once

namespace zelk {

class Openers;

// - "zelk_addchannel", "zelk_change_units", "makedds": windows (with is_open, close, raise).
// - "zelk_calc_units": runs the modal calculator; returns {ret_offset, ret_gain} as a list,
//   999999999 in both when it was cancelled.
// - "save_ZELKDATA": packs the active dataset; returns the path written (empty on a failure).
// - "open_zelkDS": opens "aaaaaaaaaa.ZelkDS" of the data folder; returns whether it did.
void register_derived_openers(Openers& openers);

} // namespace zelk
