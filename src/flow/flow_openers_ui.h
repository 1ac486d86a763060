#pragma once

namespace zelk {

class Openers;

// The windows of the flow wizards opened by name: "flow_setup_wizard" and
// "zelk_flow_report_wizard".
void register_flow_openers(Openers& o);

} // namespace zelk
