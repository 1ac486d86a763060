/*
 * Ties two opener names to the functions that open the flow setup and flow report windows, each
 * wrapped by window_entry.
 */
#include "flow/flow_openers_ui.h"

#include "app/openers.h"
#include "app/window_entry.h"
#include "flow/flow_report_window.h"
#include "flow/flow_setup_window.h"

namespace zelk {

void register_flow_openers(Openers& o) {
    o.set("flow_setup_wizard", window_entry([] { return open_flow_setup_wizard(); }));
    o.set("zelk_flow_report_wizard", window_entry([] { return open_zelk_flow_report_wizard(); }));
}

} // namespace zelk
