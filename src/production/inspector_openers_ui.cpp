/*
 * Builds the inspection windows out of one general text window, giving each its name, caption,
 * buttons and text source, and registers them under names that other code can run. Some windows
 * compute their text once on opening, others wait for a button, and one has only buttons. The
 * producers of the text live elsewhere; the functions here decide when they are called and whether
 * the result replaces the box or is added to it.
 */
#include "production/inspector_openers_ui.h"

#include "app/folders.h"
#include "app/openers.h"
#include "app/window_entry.h"
#include "production/buffer_viewers.h"
#include "production/decoders.h"
#include "production/log_inspectors.h"
#include "production/page0_clone.h"
#include "production/page_dump_window.h"
#include "production/realtime_test_window.h"
#include "production/text_tool_window.h"
#include "production/weather_import.h"
#include "production/weather_utilities_window.h"

#include <QPlainTextEdit>

namespace zelk {

namespace {

// Raising and activating after the show brings the window to the front with the focus. The pointer
// is returned so an opener can end with this call.
TextToolWindow* shown(TextToolWindow* w) {
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// A window whose text is built once, when it opens.
TextToolWindow* decoder(const char* name, const char* caption, const QByteArray& text) {
    auto* w = new TextToolWindow(name, caption);
    // Read-only stops typing by the user but not the text set by code on the next line.
    w->text_box()->setReadOnly(true);
    w->set_text(text);
    return shown(w);
}

} // namespace

TextToolWindow* open_logview() {
    auto* w = new TextToolWindow("logview", "LogView", true);
    w->add_button("Select Log File", [w] {
        // The box changes only when the selection yields a text; otherwise the listing of the
        // previous file stays. The button's action holds a plain pointer to the window it belongs
        // to.
        if (const auto text = logview_select(choose_log_file())) w->set_text(*text);
    });
    return shown(w);
}

TextToolWindow* open_showlog() {
    auto* w = new TextToolWindow("showlog", "Show Log");
    w->add_button("Select Log File", [w] {
        if (const auto text = showlog_select(choose_log_file())) w->set_text(*text);
    });
    return shown(w);
}

TextToolWindow* open_clone_page0_from_log() {
    auto* w = new TextToolWindow("clone_page0_from_log", "Clone Page 0 from a Log File", true);
    w->add_button("Select Log File", [w] {
        if (const auto text = clone_select(choose_log_file())) w->set_text(*text);
    });
    // The clone is called without arguments and doesn't receive the box's content, so editing the
    // text shown doesn't pass anything on to it.
    w->add_button("Clone Page 0 to connected logger", [] { clone_page0(); });
    return shown(w);
}

TextToolWindow* open_display_poly_page() {
    auto* w = new TextToolWindow("display_poly_page", "Display Polynomial  Page");
    w->add_button("EXIT", [w] { w->close(); });
    w->text_box()->setReadOnly(true);
    // Shown before the page is fetched, unlike the other display windows, so the window is already
    // up while the text is obtained. When there is none it stays open and empty.
    shown(w);
    if (const auto text = display_poly_page_text()) w->set_text(*text);
    return w;
}

TextToolWindow* open_polydisp1() {
    auto* w = new TextToolWindow("polydisp1", "Poly Display");
    w->add_button("Exit", [w] { w->close(); });
    w->text_box()->setReadOnly(true);
    // This source returns a text in every case, so the box is filled before the window appears.
    w->set_text(polydisp1_text());
    return shown(w);
}

TextToolWindow* open_show_probe_mode() {
    return decoder("show_probe_mode", "Show Probe and Mode", show_probe_mode_text());
}

TextToolWindow* open_show_alarms() {
    return decoder("show_alarms", "Show Alarms", show_alarms_text());
}

TextToolWindow* open_show_lastreset() {
    return decoder("show_lastreset", "Show Last Reset", show_lastreset_text());
}

TextToolWindow* open_raw_data_viewer() {
    auto* w = new TextToolWindow("raw_data_viewer", "Raw Data Viewer", true);
    // Each press adds a new listing below the earlier ones, so two presses leave two listings in
    // the box.
    w->add_button("Process Raw_Data", [w] { w->append_text(raw_data_listing()); });
    return shown(w);
}

TextToolWindow* open_adownloadarray_viewer() {
    auto* w = new TextToolWindow("adownloadarray_viewer", "aDownloadPages Viewer", true);
    // Appends like the raw data viewer, which lets listings taken at different moments be compared
    // in one box.
    w->add_button("Process aDownloadPages", [w] { w->append_text(adownloadpages_listing()); });
    return shown(w);
}

TextToolWindow* open_zelkds() {
    auto* w = new TextToolWindow("zelkds", "Form1");
    w->add_button("Open Zelk7DS File", [] { zelkds_open(); });
    w->add_button("Save Zelk7DS File", [] { zelkds_save(); });
    w->add_button("Create My Zelk Data", [] { create_my_zelk_data(); });
    w->add_button("Set Default to My Zelk Data", [] { default_to_my_zelk_data(); });
    // The four actions have no text to show here, so the box is hidden and the window shrunk to a
    // strip around its buttons.
    w->text_box()->hide();
    w->resize(480, 80);
    return shown(w);
}

// Links each opener name to its function. The names are the keys other code uses to run an entry
// or ask whether it exists, so renaming one here cuts off its callers without a compile error.
// Nothing is opened by registering; each lambda runs when its entry is used.
void register_inspector_openers(Openers& o) {
    o.set("getpagehexdump", window_entry([] { return open_getpagehexdump(); }));
    o.set("logview", window_entry([] { return open_logview(); }));
    o.set("showlog", window_entry([] { return open_showlog(); }));
    o.set("clone_page0_from_log", window_entry([] { return open_clone_page0_from_log(); }));
    o.set("display_poly_page", window_entry([] { return open_display_poly_page(); }));
    o.set("polydisp1", window_entry([] { return open_polydisp1(); }));
    o.set("show_probe_mode", window_entry([] { return open_show_probe_mode(); }));
    o.set("show_alarms", window_entry([] { return open_show_alarms(); }));
    o.set("show_lastreset", window_entry([] { return open_show_lastreset(); }));
    o.set("raw_data_viewer", window_entry([] { return open_raw_data_viewer(); }));
    o.set("adownloadarray_viewer", window_entry([] { return open_adownloadarray_viewer(); }));
    o.set("zelkds", window_entry([] { return open_zelkds(); }));
    o.set("vnutil", window_entry([] { return open_vnutil(); }));
    o.set("vntrends", window_entry([] { return open_vntrends(); }));
    o.set("import", window_entry([] {
              // The options are fetched at each run and changed in a local copy, so the database
              // and suffix set here apply to this import alone.
              VnImportOptions options = vn_import_options();
              options.database = "mynew";
              options.suffix = "kiv";
              return run_vn_import(options, true);
          }));
    // Registered directly, not through the window wrapper, because there is no window to hand
    // back; the arguments are ignored and the result is an invalid QVariant.
    o.set("art_test", [](const QVariantList&) {
        run_art_test();
        return QVariant();
    });
}

} // namespace zelk
