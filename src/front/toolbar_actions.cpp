#include "front/toolbar_actions.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/port_in_use.h"
#include "app/registry_names.h"
#include "app/shared_tables.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/table_access.h"
#include "app/tables.h"
#include "datasets/connected_record.h"
#include "datasets/logger_download.h"
#include "datasets/registry.h"
#include "datasets/save.h"
#include "datasets/zelk7ds_file.h"
#include "front/comms_port.h"
#include "views/view_report.h"

namespace zelk {

namespace {

using M = ToolbarMember;

struct ToolbarContext {
    std::function<QObject*()> active_window;
};

ToolbarContext& context() {
    return app().service<ToolbarContext>();
}

TableAccess& tables() {
    return app().tables();
}

void box(const QByteArray& text, const QByteArray& title = {},
         MessageIcon icon = MessageIcon::None) {
    app().display().message_box(text, title, icon);
}

bool active_open() {
    return tables().is_open("active");
}

// The data check of export, reports, trends and the views: true to go on.
bool data_check(M member) {
    if (tables().reccount("active") > 0) return true;
    const bool connected = begins_with_equal(toolbar_state().list_value(), "Connected Logger");
    box(connected ? "No Data has been Downloaded from the Connected Logger"
                  : "No Data in this Dataset",
        member == M::trend ? "Trend View" : "Values View", MessageIcon::Information);
    return false;
}

// Flags exactly one registry record active: the one at `recno`, or the first one for which
// `pick` holds. False when there is none.
bool flag_active(qint64 recno) {
    TableAccess& t = tables();
    const qint64 count = t.reccount("master");
    if (recno < 1 || recno > count) return false;
    for (qint64 r = 1; r <= count; ++r)
        if (t.go("master", r) && t.field("master", "active").toBool())
            t.replace("master", "active", false);
    t.go("master", recno);
    t.replace("master", "active", true);
    return true;
}

void acquire() {
    App& a = app();
    Publics& p = a.publics;
    // A press while an exchange holds the port (a download started by hand, a Timer3 tick
    // meanwhile, Logger Control's read) must not start a second one on the same port; it says
    // so. A port the Options window failed to open holds nothing: the download then reports
    // its own failure.
    if (!port_free_for_exchange()) return;
    // The download and its save hold the port: no exchange may change the record or the
    // image between the two.
    const PortInUse hold;
    openers().close("zelk_realtime");
    DownloadRequest request;
    if (tables().field("options", "get_db_con").toBool() && tables().reccount("active") > 0) {
        request.kind = DownloadKind::Update;
        p.waitwindowmesg = "Updating Dataset with Download and SAVE - Please Wait....";
    } else {
        p.waitwindowmesg = "Creating New Dataset with Download and SAVE - Please Wait....";
        // The download goes on with the configuration as stored.
        request.go_on_without_configuration = [] {
            box("Bad Config read");
            return true;
        };
    }
    message_display("");
    const DownloadOutcome outcome = download_logger(request);
    p.waitwindowmesg = "Clear";
    if (!outcome.stored()) {
        // The rows in `active` are those of before: saving them under a new name with the record
        // just read would make a dataset that never was. The reason stays on the status line.
        message_display(outcome.reason);
        if (!p.this_is_a_revo_op)
            box("Nothing was downloaded, and the dataset shown is as it was.\r\r" + outcome.reason,
                "Data Download", MessageIcon::Warning);
        p.errormessage = outcome.reason;
        p.revo_module_status = TaskStatus::Fail;
        toolbar_update();
        return;
    }
    message_display("Finished process");
    // What came is saved, but a task never takes a download with samples missing for a pass:
    // it would mail or upload it as the dataset.
    const bool whole = outcome.complete() || !p.this_is_a_revo_op;
    const bool any = tables().reccount("active") > 0;
    const bool saved = saveas("DefaultFileName") && any;
    p.revo_module_status = whole && saved ? TaskStatus::Pass : TaskStatus::Fail;
    toolbar_update();
}

void new_view(int layout) {
    if (!active_open()) {
        box(kNoActiveDataSet);
        return;
    }
    if (!data_check(M::Command1)) return;
    open_next_view(layout);
}

void print() {
    Openers& o = openers();
    if (o.is_open("zelk_print")) {
        o.raise("zelk_print");
        return;
    }
    QObject* window = context().active_window ? context().active_window() : nullptr;
    if (!is_view_form(window)) {
        box("The Active Form must be a Dataset View Form", "Print", MessageIcon::Warning);
        return;
    }
    const ViewReportInfo view = read_view_report(window);
    fill_report_arrays(view, app().publics);
    set_folder_exe();
    o.run("zelk_print", print_window_args(view));
}

// export, Command7 and trend: `active` open and not empty; the report and trend windows open
// only once.
void checked_window(M member, const char* window, bool once) {
    Openers& o = openers();
    if (once && o.is_open(window)) return;
    if (!active_open()) {
        box(kNoActiveDataSet);
        return;
    }
    if (!data_check(member)) return;
    set_folder_exe();
    o.run(window);
}

void logger_control() {
    Openers& o = openers();
    if (o.is_open("zelk_control")) {
        o.raise("zelk_control");
        return;
    }
    const qint64 live = connected_recno();
    if (live > 0) flag_active(live);
    setactive();
    if (live > 0) tables().go("master", live);
    toolbar_update();
    set_folder_exe();
    o.run("zelk_control");
}

} // namespace

void toolbar_create() {
    toolbar_update();
    ToolbarState& state = toolbar_state();
    if (state.filename().isEmpty()) state.set_list({kNoFiles}, 0);
    if (app().environment.diagnostic_on) state.show_diagnostic();
}

void toolbar_choose_dataset(qint64 position) {
    // While an exchange holds the port (its waits let the list be used), another dataset would
    // become `active` under the download, which would decode into that dataset's table.
    if (exchange_holds_port()) {
        ToolbarState& state = toolbar_state();
        state.set_list(state.filename(), active_record_number());
        refuse_port_in_use();
        return;
    }
    if (!flag_active(position)) return;
    setactive();
    tables().go("master", position);
    const bool connected = begins_with_equal(
        tables().field("master", "filename").toByteArray().trimmed(), "Connected Logger");
    ToolbarState& state = toolbar_state();
    state.set_list(state.filename(), position);
    state.dataset_chosen(connected);
    if (!connected) {
        openers().close("zelk_realtime");
        openers().close("zelk_control");
    }
}

bool toolbar_press(ToolbarMember member) {
    if (!member_available(member, toolbar_state(), openers())) return false;
    Openers& o = openers();
    switch (member) {
    case M::acquire:
        acquire();
        break;
    case M::open:
        get_zelk7ds_and_open();
        break;
    case M::save:
        new_zelk7_save();
        message_display(app().publics.errormessage);
        break;
    case M::join:
        set_folder_exe();
        o.run("new_zelk_join");
        break;
    case M::export_:
        checked_window(member, "zelk_export", false);
        break;
    case M::Command6:
        print();
        break;
    case M::Command1:
        new_view(1);
        break;
    case M::Command3:
        new_view(2);
        break;
    case M::Command2:
        new_view(3);
        break;
    case M::Command7:
        checked_window(member, "zelk_report", true);
        break;
    case M::trend:
        checked_window(member, "zelk_trend", true);
        break;
    case M::Command4:
        if (o.is_open("zelk_realtime")) break;
        set_folder_exe();
        o.run("zelk_realtime");
        break;
    case M::Command5:
        logger_control();
        break;
    case M::diagnostic:
        if (o.is_open("zelk_diagnostic") && o.raise("zelk_diagnostic")) break;
        set_folder_exe();
        o.run("zelk_diagnostic");
        break;
    }
    return true;
}

void set_active_window_source(std::function<QObject*()> source) {
    context().active_window = std::move(source);
}

void menu_trends() {
    if (!active_open()) {
        box(kNoActiveDataSet);
        return;
    }
    set_folder_exe();
    openers().run("zelk_trend");
}

void menu_change_units() {
    if (tables().field("master", "is_dds").toBool()) {
        box("Change Units function not available for Derived Datasets", "Change Units",
            MessageIcon::Warning);
        return;
    }
    openers().run("zelk_change_units");
}

} // namespace zelk
