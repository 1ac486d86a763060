#include "app/publics.h"
#include "front/install_all.h"

#include "app/app.h"
#include "app/dialogs_ui.h"
#include "app/openers.h"
#include "datasets/connection.h"
#include "datasets/dataset_hooks.h"
#include "datasets/datasets_openers.h"
#include "datasets/derived/derived_openers_ui.h"
#include "datasets/file_dialog_ui.h"
#include "datasets/join/join_openers_ui.h"
#include "datasets/palm/palm_dialogue.h"
#include "datasets/palm/palm_openers_ui.h"
#include "datasets/palm/palm_window.h"
#include "datasets/save.h"
#include "datasets/zelk7ds_file.h"
#include "flow/flow_openers_ui.h"
#include "front/connection_panel_widget.h"
#include "front/front_openers_ui.h"
#include "front/main_window.h"
#include "front/toolbar_actions.h"
#include "link/link_context.h"
#include "link/link_openers_ui.h"
#include "link/serial_transport.h"
#include "link/tcp_window.h"
#include "link/usb_window.h"
#include "output/output_openers_ui.h"
#include "production/production_openers_ui.h"
#include "production/table_browse_window.h"
#include "remote/remote_openers_ui.h"
#include "setup/setup_openers_ui.h"
#include "tasks/task_engine.h"
#include "tasks/tasks_openers_ui.h"
#include "usermode/usermode_openers_ui.h"
#include "views/layouts/view_openers_ui.h"
#include "views/trends/trend_openers_ui.h"
#include "views/views_openers_ui.h"
#include "zelkmod/zelkmod_openers_ui.h"

#include <QApplication>
#include <QCoreApplication>

#include <functional>

namespace zelk {

namespace {

// A hook added to one of these must also be listed in its visit, which the wiring test reads.
using AnyHook = std::function<void()>;
static_assert(sizeof(AppHooks) == 3 * sizeof(AnyHook));
static_assert(sizeof(LinkHooks) == 8 * sizeof(AnyHook));
static_assert(sizeof(DatasetHooks) == 3 * sizeof(AnyHook));
static_assert(sizeof(PalmHooks) == 1 * sizeof(AnyHook));

struct Unset {
    QStringList* names;
    void operator()(const char* name, bool set) const {
        if (!set) *names << QString::fromLatin1(name);
    }
};

} // namespace

void install_all(App& a) {
    a.set_dialogs(&a.service<QtDialogs>());

    // The ground asks the toolbar and the end of the event loop.
    a.hooks.press_toolbar = [](ToolbarMember member) { return toolbar_press(member); };
    a.hooks.end_program = [] { QCoreApplication::quit(); };
    a.hooks.end_task_run = [] { end_task_run_on_stop(); };

    // The link asks the dataset store and its own windows.
    LinkHooks& link = link_context().hooks;
    link.ConnectionMade = [&a] {
        ConnectionMade();
        return a.publics.sys_connected;
    };
    link.ConnectionLost = [] { ConnectionLost(); };
    link.foundpalm = [] { foundpalm(); };
    link.save_dataset = [] { return !save_dataset().isEmpty(); };
    link.beep = [] { QApplication::beep(); };
    link.release_usb_control = [] { release_zelk_usb_control(); };
    link.release_tcp_control = [] { release_zelk_tcp_control(); };
    link.open_chosen_link = [] {
        MainWindow* main = main_window();
        return main ? main->connection_panel()->logic().open_link()
                    : current_transport().portopen();
    };

    // The dataset store asks its dialogs, the registry browse of diagnostic mode and the
    // USER-mode window's status.
    DatasetHooks& store = dataset_hooks();
    store.choose_file = [](const FileRequest& r) {
        return choose_file_dialog(QApplication::activeWindow(), r);
    };
    store.browse_master = [] { browse_master_record(); };
    store.user_status = [] { usermode_status(); };
    palm_hooks().show_list = [] { run_zelk_palm(); };

    Openers& o = a.service<Openers>();
    register_link_openers(o);
    register_datasets_openers(o);
    register_derived_openers(o);
    register_join_openers(o);
    register_palm_openers(o);
    register_views_openers(o);
    register_trends_openers(o);
    register_layouts_openers(o);
    register_setup_openers(o);
    register_output_openers(o);
    register_remote_openers(o);
    register_tasks_openers(o);
    register_usermode_openers(o);
    register_flow_openers(o);
    register_production_openers(o);
    register_zelkmod_openers(o);
    register_front_openers(o);
}

QStringList unset_hooks(App& a) {
    QStringList names;
    const Unset unset{&names};
    a.hooks.visit(unset);
    link_context().hooks.visit(unset);
    dataset_hooks().visit(unset);
    palm_hooks().visit(unset);
    return names;
}

} // namespace zelk
