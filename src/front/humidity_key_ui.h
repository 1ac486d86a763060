// The diagnostic hot key Alt+C (calchumidity): the two-point humidity calibration from the
// readings Alt+Z and Alt+X took, put into the offset and gain boxes of the calibration editor
// of the window in front (the Logger Control window's Channel and Probe Setup page), whose own
// Write sends it to the logger.
#pragma once

class QWidget;

namespace zelk {

// False, with the status text, when the two readings are equal or no calibration editor is in
// `front`.
bool calchumidity_into(QWidget* front);

} // namespace zelk
