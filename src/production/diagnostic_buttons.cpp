/*
 * Describes the pages of the Diagnostic window as constant tables, so that the window can build
 * and run its buttons from data. Each row gives a caption, an action and, where the action uses
 * them, an opener's name and a table's alias. The page list refers to the rows without copying
 * them, and availability is worked out from a row's opener name at each call. A new button is one
 * more row; a new page also needs its entry in the page list.
 */
#include "production/diagnostic_buttons.h"

#include "app/openers.h"

namespace zelk {

namespace {

using A = DiagnosticAction;

// A row without a third value needs no opener and can always be pressed. "Read a Reset Logger"
// names an opener although its action is not Opens, because it opens that window after a check of
// its own.
constexpr DiagnosticButton kLoggerUtilities[] = {
    {"Factory Form", A::Opens, "zelk_factory"},
    {"Real Time Clock Checker", A::Opens, "rtclock_test"},
    {"Stop Logger & Zero Trips", A::StopZeroTrips},
    {"Cal Batt V 7.2, 3.6 or 3.2", A::CalibrateBattery},
    {"Long RTClock Test", A::Opens, "rtclock_longtest"},
    {"Read a Reset Logger", A::ReadResetLogger, "zelk_read_reset_logger"},
    {"Page Dump", A::Opens, "getpagehexdump"},
    {"Calibrate Reference", A::Opens, "calibratereference"},
    {"Firmware Uploader", A::Opens, "firmwareuploader"},
    {"Write New Serial", A::WriteSerial},
    {"Clone Page 0 from Log", A::Opens, "clone_page0_from_log"},
    {"Realtime Screen Test", A::Opens, "art_test"},
    {"Battery V from Page 0", A::BatteryPage0},
    {"Set trips to", A::SetTrips},
};

// The Browse rows give nullptr as their opener so that the alias lands in the fourth member,
// `table`. "View Options Table" stands here twice with different actions, so a caption cannot
// serve as a key.
constexpr DiagnosticButton kViewDataTables[] = {
    {"View Master Table", A::Browse, nullptr, "master"},
    {"View Sub Master Table", A::Browse, nullptr, "submaster"},
    {"View Factory Reset Table", A::Browse, nullptr, "freset"},
    {"View Active Dataset", A::Browse, nullptr, "active"},
    {"View Probes Table", A::Browse, nullptr, "probes"},
    {"View Units Table", A::Browse, nullptr, "units"},
    {"View Logger Type Table", A::Browse, nullptr, "logtype"},
    {"View Quanity Table", A::Browse, nullptr, "quanity"},
    {"View Task Table", A::Browse, nullptr, "task"},
    {"View Options Table", A::Browse, nullptr, "options"},
    {"View Error Log", A::ViewErrorLog},
    {"View Probes & Modes", A::Opens, "show_probe_mode"},
    {"View Log File", A::Opens, "logview"},
    {"View Raw data", A::Opens, "raw_data_viewer"},
    {"Download Array Viewer", A::Opens, "adownloadarray_viewer"},
    {"View Report Headings", A::ReportHeadings},
    {"View Options Table", A::OptionsCheck},
    {"Resource File name", A::ResourceFile},
};

// "Page Dump" is also on the Logger Utilities and Development pages with the same opener; a change
// to it has to be made in all three.
constexpr DiagnosticButton kCommunications[] = {
    {"Send Chr Str to Logger", A::SendString},
    {"Start/Reset Com Log", A::ComLogStart},
    {"Stop Com Log", A::ComLogStop},
    {"View Com Log", A::ComLogView},
    {"Page Dump", A::Opens, "getpagehexdump"},
    {"Program Dodez Ivuvuza", A::Opens, "progff"},
    {"TCP/IP Control Test", A::Opens, "zelk_tcp_control"},
    {"Wavecom Initial Setup", A::Opens, "wavecomsetup"},
    {"Connect", A::Connect},
    {"DelayBeforeCharSend", A::DelayTiming},
    {"Scan Comm Ports", A::Opens, "comm_port_scanner"},
    {"Display Poly Page", A::Opens, "display_poly_page"},
};

// The polynomial and print rows do more than open a window, yet name its opener, so they too are
// disabled while that window is not registered.
constexpr DiagnosticButton kCalibrationAndTesting[] = {
    {"Humidity Calibration", A::Opens, "bulkhumidity"},
    {"Bulk Water Calibration", A::Opens, "bulkwater"},
    {"Vindra Utilities", A::Opens, "vnutil"},
    {"Start on Connect", A::Opens, "start_on_connect"},
    {"Test Alarms", A::TestAlarms},
    {"View Alarms", A::Opens, "show_alarms"},
    {"View Vindra Trends", A::Opens, "vntrends"},
    {"View Last Reset", A::Opens, "show_lastreset"},
    {"Vr3 Cable Tester", A::Opens, "vr3cabletest"},
    {"D Tester", A::Opens, "dtester"},
    {"Send Calibration Points", A::SendCalibrationPoints},
    {"View Pt Polynomial Page", A::PtPolynomialPage, "polydisp1"},
    {"Preview / Print", A::PreviewPrint, "print_graph"},
    {"Check FTDI Drivers", A::CheckFtdi},
};

// The captions are literal text: the space at the end of "Master SubMaster Sync " and the double
// space in "Zelk7  Folders" count in any comparison.
constexpr DiagnosticButton kDevelopment[] = {
    {"Equation Editor", A::Opens, "equationtest"},
    {"KV-RX Tester", A::Opens, "testkvrx"},
    {"Make DDS", A::Opens, "makedds"},
    {"Transporter Test", A::Opens, "zelk_transporter"},
    {"Firmware Uploader", A::Opens, "firmwareuploader"},
    {"Master SubMaster Sync ", A::Opens, "zelk_sync"},
    {"Remote Module Test", A::Opens, "remote_test"},
    {"Watch Window", A::Opens, "zelk_watch"},
    {"Page Dump", A::Opens, "getpagehexdump"},
    {"Radio Module Programmer", A::RadioProgrammer, "radioprg"},
    {"RFF Setup", A::Opens, "rffsetup"},
    {"Error Generator", A::Opens, "errorgen"},
    {"Temperature to AtoD", A::TemperatureToA2d},
    {"Logger Setup", A::Opens, "log_setup"},
    {"Time Test", A::Opens, "time_test"},
    {"Shortcut to Data", A::ShortcutToData},
    {"Open PDB", A::Opens, "openpdb"},
    {"Zelk7DS testing", A::Opens, "zelkds"},
    {"New Open", A::Opens, "open_zelkDS"},
    {"Vr4 ???", A::Vr4},
    {"Open ZelkCE", A::Opens, "zelkce_to_log"},
    {"is_folder_writeable test", A::FolderTest},
    {"Zelk7  Folders", A::Folders},
};

// Each span takes its length from its array, so adding a row above needs no count changed here.
// The order of the entries is the order of the pages.
constexpr DiagnosticPage kPages[] = {
    {"Logger Utilities", kLoggerUtilities}, {"View Data Tables", kViewDataTables},
    {"Communications", kCommunications},    {"Calibration & Testing", kCalibrationAndTesting},
    {"Development", kDevelopment},
};

} // namespace

// The span views static data that lasts as long as the program, so callers may keep it.
std::span<const DiagnosticPage> diagnostic_pages() {
    return kPages;
}

bool diagnostic_button_available(const DiagnosticButton& button) {
    // Only the opener is looked at, at the moment of the call, so the answer can change as windows
    // are registered. A Browse button counts as available even if its table is not open.
    return !button.needs || openers().has(button.needs);
}

} // namespace zelk
