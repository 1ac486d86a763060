// Names of the per-channel fields of the registry pair: "ch" + channel + suffix, cut to the
// 10 characters a field name may have (channel 10's scale gain is ch10sclgai).
#pragma once

#include <QByteArray>

namespace zelk {

inline QByteArray channel_field_name(int channel, const char* suffix) {
    return ("ch" + QByteArray::number(channel) + suffix).left(10);
}

// Channels 1-15 live in master, 16-30 in submaster.
inline const char* channel_table(int channel) {
    return channel <= 15 ? "master" : "submaster";
}

} // namespace zelk
