// The alarm pop-ups' behaviour apart from their windows (alarm1 red, alarm2 yellow): the alarm
// sound rung on every activation and then every 3 s until muted or closed, the buttons, and
// where the pop-ups stand.
#pragma once

#include "views/gauge_colours.h"
#include "views/ticker.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

namespace zelk {

// The platform's bell: it plays the sound it is set to, or the system's default sound.
class AlarmBell {
  public:
    virtual ~AlarmBell() = default;
    virtual void set_sound(const QString& wav_path) = 0;
    virtual void set_default() = 0;
    virtual void ring() = 0;
};

// The bell of the current App: the one a window or a test installed, else a silent one.
AlarmBell& alarm_bell();
void set_alarm_bell(std::shared_ptr<AlarmBell> bell);
bool has_alarm_bell();

inline constexpr char kAlarmSoundFile[] = "zelk_alarm.wav";
inline constexpr qint64 kAlarmRepeatMs = 3000;
// The sound clip in the program folder.
QString alarm_sound_path();

struct AlarmPopupLook {
    Rgb background;
    int top_offset; // below the top of the main window
};
AlarmPopupLook alarm_popup_look(int output);
inline constexpr int kAlarmPopupWidth = 600;
// The top-left corner of the pop-up for a main window at `main_window` (screen coordinates):
// centred for 600 pixels, 5 (alarm1) or 205 (alarm2) pixels below the main window's top.
QPoint alarm_popup_position(int output, const QRect& main_window);

class AlarmPopupLogic {
  public:
    AlarmPopupLogic(int output, std::unique_ptr<Ticker> ticker = make_ticker());
    ~AlarmPopupLogic();
    AlarmPopupLogic(const AlarmPopupLogic&) = delete;
    AlarmPopupLogic& operator=(const AlarmPopupLogic&) = delete;

    int output() const { return output_; }
    // The pop-up became the active window: the alarm sounds now and every 3 s.
    void activated();
    // "Quit": silent; the bell back to its default sound, rung once for output 1.
    void quit();
    // "Reset Logger Alarm": pop-ups may open again; nothing else changes.
    void reset_logger_alarm();
    // "Disable Computer Alarm": no further pop-ups; silent, the default sound rung once.
    void disable_computer_alarm();
    // The mute button: silent, the default sound rung once.
    void mute();
    // Closed by the real-time display as the output cleared: silent, the bell back to its
    // default sound without ringing.
    void closed_by_display();

    bool sounding() const { return ticker_->active(); }

  private:
    void ring_alarm();
    void silence(bool ring_default);

    int output_;
    std::unique_ptr<Ticker> ticker_;
};

} // namespace zelk
