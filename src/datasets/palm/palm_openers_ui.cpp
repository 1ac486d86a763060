/*
 * Binds four names to functions, so a Palm action or window can be started through an Openers
 * object by its name. The two plain actions give a bare callable; the two windows give an Entry of
 * four callables that start the window, tell whether it is open, close it and bring it forward.
 * The last three look the window up anew on each call, so they hold no pointer that could outlive
 * it.
 */
#include "datasets/palm/palm_openers_ui.h"

#include "app/openers.h"
#include "datasets/palm/palm_dialogue.h"
#include "datasets/palm/palm_window.h"
#include "datasets/palm/pdb_file.h"
#include "datasets/palm/transporter_window.h"
#include "datasets/palm/zelkce_file.h"
#include "link/link_context.h"

namespace zelk {

void register_palm_openers(Openers& o) {
    o.set("openpdb", [](const QVariantList&) {
        openpdb();
        return QVariant();
    });
    o.set("zelkce_to_log", [](const QVariantList&) {
        zelkce_to_log();
        return QVariant();
    });
    // run_zelk_palm() runs a modal loop, so this call comes back after the window has closed and
    // there is no window left to return.
    o.set("zelk_palm", Openers::Entry{[](const QVariantList&) {
                                          run_zelk_palm();
                                          return QVariant();
                                      },
                                      [] { return find_zelk_palm() != nullptr; },
                                      [] {
                                          if (ZelkPalm* open = find_zelk_palm()) open->reject();
                                      },
                                      [] {
                                          ZelkPalm* open = find_zelk_palm();
                                          if (open) open->raise();
                                      }});
    o.set("zelk_transporter",
          Openers::Entry{[](const QVariantList&) {
                             return QVariant::fromValue<QObject*>(open_zelk_transporter());
                         },
                         [] { return find_zelk_transporter() != nullptr; },
                         [] {
                             if (ZelkTransporter* open = find_zelk_transporter()) open->close();
                         },
                         [] {
                             if (ZelkTransporter* open = find_zelk_transporter()) {
                                 open->raise();
                                 open->activateWindow();
                             }
                         }});
}

} // namespace zelk
