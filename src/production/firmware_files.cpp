/*
 * Finds the firmware file for a logger type by listing the folder once and trying candidate names
 * from the highest number down, then words how a file's number compares with the logger's version.
 * Only the listing touches the disk.
 */
#include "production/firmware_files.h"

#include "platform/cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace zelk {

QString firmware_file_name(const QByteArray& type_text, int number) {
    return from_cp1252(type_text.trimmed()) + "_" + QString::number(number) + ".hex";
}

std::optional<FirmwareFile> find_firmware_file(const QString& folder, const QByteArray& type_text) {
    const QByteArray type = type_text.trimmed();
    if (type.isEmpty() || type.contains('/') || type.contains('\\') || type.contains('\0'))
        return std::nullopt;
    const QDir dir(folder);
    // Keys are lower-cased names, so two files that differ only in letter case share one entry and
    // the one listed later wins.
    QHash<QString, QString> by_lower_name;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden))
        if (f.isFile()) by_lower_name.insert(f.fileName().toLower(), f.absoluteFilePath());
    for (int number = kHighestFirmwareNumber; number >= kLowestFirmwareNumber; --number) {
        const auto it = by_lower_name.constFind(firmware_file_name(type, number).toLower());
        if (it == by_lower_name.constEnd()) continue;
        return FirmwareFile{*it, QFileInfo(*it).size(), number};
    }
    return std::nullopt;
}

QByteArray version_text(double version) {
    return QByteArray::number(version, 'f', 1);
}

QByteArray firmware_comparison_text(int file_number, double logger_version) {
    // Rounded because a decimal version is seldom exact in binary: 6.8 gives 68, which equals the
    // number of KV-ZN_68.hex.
    const qint64 logger_number = std::llround(logger_version * 10);
    if (file_number < logger_number)
        return "Warning..The new Firmware is Older than Loggers Current Version";
    if (file_number == logger_number)
        return "New Firmware Version is the same as the Loggers Current Version ?";
    return "Ready to Update the Logger with the New Firmware Version";
}

} // namespace zelk
