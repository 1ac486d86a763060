// What the Diagnostic window's own buttons do, apart from opening windows: the communication
// log, the re-read of the logger, single commands, the platinum polynomial page, and the boxes
// of internal state. The window is thin over these; each runs inside its button's handler.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace zelk {

inline constexpr qint64 kComLogWaitMs = 5000;
inline constexpr int kPolynomialPage = 9;
inline constexpr int kPolynomialRows = 15;

// "Start/Reset Com Log": the log switched off, table statuslog emptied, the log switched on.
void start_com_log();
// "Stop Com Log": switched off; the table keeps its records.
void stop_com_log();
// "View Com Log" before its browse: waits, letting events through, while the table is empty
// and less than 5 s have passed. True when a record is there.
bool wait_for_com_log();

// "Connect": disconnects 4 and ConnectionLost (the connected logger dropped at once), then
// ConnectionMade over the current transport.
void diagnostic_connect();

// "Send Chr Str to Logger": the text without outer blanks, sent whole; nothing is read back.
void send_string_to_logger(const QByteArray& text);
// "Send Calibration Points": channel, point and value without outer blanks.
void send_calibration_points(const QByteArray& channel, const QByteArray& point,
                             const QByteArray& value);
// "Test Alarms": the alarm test through the command runner, its box, then errormessage on the
// status bar. True when the logger accepted it.
bool diagnostic_test_alarms();

// `polydisp`: row n (1-15) of the third column, the number in bytes 4n-3 to 4n of page 9.
struct PolynomialPage {
    std::array<double, kPolynomialRows> values{};
    bool read = false; // filled by a read in this run
};
PolynomialPage& polydisp();
// "View Pt Polynomial Page" before it opens polydisp1: reads page 9 and fills polydisp. A
// failed read shows errormessage in a plain box and returns false.
bool read_pt_polynomial_page();
// The 15 numbers of the first 60 bytes of a page (little-endian float patterns).
std::array<double, kPolynomialRows> polynomial_values(const QByteArray& page);

// "View Report Headings": the 20 labelled lines of reportheadings (values as text; a heading
// that has never been filled shows nothing after its label).
QByteArray report_headings_text();
void show_report_headings();

// The second "View Options Table": the first graph colour and whether options stands at its
// end, then the same after going to its first record (four boxes "Diag").
void options_record_check();

// "Resource File name": the window toolkit's own settings file in use.
QString resource_file_name();
void show_resource_file();

// "Check FTDI Drivers": whether the USB cable driver library (libftdi1, which the USB
// transport uses) is at its fixed place: "libftdi1.so.2 found in /usr/lib/x86_64-linux-gnu/"
// or "... NOT found in ...".
inline constexpr char kFtdiDriverFolder[] = "/usr/lib/x86_64-linux-gnu/";
inline constexpr char kFtdiDriverFile[] = "libftdi1.so.2";
QByteArray ftdi_driver_text(bool found, const QString& folder);
void check_ftdi_drivers(const QString& folder = kFtdiDriverFolder);

// "Temperature to AtoD" with the shared text box (its leading number, 0 when none).
void temperature_to_a2d(const QByteArray& text);

// "is_folder_writeable test": the folder part of the text (before its last "/"): "OK" when a
// test file can be written there, else the offer to create it.
void folder_writeable_test(const QByteArray& text);

// "Zelk7  Folders": the ten folders, one per line.
QByteArray folders_text();
void show_folders();

// "Vr4 ???" for the current registry record.
void vr4_check();

// "Read a Reset Logger" (here and in the General Toolbox): true when a logger is connected and
// the current registry record is its own; otherwise the box "Can't do that".
bool read_reset_logger_allowed();

} // namespace zelk
