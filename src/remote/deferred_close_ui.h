// A window whose button action waits inside it (events run meanwhile, so the user may close
// the window) closes only once that action has ended, and runs its closing steps once.
#pragma once

class QCloseEvent;
class QWidget;

namespace zelk {

class DeferredClose {
  public:
    // From closeEvent: while `busy` the event is refused and the close remembered (false);
    // otherwise true the first time, when the window's closing steps are to run.
    bool closing(QCloseEvent* event, bool busy);
    // After an action: closes `window` (soon) when a close was refused meanwhile.
    void after_action(QWidget* window, bool busy) const;
    bool closed() const { return closed_; }

  private:
    bool pending_ = false;
    bool closed_ = false;
};

} // namespace zelk
