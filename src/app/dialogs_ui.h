// The message boxes of the program: QMessageBox with the given title, text, icon class and
// buttons, over the active window.
#pragma once

#include "app/dialogs.h"

namespace zelk {

class QtDialogs final : public Dialogs {
  public:
    Answer ask(const QByteArray& text, const QByteArray& title, MessageIcon icon,
               Buttons buttons) override;
    // The active window and its focused control by object name (class name when unnamed),
    // and the primary screen's size.
    WindowFacts window_facts() const override;
};

} // namespace zelk
