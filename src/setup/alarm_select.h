// The alarm condition editor alarmselect: one of the six alarm conditions of the connected
// logger ("when channel N is greater (less) than V, fire alarm output 1 and/or 2"), as four
// bytes: byte 1 bits 0-4 the channel minus 1, bit 5 the comparison on the raw count, bit 6 the
// computer alarm, bit 7 set; bytes 2-3 the threshold count, low byte first; byte 4 bits 0-5
// the "Enable with Alarm" mask (the condition's own bit always set), bit 6 the second and bit 7
// the first alarm output. The editor never writes `alarms` (its page joins the six editors'
// bytes); it writes only its bit of `alarmdir` (1: the condition sets the alarm, 0: clears it).
// The panel (alarm_select_widget.h) shows this state.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "setup/threshold_search.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <functional>

namespace zelk {

// One row of the alarm channel list aChannels: a start-condition row and the mode byte.
struct AlarmChannel : StartConditionChannel {
    int mode = 0;
};
// "No Alarm" (units " "), then channels 1-15 with a probe fitted, then, when the record has
// remote channels, 16-30 with a probe fitted.
QList<AlarmChannel> alarm_channels(const RegistryRecord& record);

// A tick box of the panel: Check1 and Check2 the alarm outputs, Check3 .. Check8 the mask of
// conditions 1-6, Check9 the hidden computer alarm, Check10 "Clear  Alarm".
struct AlarmCheck {
    bool ticked = false;
    bool enabled = true;
    bool shown = true;
    bool read_only = false;
};

class AlarmSelect {
  public:
    // `channels` is the page's aChannels; the record is kept current by the caller. Sets the
    // caption, the own mask box and the output captions; "No Alarm" is chosen.
    AlarmSelect(RegistryRecord record, dbf::Table& probes, QList<AlarmChannel> channels,
                int alarmnumber);

    int alarmnumber() const { return alarmnumber_; }
    const QList<AlarmChannel>& channels() const { return channels_; }
    // The page's rebuilt aChannels; "No Alarm" is chosen (an empty list gives the one row).
    void set_channels(QList<AlarmChannel> channels);

    // Decodes condition `alarmnumber` of the record's alarms into the state and data.
    void display();
    // Encodes the state into data1..data4, for a chosen channel. A value out of the sensor's
    // range, or a channel with a scale gain of 0, is refused with a message box (once for each
    // value, channel and direction refused, not at every focus change) and the focus back in
    // the value box: the bytes keep their last good encoding.
    void process();
    // Enables the controls for a channel, disables them for "No Alarm" (Check10 aside).
    void Refresh();

    // The user's events (code that sets the boxes acts the same).
    void choose_row(int row);
    void choose_direction(bool greater);
    void leave_value(double value);
    void set_value(double value) { value_ = value; }
    // Check1 .. Check10 by number; a read-only box keeps its tick.
    void set_check(int number, bool ticked);

    int row() const { return row_; }
    bool greater() const { return greater_; }
    double value() const { return value_; }
    const QByteArray& units() const { return units_; }
    bool controls_enabled() const { return controls_enabled_; }
    const AlarmCheck& check(int number) const { return checks_[size_t(number - 1)]; }
    const QByteArray& check_caption(int number) const {
        return number == 1 ? caption1_ : caption2_;
    }
    QByteArray label() const { return "Alarm " + QByteArray::number(alarmnumber_); }
    const std::array<int, 4>& data() const { return data_; }
    // The four bytes as the page joins them into alarms.
    QByteArray bytes() const;
    // "1F" .. : the debug labels' two hexadecimal digits of byte k (1-4).
    QByteArray data_text(int k) const;

    std::function<void()> focus_value;

  private:
    AlarmCheck& check_state(int number) { return checks_[size_t(number - 1)]; }
    double ap() const { return record_.number("t1avgtime"); }
    bool alarmdir_bit() const;
    void set_alarmdir_bit(bool set);
    void show_clear_alarm_box();
    void tick_own_mask();
    void refuse(const QByteArray& text, const char* title);

    RegistryRecord record_;
    dbf::Table* probes_;
    QList<AlarmChannel> channels_;
    int alarmnumber_;
    int row_ = 0;
    bool greater_ = true;
    double value_ = 0;
    bool controls_enabled_ = false;
    QByteArray units_ = " ";
    QByteArray caption1_, caption2_;
    std::array<AlarmCheck, 10> checks_{};
    std::array<int, 4> data_{};
    ConditionRefusal refusal_;
};

inline constexpr char kNotLoggedTitle[] = "Alarm Conditions Information";
// The information box of a channel that logs no reading.
QByteArray not_logged_text(const QByteArray& long_name);

} // namespace zelk
