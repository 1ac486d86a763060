// The decimal places shown for each channel of a dataset.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

namespace zelk {

// Places for a probe shown with `dispdplace` places and a channel scaled by `scale_gain`: a gain
// above 10 takes the integer part of its log10 off, a gain above 0 and below 0.1 adds that of
// log10(1 / gain), never going below 0; a gain of 0, negative or from 0.1 to 10 keeps them.
int channel_decimal_places(int dispdplace, double scale_gain);

// Sets chNdp of every channel of the current master record (channels 1 to numofch, at most
// 15) and, when master.hasremote is set, of channels 16-30 in the current submaster record
// (the caller positions it at the same record number). The probe code of channel n is byte n of
// master.probes (byte n - 15 of master.rprobes for 16-30); a code without a probes record
// counts as 0 places.
void CalculateDecimalPlaces();

// The decimal places of every channel of the record (channels 1 to numofch, and 16-30 when
// hasremote is set) from the probe codes of probes / rprobes and each channel's scale gain.
void CalculateDecimalPlaces(RegistryRecord& record, dbf::Table& probes);

} // namespace zelk
