/*
 * Passes the dataset store's requests on to the App's hook service, the toolbar and the window
 * openers, one call each, keeping no state.
 */
#include "datasets/store_links.h"

#include "shell/app.h"
#include "shell/openers.h"
#include "shell/toolbar_actions.h"
#include "shell/toolbar_state.h"

namespace zelk {

DatasetHooks& dataset_hooks() {
    // Returned by reference, so a hook assigned through it changes the shared set.
    return app().service<DatasetHooks>();
}

void refresh_toolbar() {
    toolbar_update();
}

void toolbar_connection_made() {
    toolbar_state().connection_made();
}

void toolbar_connection_lost() {
    toolbar_state().connection_lost();
}

void toolbar_dataset_chosen(bool connected) {
    toolbar_state().dataset_chosen(connected);
}

void press_toolbar(ToolbarMember member) {
    toolbar_press(member);
}

bool window_is_open(const char* name) {
    return openers().is_open(name);
}

void close_window(const char* name) {
    openers().close(name);
}

void run_entry(const char* name) {
    openers().run(name);
}

} // namespace zelk
