#pragma once

namespace zelk {

class Openers;

// The windows of the export subsystem opened by name: "zelk_export".
void register_output_openers(Openers& o);

} // namespace zelk
