// The task fixtures as the whole program runs them: the download steps press the main window's
// toolbar, whose download reads the logger and saves the dataset.
#pragma once

#include "front/toolbar_actions.h"
#include "task_fixture.h"

#include <utility>

namespace zelk::test {

// `Fixture`, TaskTest or a fixture derived from it, with the toolbar's press installed (also
// over a restart).
template <class Fixture> class WithToolbarPress : public Fixture {
  protected:
    template <class... Args>
    explicit WithToolbarPress(Args&&... args) : Fixture(std::forward<Args>(args)...) {
        this->set_toolbar_press([](ToolbarMember m) { return toolbar_press(m); });
    }
};

using TaskFlowTest = WithToolbarPress<TaskTest>;

} // namespace zelk::test
