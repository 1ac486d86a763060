// A modem or radio task test with the remote openers registered and the windows closed at its
// end; modem_recipe runs the test's own look at the modem window while the call is up.
#pragma once

#include "app/openers.h"
#include "remote/modem_window.h"
#include "remote/remote_openers_ui.h"
#include "remote_task_fixture.h"
#include "window_helpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelk::test {

class RemoteTaskWindowFixture : public RemoteTaskTest {
  protected:
    RemoteTaskWindowFixture() { register_remote_openers(openers()); }
    ~RemoteTaskWindowFixture() override { close_all_windows(); }
    // The modem recipe with `between` run while the call is up.
    void modem_recipe(std::function<void(ModemWindow&)> between) {
        register_recipe("test_modem", [between] {
            subtask_connect_to_modem();
            ModemWindow* w = find_zelk_modem();
            ASSERT_TRUE(w) << "the connect step opened the modem window";
            between(*w);
            subtask_get_dataset();
            subtask_disconnect_from_modem();
        });
    }
};

} // namespace zelk::test
