// Every variable the program shares between its modules and windows, by its established name,
// with its start value. One instance lives in the App (app/app.h) for the whole run.
//
// Kinds:
// - text: QByteArray of single-byte cp1252 characters, one char per byte. Logger pages, replies
//   and file images are byte strings and are never converted; user texts (status line, wait
//   window, messages) are cp1252 too and become QString only at the window.
// - file-system path: QString (it comes from and goes to the operating system).
// - number: double where it carries a measured or computed value (the equation context is
//   bound to these doubles), qint64 where it is a count, code, handle or index.
// - flag: bool. date-time: QDateTime (null when empty). reference: QPointer (nulls itself when
//   the window goes). any: QVariant.
// - "unset" start values are the empty value of the kind (false, 0, empty text, null).
// - Arrays keep their declared sizes; element i of a 1-based array is [i - 1] (rt_si[0] is
//   channel 1, raw_data[0] page 1). Arrays declared with one element that their builders
//   resize start with that one empty element.
#pragma once

#include "app/task_status.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace zelk {

// One row of a two-dimensional public array whose columns mix numbers and texts.
using VariantRow = std::vector<QVariant>;

inline constexpr int kRawDataPages = 8200;
inline constexpr int kKwznRawDataBytes = 33000;
inline constexpr int kRealTimeChannels = 30;
inline constexpr int kTrendValues = 16;

// delaybeforecharsend: the pause between characters sent to a logger, modem or boot loader.
// It is kept in the program's historic unit, 10000 = one millisecond (0 = no pause; larger
// values lengthen the pause in proportion), and waited by the clock rather than by a busy loop.
inline constexpr qint64 kDelayPerMillisecond = 10000;
inline double char_send_pause_ms(qint64 delaybeforecharsend) {
    return delaybeforecharsend <= 0 ? 0.0 : double(delaybeforecharsend) / kDelayPerMillisecond;
}

struct Publics {
    // Program identity and text constants.
    bool kiverror = false;
    QByteArray kiverrorstring;
    QByteArray kivgoodstring;
    QByteArray zizizez_name = "ZiziZez Data Management Program";
    QByteArray zizizez_ver = "Ver1.0";
    bool shutdownflag = false;
    QByteArray crlf = "\r\n";
    QByteArray cr = "\r";
    QByteArray lf = "\n";
    QByteArray tab = "\t";

    // Logger memory and download buffers.
    qint64 bytespersample = 20;
    qint64 samplesperpage = 13;
    qint64 bytesperpage = 264;
    qint64 maxsamples = 32752;
    QVariant data_baud, standard_baud, numberpages, lastsample, frompage, topage;
    std::vector<QVariant> newstr = std::vector<QVariant>(264);
    QByteArray unprocessedbytes;
    qint64 downloadnumber = 1;
    std::vector<QByteArray> raw_data = std::vector<QByteArray>(kRawDataPages); // by page number
    QByteArray configstring;
    std::vector<int> kwznrawdata = std::vector<int>(kKwznRawDataBytes); // byte values 0-255
    qint64 znkwsamplelength = 0;
    std::vector<qint64> adownloadpages = std::vector<qint64>(1);
    qint64 firstpage = 0;
    qint64 firstsamplenum = 0;
    qint64 lastsamplenum = 0;
    QByteArray loaddata;
    bool cancel = false;
    bool fast_baud = false;
    qint64 fast_baud_rate = 0;
    qint64 masterlock = 0;
    bool lastconnectednotsupported = false;

    // Link state.
    QByteArray sys_status = "Not Connected";
    bool sys_connected = false;
    bool comm_port_in_use = false;
    qint64 disconnects = 0;
    QByteArray errormessage;
    QByteArray serial_data;
    std::array<QByteArray, 8> baud = {"1200,n,8,1",  "2400,n,8,1",  "4800,n,8,1",
                                      "9600,n,8,1",  "19200,n,8,1", "38400,n,8,1",
                                      "57600,n,8,1", "115200,n,8,1"}; // baud code n is [n - 1]
    qint64 delaybeforecharsend = kDelayPerMillisecond;
    bool commok = false;
    QByteArray commmessage;
    bool comm_mode_modem = false;
    bool comm_mode_modem_connecting = false;
    bool comm_mode_radio = false;
    QByteArray comms_mode = "USB"; // "USB", "232" or "RAD"
    qint64 loggervr = 0;
    bool in_usb_mode = false;
    qint64 usb_handle = 0;
    QPointer<QObject> zelk_usb_control;
    bool in_tcp_mode = false;
    QByteArray tcp_hostname;
    qint64 tcp_remoteport = 0;
    QByteArray tcp_inbuffer;
    bool autoconnect = true;
    bool transporter_found_at_wrong_baud = false;
    bool bailoutflag = false;
    bool disablecomputeralarm = false;
    bool statuslog = false; // also log every status message and ping to table statuslog

    // Channel maps and conversion.
    std::vector<int> outchmap = std::vector<int>(1);
    std::vector<VariantRow> outchprams = {VariantRow(10)};
    std::vector<VariantRow> out_ch_map;
    std::vector<QByteArray> columnmap = std::vector<QByteArray>(1);
    std::vector<QByteArray> column_units_map = std::vector<QByteArray>(1);
    std::vector<VariantRow> exportcolumnmap = {VariantRow(1)};
    std::vector<double> si_data_for_comp = std::vector<double>(1);
    // The probe-equation context; equation texts read and write these by name.
    double x = 0, a = 0, b = 0, co = 0, cg = 0, so = 0, sg = 0, asi = 0, ap = 0, lp = 0;
    double airpresscomp = 91;

