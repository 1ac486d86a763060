// The windows of production, diagnostics and firmware that the menu, the toolbar and other
// windows open by name.
#pragma once

namespace zelk {

class Openers;

// "firmwareuploader", "zelk_diagnostic", "zelk_general_toolbox", "zelk_read_reset_logger",
// and "equationtest" (the logger model's equation editor, which only the Diagnostic window
// opens).
void register_production_openers(Openers& o);

} // namespace zelk
