#pragma once

namespace zelk {

class Openers;

// The windows of the export and printing subsystem opened by name: "zelk_export", "zelk_print"
// (the toolbar's eight arguments), "zelk_report" and "print_graph" (the scale type and the
// drawing flags of graph_channel).
void register_output_openers(Openers& o);

} // namespace zelk
