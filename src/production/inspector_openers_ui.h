// The inspectors, decoders and viewers of the Diagnostic window as windows of one text box
// (text_tool_window.h), and their openers by name: logview, showlog, clone_page0_from_log,
// display_poly_page, polydisp1, show_probe_mode, show_alarms, show_lastreset,
// raw_data_viewer, adownloadarray_viewer, zelkds; and getpagehexdump, art_test, vnutil,
// vntrends and import.
#pragma once

namespace zelk {

class Openers;
class TextToolWindow;

void register_inspector_openers(Openers& o);

TextToolWindow* open_logview();
TextToolWindow* open_showlog();
TextToolWindow* open_clone_page0_from_log();
TextToolWindow* open_display_poly_page();
TextToolWindow* open_polydisp1();
TextToolWindow* open_show_probe_mode();
TextToolWindow* open_show_alarms();
TextToolWindow* open_show_lastreset();
TextToolWindow* open_raw_data_viewer();
TextToolWindow* open_adownloadarray_viewer();
TextToolWindow* open_zelkds();

} // namespace zelk
