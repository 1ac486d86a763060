/*
 * Registers the export and printing windows by name, so that a caller can run, query, close or
 * raise one without knowing its class. Windows opened without arguments go through window_entry,
 * the other two through entry_with_args, which pairs an open function with a find function.
 */
#include "output/output_openers_ui.h"

#include "app/folders.h"
#include "app/openers.h"
#include "app/window_entry.h"
#include "output/export_window.h"
#include "output/graph_print_window.h"
#include "output/print_window.h"
#include "output/report_window.h"

namespace zelk {

namespace {

// A window opened with arguments, found again through its own pointer.
template <class Open, class Find> Openers::Entry entry_with_args(Open open, Find find) {
    // The entry stores no window pointer: find is called afresh for each query, so a window that
    // has gone is seen as null and close and raise then do nothing.
    Openers::Entry entry;
    entry.run = [open](const QVariantList& args) {
        return QVariant::fromValue<QObject*>(open(args));
    };
    entry.is_open = [find] { return find() && find()->isVisible(); };
    entry.close = [find] {
        if (QWidget* w = find()) w->close();
    };
    entry.raise = [find] {
        if (QWidget* w = find()) {
            w->raise();
            w->activateWindow();
        }
    };
    return entry;
}

} // namespace

void register_output_openers(Openers& o) {
    o.set("zelk_export", window_entry([] {
              set_folder_exe();
              return open_zelk_export();
          }));
    o.set("zelk_print",
          entry_with_args([](const QVariantList& args) { return open_zelk_print(args); },
                          [] { return zelk_print_window(); }));
    o.set("zelk_report", window_entry([] { return open_zelk_report(); }));
    // The scale type (1 absolute, 2 percent, 3 manual), then the drawing flags of graph_channel.
    o.set("print_graph", entry_with_args(
                             [](const QVariantList& args) {
                                 GraphPrintSource source;
                                 // A missing argument reads as an invalid QVariant, so a call
                                 // without flags gives an empty graph_channel, and one without
                                 // arguments also a scale type of 0.
                                 for (const QVariant& flag : args.value(1).toList())
                                     source.graph_channel.push_back(flag.toBool());
                                 return open_print_graph(args.value(0).toInt(), std::move(source));
                             },
                             [] { return print_graph_window(); }));
}

} // namespace zelk
