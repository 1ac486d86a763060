// The USER-mode window `zelk_user` as logic: the whole program for people who only start and
// collect loggers. Its two looks (a logger connected or not), the Data page's buttons
// (download and save, the three views, the report chooser, the real-time display, the Excel
// workbook), EXIT and "Change to Zelk Technical". Each action returns its outcome as one
// plain line for the window to show; boxes are shown only where the user must know more.
#pragma once

#include "views/view_report.h"

#include <QByteArray>

namespace zelk {

struct Rgb {
    int red, green, blue;
};

struct UserLook {
    Rgb connection_background;     // the window's sign of the link state
    bool start_and_alarms_enabled; // the "Start Logger" and "Alarms" tabs
    bool status_panel_shown;       // lite_log_status
    bool dataset_chooser_shown;    // lite_dataset_grid
    const char* first_caption;     // the download button
    const char* first_picture;
    const char* second_caption; // the real-time button; empty offline
    const char* second_picture; // nullptr: none
    const char* third_caption;
    const char* third_picture;
};
// Connected: orange (255, 192, 130); offline: pale yellow (255, 255, 215).
UserLook user_look(bool connected);

inline constexpr char kUserCaption[] = "ZELK USER";

// The window opened: the main toolbar and the menu bar hidden, the phone book open.
void user_window_opened();
// "Change to Zelk Technical": the toolbar and the menu bar shown again (for this run only).
void change_to_technical();
// EXIT: while the toolbar is hidden and no shutdown is under way, zelk_shutdown (the program
// ends). True when it ran.
bool user_exit();

// "Download New Data from Logger": the update download when `active` holds rows, else the
// full one, then the save under the default name. Nothing is saved when the configuration
// could not be read or no sample came.
QByteArray user_download();
// The view buttons (layout 1 values, 2 statistics, 3 graph), each new view 22 pixels below
// and 10 right of the one opened last while that one is open, else where `how` says (the
// window places them beside itself, every graph trace drawn).
QByteArray user_view(int layout, const ViewOpening& how = {});
// "View Data in Report Mode": the "Reports" chooser.
QByteArray user_report();
// "View Realtime Data" while a logger is connected.
QByteArray user_realtime();
// "Export data to Excel": the workbook of the active dataset in the export folder.
QByteArray user_excel();
// Offline, "Open an ZelkDS file to create a Dataset": the file dialog, and the dataset chosen
// becomes the active one.
QByteArray user_open_dataset();
// Connected, "View Data Trends": the trend window of the active dataset.
QByteArray user_trends();
// Offline, "Logger Status Report": the "Current Logger Status" box of the chosen dataset.
QByteArray user_status_report();
// "Edit Phone Book" of the User Options: the technical entry editor on the current entry.
void edit_phone_book();

} // namespace zelk
