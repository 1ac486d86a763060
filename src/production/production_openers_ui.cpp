/*
 * Binds each window's name to a call that opens it, so that callers need only the name and no
 * header of the window. The window entries go through window_entry, which is handed a lambda
 * around the open function. The last three entries, bound to hot keys, skip that wrapper: they
 * take the argument list themselves and return a QVariant. The inspector windows add their own
 * names to the same object from their own unit.
 */
#include "production/production_openers_ui.h"

#include "app/openers.h"
#include "app/window_entry.h"
#include "logger_model/equation_test_window.h"
#include "production/bench_tester_window.h"
#include "production/bootload_station_window.h"
#include "production/bulk_humidity_window.h"
#include "production/bulk_water_window.h"
#include "production/clock_testers_window.h"
#include "production/diagnostic_window.h"
#include "production/factory_window.h"
#include "production/firmware_update_window.h"
#include "production/general_toolbox_window.h"
#include "production/inspector_openers_ui.h"
#include "production/read_reset_logger_window.h"
#include "production/reference_calibration_window.h"
#include "production/start_on_connect_window.h"
#include "production/table_browse_window.h"

namespace zelk {

void register_production_openers(Openers& o) {
    o.set("firmwareuploader", window_entry([] { return open_firmwareuploader(); }));
    o.set("zelk_diagnostic", window_entry([] { return open_zelk_diagnostic(); }));
    o.set("zelk_general_toolbox", window_entry([] { return open_zelk_general_toolbox(); }));
    o.set("zelk_read_reset_logger", window_entry([] { return open_zelk_read_reset_logger(); }));
    o.set("zelk_factory", window_entry([] { return open_zelk_factory(); }));
    o.set("start_on_connect", window_entry([] { return open_start_on_connect(); }));
    o.set("log_setup", window_entry([] { return open_log_setup(); }));
    o.set("equationtest", window_entry([] { return open_equation_test_window(); }));
    register_inspector_openers(o);
    o.set("bulkwater", window_entry([] { return open_bulkwater(); }));
    o.set("bulkwaterhistory", window_entry([] { return open_bulkwaterhistory(); }));
    o.set("bulkhumidity", window_entry([] { return open_bulkhumidity(); }));
    o.set("testkvrx", window_entry([] { return open_testkvrx(); }));
    o.set("calibratereference", window_entry([] { return open_calibratereference(); }));
    o.set("zelk_watch", window_entry([] { return open_zelk_watch(); }));
    o.set("zelk_sync", window_entry([] { return open_zelk_sync(); }));
    o.set("rtclock_test", window_entry([] { return open_rtclock_test(); }));
    o.set("rtclock_longtest", window_entry([] { return open_rtclock_longtest(); }));
    o.set("time_test", window_entry([] { return open_time_test(); }));
    o.set("vr3cabletest", window_entry([] { return open_vr3cabletest(); }));
    o.set("dtester", window_entry([] { return open_dtester(); }));
    // The hot keys name the table of the view in front; without it the dataset shown.
    const auto point = [](bool at75) {
        // at75 is copied into the returned lambda because the outer call has ended long before the
        // key is pressed; a reference would dangle by then.
        return [at75](const QVariantList& args) {
            const QByteArray alias = args.isEmpty() ? QByteArray() : args[0].toByteArray();
            // An empty first argument counts as none: both [] and [""] take the point from
            // "active", while ["abc"] takes it from the table "abc". Further arguments are
            // ignored.
            return QVariant(take_humidity_point(at75, alias.isEmpty() ? "active" : alias));
        };
    };
    o.set("get75", point(true));
    o.set("get33", point(false));
    // The hot key has no result, but the entry must still return a value, hence the empty
    // QVariant.
    o.set("vnsensor", [](const QVariantList&) {
        vnsensor_hot_key();
        return QVariant();
    });
}

} // namespace zelk
