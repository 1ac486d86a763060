// The start condition editor start_condition: "channel N goes above (or below) the value V",
// V in the channel's units, encoded as the record's 3-byte startcond (byte 1: bits 0-4 the
// channel minus 1, bit 5 the comparison on the raw count, bit 7 set; bytes 2-3 the threshold
// count, low byte first) and decoded back. The panel (start_condition_widget.h) shows this
// state; it works on the record the caller keeps current (the connected logger's).
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "setup/threshold_search.h"
#include "views/start_condition.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <functional>
#include <optional>

namespace zelk {

class StartConditionEditor {
  public:
    // Builds the channel list (startChannels), chooses "No Condition" and decodes the record.
    StartConditionEditor(RegistryRecord record, dbf::Table& probes);

    // startChannels: "No Condition", then channels 1-15 with a probe fitted.
    const QList<StartConditionChannel>& channels() const { return channels_; }

    // start_condition_display: decodes startcond into the state and data1..data3.
    void display();
    // start_condition_process: encodes the state into data1..data3 and, for a channel whose
    // value the sensor reaches, into startcond. True when stored and for "No Condition"
    // (nothing stored); false, and nothing stored, when the value is out of the sensor's range
    // or the channel's scale gain is 0: a message box tells it once for each value, channel
    // and direction refused, not at every focus change.
    bool process();

    // The user's events (code that sets the boxes acts the same).
    void choose_row(int row);                        // the channel list
    void choose_direction(bool above);               // "Above" or "Below"
    void leave_value(double value);                  // the value box loses the focus
    void set_value(double value) { value_ = value; } // typing alone encodes nothing
    // The click on the units label: the "Start Condition Window" box.
    void show_byte_dump() const;
    QByteArray byte_dump() const;

    int row() const { return row_; }
    bool above() const { return above_; }
    double value() const { return value_; }
    QByteArray units() const;
    const std::array<int, 3>& data() const { return data_; }

    // Asked after an out-of-range value: give the focus back to the value box.
    std::function<void()> focus_value;

  private:
    double ap() const { return record_.number("t1avgtime"); }
    void refuse(const QByteArray& text, const char* title);

    ConditionRefusal refusal_;

    RegistryRecord record_;
    dbf::Table* probes_;
    QList<StartConditionChannel> channels_;
    int row_ = 0;
    bool above_ = true;
    double value_ = 0;
    std::array<int, 3> data_{};
};

inline constexpr char kByteDumpTitle[] = "Start Condition Window";

} // namespace zelk
