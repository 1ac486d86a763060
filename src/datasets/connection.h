// The connected logger's registry record from connection to loss.
//
// A connect action opens its transport and calls ConnectionMade, which reads the logger and
// makes its record "Connected Logger" (live, active) with an empty data table
// "Connected Logger.dbf"; a lost link reaches ConnectionLost, which, from its fourth
// consecutive call, renames the record "Disconnected Logger" and keeps its table. Downloaded
// samples that no save holds are never thrown away by a later connection: they become a
// dataset of their own first (keep_unsaved_logger_data).
#pragma once

#include <QByteArray>

namespace zelk {

// Reads the logger on the current transport and makes it the connected dataset. Success:
// sys_connected true, master on the live and active "Connected Logger" record, `active` open on
// "Connected Logger.dbf". Failure (configuration not read, refused, calibration not read):
// sys_connected false, the attempt's record named "Delete", the dataset shown before still
// shown, and errormessage (shown on the status bar) telling why. A reply of the handheld
// transporter abandons the action (AbandonAction passes through).
void ConnectionMade();

// Counts a missed acknowledgement while disconnects is below 3 ("No Connection Ack..." and the
// count); from then on drops the link: "Disconnected Logger", logger buttons off (save stays),
// the real-time display and Logger Control closed. Closes no port.
void ConnectionLost();
// A port moved (another port or link kind chosen) while a logger is connected: that logger is
// not the one behind the port now, so its connection ends at once (status "Not Connected").
// Nothing while no logger is connected or an exchange holds the port.
void end_connection_for_port_move();

// Switches the main window's Timer1 on (true); it has no off switch of its own here.
void CommsOn(bool on);

// When the connected logger's table "Connected Logger.dbf" holds rows that no saved dataset
// of the same logger run holds (same type, serial number and trip count, same row count and
// last sample), the record `recno` (a "Connected Logger" or "Disconnected Logger" record) takes
// a name of its own, `default name` + "_unsaved" (then "_2", "_3" ...), with a copy of that
// table, and is no longer live (a dataset shown stays shown). True when nothing had to be kept
// or it was kept; false, with errormessage, when the copy failed (the caller must then not
// replace the table).
bool keep_unsaved_logger_data(qint64 recno);
// True when keep_unsaved_logger_data(recno) would keep rows: the table holds rows no save holds.
bool logger_data_unsaved(qint64 recno);

// The version of a saved dataset's name for the connection's previous-download step: the
// digits after the first "ver_" (lower case only; 0 when none follow), 1 without "ver_".
qint64 saved_version(const QByteArray& filename);

} // namespace zelk
