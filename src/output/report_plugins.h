// Report plug-ins: programs outside Zelk7 named "zelkreport..." in the program folder. Each is
// run as a separate process by its absolute path, never through a shell, with the name of the
// entry it is to run as its one argument:
//
// - the name entry, its base name (the file name up to its first "."): the plug-in writes the
//   name to list it under as the first line of its standard output and ends;
// - the start entry, the base name followed by "_start": the plug-in makes its report; Zelk7
//   does not wait for it.
//
// The plug-in finds the program's state in its environment: ZELK7_ROOT (the data root),
// ZELK7_PROGRAM_DIR, ZELK7_DATASET (the active dataset's registry name) and ZELK7_DATASET_TABLE
// (the path of its data table). Its working folder is the program folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace zelk {

inline constexpr char kPluginPrefix[] = "zelkreport";
inline constexpr int kMostPluginsListed = 50;
// How long a plug-in may take to say its name.
inline constexpr int kPluginNameTimeoutMs = 5000;

struct ReportPlugin {
    QString path;       // absolute
    QByteArray base;    // the name entry
    QByteArray display; // what the name entry said
};

// The base name of a plug-in file: its name up to the first "." ("zelkreport.a.exe":
// "zelkreport").
QByteArray plugin_base_name(const QString& file_name);

// The executable regular files of `folder` whose names begin with "zelkreport", in the
// folder's listing order (by name); links and folders are passed over.
QStringList plugin_files(const QString& folder);

// Asks each plug-in of the folder for its name, in listing order. A plug-in that does not
// start, fails or does not answer within the time-out is not listed; its reason is added to
// `problems`.
std::vector<ReportPlugin> list_report_plugins(const QString& folder, QStringList* problems);

// Starts the plug-in's start entry as a process of its own. False, with the reason, when it
// cannot be started.
bool start_report_plugin(const ReportPlugin& plugin, QString* why);

} // namespace zelk
