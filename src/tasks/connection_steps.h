// The task steps that reach a logger and get data from it: connecting over a direct serial
// line, a dial-up modem, a radio link or TCP/IP, dropping the connection again, downloading the
// logger's dataset and reading its current values. They act on the current `task` row
// (portnumber, phonnumber, nodenumber) and follow the step convention (tasks/task_engine.h).
//
// The steps drive the logic of the modem, radio and TCP windows (remote/modem_control.h,
// remote/radio_link.h, link/tcp_control.h) as a user drives the windows (the modem and radio
// steps the window on the screen, when the program has one); each is held for the run from its
// opening to its disconnect step, and the dispatcher closes whatever a recipe left open. Every
// connect step ends with a logger connected (ConnectionMade answered) or fails.
#pragma once

#include <QByteArray>

namespace zelk {

class ModemControl;
class RadioControl;

inline constexpr qint64 kCommConnectWaitMs = 10000;
inline constexpr qint64 kModemDialWaitMs = 80000;
inline constexpr qint64 kModemLoggerWaitMs = 21000;
inline constexpr qint64 kRadioConnectWaitMs = 10000;
inline constexpr qint64 kTcpLoggerWaitMs = 15000;
inline constexpr qint64 kDownloadReportWaitMs = 80000;

// The direct serial line on the task's port at the logger's saved speed (the cable test picks
// 19200 or 9600), then the logger read (ConnectionMade) over the serial transport. Failures
// end the recipe: "Comm Fail" with "Comm Port could not be Opened", or "Waiting" with "during
// Comm Port connection to Logger" when the logger does not answer.
void subtask_connect_to_comm();
// Drops the logger connection (and the port with options.releasecom); status "Ready".
void subtask_logger_disconnect();
// With options.releasecom: closes the main window's serial port. Runs whatever the status.
void subtask_release_comm_port();

// Opens the modem window `zelk_modem` (through its opener; a window of the run's own when the
// program has none), sets its port and number to the task's and dials, then reads the logger
// through the call. The window stays usable for the user while the run holds it. A dial that
// fails: "Fail" (or "Waiting") with the modem's own text for a result word that says no call
// is up (BUSY, NO CARRIER, NO ANSWER, NO DIALTONE, DELAYED), else "during connection to Remote
// Modem"; the window is closed at once when no dial command went out. A call up whose logger
// does not answer within 21 s: "Waiting" and "during Modem connection to Logger", the recipe
// ended. A dial that went out is left to the dispatcher's hang-up.
void subtask_connect_to_modem();
// The run's modem window, opened (or the open one brought forward) through its opener
// "zelk_modem"; the control of one of the run's own when the program has no such window.
ModemControl& open_task_modem_control();
// Hangs the modem up and closes the modem window; "Fail" (or "Waiting") with "during
// disconnection from Remote Modem" when the modem does not acknowledge.
void subtask_disconnect_from_modem();
// The run's modem dialled and no hang-up was acknowledged since: the call must be ended.
bool modem_call_may_be_up();

// The radio window `zelk_radio_control` of the run, opened through its opener (or the open
// one brought forward; a control of the run's own when the program has no such window): the
// recipe opens it first, for the length of the recipe, and the connect step when it has not.
// The connect step sets it to Multi Node to the module address of phonnumber and the channel
// nodenumber, connects, and reads the logger once more. No logger connected within 10 s:
// "Fail" with "during Radio connection to Logger". The disconnect step presses its
// "Disconnect and then Finish", which closes it.
RadioControl& open_task_radio_control();
void subtask_connect_to_radio();
void subtask_disconnect_from_radio();

// The TCP window of the run: connects to phonnumber, port nodenumber, and reads the logger.
// No logger connected within 15 s: "Fail" with "during TCP/IP connection to Logger".
void open_task_tcp_control();
void subtask_connect_to_tcp();
// Closes the socket (when connected), the window, and drops the logger connection.
void subtask_disconnect_from_tcp();

// The toolbar's download (full, or newer samples with options.get_db_con) and its save; waits
// up to 80 s for its report. "Fail", or "Waiting" when nothing reported, with "while
// downloading Dataset".
void subtask_get_dataset();
// The real-time read (up to three tries); "Fail" with "during Realtime Read".
void subtask_get_realtime();

// Closes the modem, radio and TCP windows of the run that are still open (the end of every
// run): a call still up is left to the dispatcher's hang-up before this.
void close_task_controls();

} // namespace zelk
