/*
 * Registers the remote communication windows and dialogs under the names by which other code opens
 * them. Most entries wrap an open function in window_entry(); the two phone book choosers and the
 * lost-carrier notice have their own lambdas, because they take arguments or give back a result.
 * The names are the contract with callers such as the module toolbox, so changing one means
 * changing every place that runs it.
 */
#include "remote/remote_openers_ui.h"

#include "app/openers.h"
#include "app/window_entry.h"
#include "remote/ff_console_window.h"
#include "remote/hjbe_console_window.h"
#include "remote/modem_setup_window.h"
#include "remote/modem_window.h"
#include "remote/phone_book.h"
#include "remote/phonebook_window.h"
#include "remote/radio_programmer_window.h"
#include "remote/radio_window.h"
#include "remote/remote_bus_window.h"
#include "remote/remote_test_window.h"
#include "remote/rff_setup_window.h"
#include "remote/water_calibration_window.h"

#include <QApplication>

namespace zelk {

void register_remote_openers(Openers& o) {
    o.set("phonebook", [](const QVariantList& args) {
        // A call without arguments counts as "MENU". The active window is looked up when the entry
        // runs, not at registration, so the phone book gets the window in use at that moment.
        const QByteArray mode = args.isEmpty() ? QByteArray("MENU") : args[0].toByteArray();
        return QVariant(run_phonebook(mode, QApplication::activeWindow()));
    });
    o.set("phonebook7", [](const QVariantList&) {
        return QVariant(run_phonebook7(QApplication::activeWindow()));
    });
    o.set("phonebookedit", window_entry([] { return open_phonebookedit(); }));
    o.set("zelk_modem", window_entry([] { return open_zelk_modem(); }));
    o.set("modem_connection_lost", [](const QVariantList& args) {
        // A missing argument is taken as true. The invalid QVariant returned means there is no
        // result.
        modem_connection_lost(args.value(0, true).toBool());
        return QVariant();
    });
    o.set("zelk_radio_control", window_entry([] { return open_zelk_radio_control(); }));
    o.set("radioprg", window_entry([] { return open_radioprg(); }));
    o.set("wavecomsetup", window_entry([] { return open_wavecomsetup(); }));
    o.set("zelk_remote_modem_setup", window_entry([] { return open_zelk_remote_modem_setup(); }));
    o.set("zelk_remote_module_toolbox",
          window_entry([] { return open_zelk_remote_module_toolbox(); }));
    o.set("zelk_remote_status", window_entry([] { return open_zelk_remote_status(); }));
    o.set("zelk_change_remote_address",
          window_entry([] { return open_zelk_change_remote_address(); }));
    o.set("remote_test", window_entry([] { return open_remote_test(); }));
    o.set("rffsetup", window_entry([] { return open_rffsetup(); }));
    o.set("zelk_cal_remote_water", window_entry([] { return open_zelk_cal_remote_water(); }));
    o.set("progff", window_entry([] { return open_progff(); }));
    // This key has a hyphen that the function name lacks, so callers must spell it exactly as
    // here.
    o.set("zelk_cal_hj-be", window_entry([] { return open_zelk_cal_hjbe(); }));
}

} // namespace zelk
