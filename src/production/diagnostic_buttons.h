// The five pages of the Diagnostic window and their buttons, as data: what each button does and
// which registered window it needs. A button that opens another window (of this subsystem or
// another) runs that window's opener and is enabled only while the name is registered.
#pragma once

#include <span>

namespace zelk {

enum class DiagnosticAction {
    Opens,         // runs the opener `needs`
    StopZeroTrips, // the stop tool with trips 0
    SetTrips,      // the stop tool with the spin box's trip count
    CalibrateBattery,
    WriteSerial, // with its two serial-number boxes
    BatteryPage0,
    ReadResetLogger, // the connected-logger check, then zelk_read_reset_logger
    Browse,          // the browse of the shared table `table`
    ViewErrorLog,    // the error log's last record in the one-record form
    ComLogView,      // waits up to 5 s for a first record, then browses statuslog
    ReportHeadings,
    OptionsCheck,
    ResourceFile,
    SendString, // with its text box
    ComLogStart,
    ComLogStop,
    Connect,
    DelayTiming,
    TestAlarms,
    SendCalibrationPoints, // with its three text boxes
    PtPolynomialPage,      // reads page 9, then opens polydisp1
    PreviewPrint,          // the picture button: print_graph
    CheckFtdi,
    RadioProgrammer,  // rebuilds radiomemmap, then opens radioprg
    TemperatureToA2d, // with the text box it shares with the folder test
    ShortcutToData,
    Vr4,
    FolderTest,
    Folders,
};

struct DiagnosticButton {
    const char* caption;
    DiagnosticAction action;
    const char* needs = nullptr; // the opener that must be registered; nullptr: none
    const char* table = nullptr; // Browse: the shared table's alias
};

struct DiagnosticPage {
    const char* caption;
    std::span<const DiagnosticButton> buttons;
};

// "Logger Utilities", "View Data Tables", "Communications", "Calibration & Testing",
// "Development", in order.
std::span<const DiagnosticPage> diagnostic_pages();

// Whether the button can be pressed with the openers registered now.
bool diagnostic_button_available(const DiagnosticButton& button);

} // namespace zelk