    // Real-time display (channel n is [n - 1]).
    std::array<bool, kRealTimeChannels> rt_probe{};
    QByteArray realtimestring;
    qint64 rt_totsamples = 0;
    std::array<double, kRealTimeChannels> rt_a2d{};
    std::array<double, kRealTimeChannels> rt_si{};
    std::array<double, kRealTimeChannels> rt_cal{};
    std::array<double, kRealTimeChannels> rt_noscale{};
    QByteArray rt_trendstring;
    std::array<double, kTrendValues> rt_trend_a2d{};
    std::array<double, kTrendValues> rt_trend_si{};
    QByteArray rt_txt_type = "N"; // "N", "D" or "H"
    std::array<double, kRealTimeChannels> rt_ch{};
    double rtrefresh = 0; // seconds; from options at start (zelk_public)

    // Calibration.
    double cal_firstread_value = 0, cal_firstread_actual = 0, cal_firstread_a2d = 0;
    double cal_2point_gain = 0, cal_2point_offset = 0;
    double ret_offset = 0, ret_gain = 0; // 999999999 = the scale dialog was cancelled
    QByteArray compcheck1, compcheck2;

    // Views, graphs and reports.
    std::vector<QPointer<QObject>> dataview = std::vector<QPointer<QObject>>(1);
    qint64 viewblockstart = 0;
    qint64 viewblockend = 0;
    std::array<std::array<QByteArray, 7>, 4> valreport = start_valreport();
    bool graph_redraw_flag = false;
    bool hidegotomenu = true;
    double graph_manual_max = 0, graph_manual_min = 0, graph_manual_span = 0;
    QDateTime min_dt, max_dt;
    double min_chx = 0, max_chx = 0;
    std::array<std::array<QVariant, 3>, 10> xdiv{};
    std::array<std::array<QVariant, 2>, 10> ydiv{};
    // Filled by the toolbar's print button before a report runs.
    std::array<QVariant, 20> reportheadings{};
    std::vector<QByteArray> reportlong, reportunits;
    std::vector<qint64> reportdecimalplace, reportfieldnumber, reportfieldnumberstat;

    // Status display. The centre of the screen in character cells is set by the main window
    // when it knows its font; 0 until then.
    QByteArray waitwindowmesg = "Clear"; // "Clear" in any letter case removes the wait window
    QByteArray waitwindowoldmessage = "Clear";
    qint64 waitwindowcol = 0;
    qint64 waitwindowrow = 0;

    // Tasks, firmware update and handheld import.
    TaskStatus revo_module_status = TaskStatus::Ready;
    QByteArray revo_message;
    bool this_is_a_revo_op = false; // a task runs: no dialogs
    bool tasklist_op = false;
    QByteArray tasklistname;
    bool zelk_task_wizard_running = false;
    double boot_update_from = 0.0, boot_update_to = 0.0;
    QByteArray boot_type_char = " ";
    QByteArray zelkdtverbuff;

    // Debug and time zone (filled by calc_time_zone).
    bool debugmode = false;
    qint64 testoption = 0;
    QByteArray tz_currentname;
    qint64 tz_bias = 0;
    QByteArray tz_standardname;
    QDateTime tz_standarddate;
    qint64 tz_standardbias = 0, tz_standardmonth = 0, tz_standarddow = 0, tz_standardwom = 0;
    QByteArray tz_daylightname;
    QDateTime tz_daylightdate;
    qint64 tz_daylightbias = 0, tz_daylightmonth = 0, tz_daylightdow = 0, tz_daylightwom = 0;

    // Folder paths, each ending in "/" (set from the App's folders, app/folders.h).
    QString folder_exe, folder_system, folder_data, folder_dbf, folder_log, folder_temp,
        folder_export, folder_web, folder_pda, folder_demo, folder_hex;
    // Full paths of the current dataset's Zelk7DS file, data table and ".log" file.
    QString full_data_file_name, full_dbf_file_name, full_log_file_name;
    // Custom probe equations of "custom.txt"; "x" (the identity) when not defined.
    QByteArray custeq1 = "x", custeq2 = "x", custeq3 = "x", custeq4 = "x", custeq5 = "x",
               custeq6 = "x", custeq7 = "x", custeq8 = "x";

    // Declared by the windows that use them.
    bool mkdir_was_ok = true;       // folder creation succeeded (zelk_mkdir_error clears it)
    QPointer<QObject> zelk_control; // the Logger Control window while it is open

    // custeq1 .. custeq8 by number; n outside 1-8 is a programming error (custeq1 is returned).
    QByteArray& custeq(int n);
    const QByteArray& custeq(int n) const;

  private:
    static std::array<std::array<QByteArray, 7>, 4> start_valreport();
};

// The start-up step that completes the publics of the current App (their start values come
// with the App): rtrefresh from options, delaybeforecharsend (one millisecond, waited by the
// clock), and the time-zone values (calc_time_zone).
void zelk_public();

} // namespace zelk
