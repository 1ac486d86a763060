// The logic of the Transporter Control window `zelk_transporter`: the handheld transporter's
// record (`transport_master`), the loggers it holds (`transport_loggers`), its serial port
// (options.trans_port, opened at 115200 baud on the main window's serial control `comm`) and
// the search of ports 1 to 4 for a device that answers the echo ping. No transporter command
// exists: clearing, setting the clock or the ID and downloading send nothing.
#pragma once

#include <QByteArray>

#include <array>
#include <functional>

namespace zelk {

inline constexpr int kTransporterPorts = 4;
inline constexpr char kTransporterSettings[] = "115200,n,8,1";

// Opening: every logger row's logtypetxt and logstattxt set from its codes, disable_xs, and
// the port options.trans_port opened at 115200 (a failure reported through the long
// port-open texts; nothing else happens then).
void transporter_opening();
// Closing: enable_xs; the port stays as it is.
void transporter_closing();

// The user picks Comm n (1-4), or the search does: n stored as options.trans_port, the port
// reopened at 115200. Opened: comm_port_in_use cleared, sys_status "Comm Port Setup
// Successful"; not opened: comm_port_in_use set, sys_status the long failure text. True when
// it opened.
bool choose_transporter_port(int n);

// "Auto Seek Comm Port": for ports 1 to 4, each opened at the logger speed of the options,
// loop-back tested (passed: 19200 baud, failed: 9600) and pinged with "X" over that port.
// `show`(n, text) gets "Testing...", then the short open-failure text, "OK Logger Found" or
// "OK No Logger Found". The last port that answered is chosen (choose_transporter_port);
// comm_port_in_use is set meanwhile and clear afterwards. The found port, or 0.
int transporter_port_search(const std::function<void(int port, const QByteArray& text)>& show);

// transport_master's fields; `user` is the transporter ID the window edits.
struct TransporterRecord {
    double firmware = 0;
    QByteArray serialnum, user;
};
TransporterRecord transporter_record();
// Stores the ID typed into "Transporter ID" (cut to the field's width).
void store_transporter_id(const QByteArray& id);

} // namespace zelk
