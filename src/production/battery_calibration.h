// What the batch stations do in the Logger Control window's calibration editor: a channel's
// first point at a known value (the battery channel at 3.6 V) and a channel's offset and gain,
// each written to the logger by the editor's write button. The window is opened (through its
// opener, when registered) and given 1 s, as a technician would see it; the editor presses act
// on the connected logger's registry record.
#pragma once

namespace zelk {

// Opens the Logger Control window and waits 1 s; false when it cannot be opened.
bool open_logger_control_for_station();
void close_logger_control_for_station();

// Channel `channel`: the first point's actual value, "First Point", 1 s, then write.
void calibrate_first_point(int channel, double actual);
// Channel `channel`: the offset and gain boxes set, then write.
void write_channel_calibration(int channel, double offset, double gain);

} // namespace zelk
