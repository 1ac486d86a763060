// The alarm pop-ups alarm1 (red) and alarm2 (yellow): a window without a title bar naming the
// triggered alarm output, with the real-time display's alarm text, the alarm sound every 3 s,
// and the buttons "Quit", "Reset Logger Alarm", "Disable Computer Alarm" and mute.
#pragma once

#include "views/alarm_popup.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace zelk {

class AlarmPopup final : public QWidget {
    Q_OBJECT
  public:
    // `output` 1 or 2. The pop-up stands below the top of `main_window` (the program's main
    // window when none is given).
    AlarmPopup(int output, const QByteArray& alarm_text, QWidget* main_window = nullptr);

    AlarmPopupLogic& logic() { return logic_; }
    // Closed by the real-time display as the output's alarm cleared.
    void close_by_display();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    AlarmPopupLogic logic_;
};

// Opens a further pop-up for the output (pop-ups are independent of the real-time window).
AlarmPopup* open_alarm_popup(int output, const QByteArray& alarm_text);
// Closes every open pop-up of the output, as the real-time display does by name.
void close_alarm_popups(int output);
QList<AlarmPopup*> open_alarm_popups(int output);

// The platform's bell: "zelk_alarm.wav" through Qt Multimedia, the system beep as default.
// Installed as the App's bell by the first pop-up unless another bell is installed.
class SoundEffectBell final : public AlarmBell {
  public:
    SoundEffectBell();
    ~SoundEffectBell() override;
    void set_sound(const QString& wav_path) override;
    void set_default() override;
    void ring() override;

  private:
    struct Player;
    std::unique_ptr<Player> player_;
    bool custom_ = false;
};

} // namespace zelk
