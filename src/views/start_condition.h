// The connected logger's stored start condition as one line for the user, such as
// "Water Temp is Above 25.00C". The threshold is stored as a raw count and is converted through
// the channel's probe equations and scaling as the readings are.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>
#include <QList>

namespace zelk {

// One entry of the start-condition channel list: "No Condition" first, then each channel 1-15
// with a probe fitted, in channel order (the list the start-condition editor offers).
struct StartConditionChannel {
    QByteArray name, units;
    int channel = 0;
    qint64 probe_code = 0;
    double scale_offset = 0, scale_gain = 0, cal_offset = 0, cal_gain = 0;
};
QList<StartConditionChannel> start_condition_channels(const RegistryRecord& record);
// Channel n's entry: names, probe code, scaling and calibration from the record.
StartConditionChannel start_condition_channel(const RegistryRecord& record, int n);

// startcond byte 1: bit 7 a condition is set, bits 0-3 the channel minus 1, bit 5 the
// comparison (above for an ordinary probe, below for one with a negative coefficient); bytes 2
// and 3 the threshold count, low byte first.
struct StartCondition {
    bool set = false;
    int channel = 0;
    bool flag = false; // bit 5
    int count = 0;
};
StartCondition decode_startcond(const QByteArray& startcond);

// " is Above " or " is Below ".
QByteArray start_comparison_word(bool flag, bool negco);

// The text for the current master record: name, comparison word, the value with two places
// and the units straight after it. A channel not in the list reads as "No Condition" (value
// 0, units a blank). Without a condition set: "No Condition". Sets the equation context (x,
// a, so, sg, co, cg) and leaves it so; changes no table.
QByteArray start_condition_display(const RegistryRecord& record, dbf::Table& probes);
// The same over the shared tables (master, submaster and probes); "No Condition" when they are
// not open.
QByteArray start_condition_display();

} // namespace zelk
