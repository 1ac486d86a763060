/*
 * Gathers system facts as label and value pairs ready for display. system_information_lines()
 * takes the screen facts from its caller and reads the rest at the moment of the call, so memory
 * and disk figures are a snapshot. The helpers report a failed byte count as -1, which
 * kilobytes_text() turns into an empty value, so a missing fact leaves its line in place.
 */
#include "front/system_information.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/publics.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QSysInfo>

#include <sys/resource.h>

namespace zelk {

namespace {

// A "Name:   123 kB" line of a /proc file, in bytes; -1 when missing.
qint64 proc_kb(const QString& path, const QByteArray& name) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // Read whole because /proc files report a size of 0, which makes size-based end checks
    // unreliable.
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The colon makes the name match in full, not just as the start of a longer one.
        if (!line.startsWith(name + ":")) continue;
        const QList<QByteArray> parts = line.mid(name.size() + 1).simplified().split(' ');
        bool ok = false;
        // "VmRSS:   5120 kB" leaves "5120 kB", whose first part gives 5120 * 1024 = 5242880 bytes.
        // An empty or non-numeric part clears ok and yields -1.
        const qint64 kb = parts.value(0).toLongLong(&ok);
        return ok ? kb * 1024 : -1;
    }
    return -1;
}

QString cpu_name() {
    QFile f("/proc/cpuinfo");
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("model name")) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0) return QString::fromUtf8(line.mid(colon + 1).trimmed());
            }
    // Reached when the file cannot be opened or has no usable "model name" line.
    return QSysInfo::currentCpuArchitecture();
}

QString open_files_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return {};
    // rlim_cur is the soft limit, the one in force for this process.
    return QString::number(qulonglong(limit.rlim_cur));
}

} // namespace

QString kilobytes_text(qint64 bytes) {
    if (bytes < 0) return {};
    // Integer division drops the remainder: 1535 bytes give "1K" and 1023 give "0K".
    return QString::number(bytes / 1024) + "K";
}

std::vector<std::pair<QString, QString>> system_information_lines(const ScreenFacts& screen) {
    const Publics& p = app().publics;
    const QStorageInfo disk(app().paths().data_root);
    return {
        {"ZiziZez Version: ", getversion()},
        {"Object Memory Used: ", kilobytes_text(proc_kb("/proc/self/status", "VmRSS"))},
        {"Pool Memory Available: ", kilobytes_text(proc_kb("/proc/meminfo", "MemAvailable"))},
        {"Disk Space on Zelk Default Drive: ",
         kilobytes_text(disk.isValid() ? disk.bytesAvailable() : -1)},
        {"Video: ", screen.video},
        {"Screen: ", QString::number(screen.height) + " by " + QString::number(screen.width)},
        {"CPU: ", cpu_name()},
        {"Mem < 640K for Ext Prgs: ", QString()},
        {"Zelk Start Dir: ", p.folder_exe},
        {"Config.sys Files =: ", open_files_limit()},
        {"Op Sys =: ", QSysInfo::prettyProductName() + " " + QSysInfo::kernelVersion()},
        {"Zelk Codepage =: ", "1252"},
        // The counterpart of the system's single-byte (ANSI) code page: the one the program
        // keeps logger texts in, whatever the locale's own character set.
        {"Win Codepage =: ", "1252"},
        {"Dos Codepage =: ", QString()},
        {"Default Dir =: ", QDir::currentPath()},
    };
}

} // namespace zelk
