// What the logic needs of the main window's status line, wait window, timers and message
// boxes. The main window implements it; logic never sees a widget. Texts are cp1252.
#pragma once

#include <QByteArray>

#include <functional>

namespace zelk {

// Icon classes of a message box.
enum class MessageIcon { None = 0, Stop = 16, Question = 32, Warning = 48, Information = 64 };

class StatusDisplay {
  public:
    virtual ~StatusDisplay() = default;

    // The status bar's text, shown as given.
    virtual void set_status_text(const QByteArray& text) = 0;
    virtual void set_status_bar_visible(bool visible) = 0;

    // The centred wait window: shown (or replaced) without blocking until cleared. `row` and
    // `column` are in character cells of the screen (column of the text's first character).
    virtual void show_wait_window(const QByteArray& text, qint64 row, qint64 column) = 0;
    virtual void clear_wait_window() = 0;
    // A Cancel button on the wait window while `on_cancel` is set (an empty function takes it
    // away); a press calls it. Displays without one ignore it.
    virtual void offer_wait_cancel(std::function<void()> on_cancel) { (void)on_cancel; }

    // messagetimer: switched on, it ticks once after 10 s and puts back the idle status text
    // (idle_status_text, app/status_message.h) among its other duties.
    virtual void start_message_timer() = 0;
    // Timer1: a switch without behaviour that many windows flip.
    virtual void start_timer1() = 0;

    // A message box; returns when the user has closed it.
    virtual void message_box(const QByteArray& text, const QByteArray& title, MessageIcon icon) = 0;
};

// Shows nothing: the display of an App that has no window (tests, start-up).
class NullStatusDisplay final : public StatusDisplay {
  public:
    void set_status_text(const QByteArray&) override {}
    void set_status_bar_visible(bool) override {}
    void show_wait_window(const QByteArray&, qint64, qint64) override {}
    void clear_wait_window() override {}
    void start_message_timer() override {}
    void start_timer1() override {}
    void message_box(const QByteArray&, const QByteArray&, MessageIcon) override {}
};

} // namespace zelk
