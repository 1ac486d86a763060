// Small procedures around the main window's timers, status bar and serial port that many
// windows call. The program version text is getversion (shell/caption.h).
#pragma once

namespace zelk {

// Switches on messagetimer and Timer1.
void enabletimers();
// Does nothing (the timers switch themselves off).
void disabletimers();
// Before a report preview: disabletimers, status bar off.
void beforepreview();
// After a report preview: enabletimers, status bar on with "  " + sys_status + "  ", and the
// same text again after 0.1 s (the preview may write its own text meanwhile).
void afterpreview();
// After a modem call: when the main window's serial port is open, closes it and opens it again
// on port options.commport at "19200,n,8,1", no handshaking, buffers 16384 in and 512 out, no
// receive or send events, RTS off, DTR on. Closing drops DTR, which ends the call. A closed
// port is left closed and untouched.
void modemdisconnect();

} // namespace zelk
