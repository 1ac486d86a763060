// The window on the screen whose control (ModemControl, RadioControl) the task steps drive, as
// a user would: set by the window while it is open, with `close` closing it (the window's
// closing steps run); cleared when it closes. One per control type and App.
#pragma once

#include "app/app.h"

#include <functional>
#include <utility>

namespace zelk {

template <class Control> class ShownControl {
  public:
    static void set(Control* control, std::function<void()> close) {
        state() = {control, control ? std::move(close) : std::function<void()>()};
    }
    static Control* get() { return has_app() ? state().control : nullptr; }
    // Closes the window on the screen; false when none is open.
    static bool close() {
        if (!get()) return false;
        const std::function<void()> close = state().close;
        if (close) close();
        return true;
    }

  private:
    struct State {
        Control* control = nullptr;
        std::function<void()> close;
    };
    static State& state() { return app().service<State>(); }
};

} // namespace zelk
