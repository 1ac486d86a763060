/*
 * Sounds and silences the alarm of a pop-up and works out its look and place. An activation rings
 * the App's shared bell and starts a ticker that repeats the ring; silencing stops the ticker and
 * puts the default sound back. The flag against further pop-ups lives in the App's publics, so it
 * outlasts the pop-up that set it.
 */
#include "views/alarm_popup.h"

#include "app/app.h"
#include "app/publics.h"

namespace zelk {

namespace {

class SilentBell final : public AlarmBell {
  public:
    void set_sound(const QString&) override {}
    void set_default() override {}
    void ring() override {}
};

struct BellSlot {
    std::shared_ptr<AlarmBell> bell;
};

} // namespace

AlarmBell& alarm_bell() {
    BellSlot& slot = app().service<BellSlot>();
    if (!slot.bell) slot.bell = std::make_shared<SilentBell>();
    return *slot.bell;
}

void set_alarm_bell(std::shared_ptr<AlarmBell> bell) {
    app().service<BellSlot>().bell = std::move(bell);
}

// The silent bell counts as none, so an earlier alarm_bell() call does not keep a real bell from
// being installed.
bool has_alarm_bell() {
    const BellSlot& slot = app().service<BellSlot>();
    return slot.bell && !dynamic_cast<SilentBell*>(slot.bell.get());
}

QString alarm_sound_path() {
    return app().paths().program_dir + kAlarmSoundFile;
}

AlarmPopupLook alarm_popup_look(int output) {
    if (output == 2) return {{255, 255, 0}, 205};
    return {{255, 0, 0}, 5};
}

// A main window at left 100, top 50 and 1000 wide puts alarm2 at x = 100 + (1000 - 600) / 2 = 300
// and y = 50 + 205 = 255.
QPoint alarm_popup_position(int output, const QRect& main_window) {
    return {main_window.left() + (main_window.width() - kAlarmPopupWidth) / 2,
            main_window.top() + alarm_popup_look(output).top_offset};
}

AlarmPopupLogic::AlarmPopupLogic(int output, std::unique_ptr<Ticker> ticker)
    : output_(output == 2 ? 2 : 1), ticker_(std::move(ticker)) {
    ticker_->on_tick = [this] { ring_alarm(); };
}

AlarmPopupLogic::~AlarmPopupLogic() {
    ticker_->stop();
}

// Sets the sound before every ring, because pop-ups share one bell and silencing another one puts
// the default back.
void AlarmPopupLogic::ring_alarm() {
    AlarmBell& bell = alarm_bell();
    bell.set_sound(alarm_sound_path());
    bell.ring();
}

void AlarmPopupLogic::activated() {
    ring_alarm();
    ticker_->start(kAlarmRepeatMs);
}

// The default is set before the ring; in the other order the one ring would still be the alarm
// sound.
void AlarmPopupLogic::silence(bool ring_default) {
    ticker_->stop();
    AlarmBell& bell = alarm_bell();
    bell.set_default();
    if (ring_default) bell.ring();
}

void AlarmPopupLogic::quit() {
    silence(output_ == 1);
}

void AlarmPopupLogic::reset_logger_alarm() {
    app().publics.disablecomputeralarm = false;
}

void AlarmPopupLogic::disable_computer_alarm() {
    app().publics.disablecomputeralarm = true;
    silence(true);
}

void AlarmPopupLogic::mute() {
    silence(true);
}

void AlarmPopupLogic::closed_by_display() {
    silence(false);
}

} // namespace zelk
