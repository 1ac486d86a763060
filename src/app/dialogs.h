// The questions the logic asks the user (the error handler, the start-up's damaged-table
// offers) and the facts of the window layer it records. The windows implement it with message
// boxes (app/dialogs_ui.h); a test answers the questions itself. Texts are cp1252.
#pragma once

#include "app/status_display.h"

#include <QByteArray>

namespace zelk {

enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

// What the error log records of the window layer; empty where unknown.
struct WindowFacts {
    QByteArray active_form;    // the name of the active window
    QByteArray active_control; // the name of its focused control
    QByteArray screen;         // height " by " width, in pixels
    QByteArray video;          // the display adapter kind
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A modal box with a title, an icon class and buttons; returns the button pressed.
    virtual Answer ask(const QByteArray& text, const QByteArray& title, MessageIcon icon,
                       Buttons buttons) = 0;
    virtual WindowFacts window_facts() const { return {}; }
};

// Answers every question with its first button (OK, Yes) without showing anything: the
// dialogs of an App without windows.
class NullDialogs final : public Dialogs {
  public:
    Answer ask(const QByteArray&, const QByteArray&, MessageIcon, Buttons buttons) override {
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
};

} // namespace zelk
