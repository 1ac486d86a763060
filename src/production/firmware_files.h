// Where the Firmware Update window finds firmware: in the hex folder, a file named after the
// logger type text, "_", ten times the version and ".hex" ("KV-ZN_68.hex" is version 6.8).
// Numbers run from 10 to 255 without leading zeros; the highest present wins. Names are
// matched in the folder's listing without regard to letter case (the files often come from
// Windows), so a type text never becomes part of a path.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zelk {

inline constexpr int kLowestFirmwareNumber = 10;
inline constexpr int kHighestFirmwareNumber = 255;

struct FirmwareFile {
    QString path; // absolute
    qint64 size = 0;
    int number = 0; // version x 10
};

// "<type text>_<number>.hex" (type text without outer blanks).
QString firmware_file_name(const QByteArray& type_text, int number);

// The file of the highest number present in `folder`; nothing when none is (or the type text
// is blank or holds a path separator).
std::optional<FirmwareFile> find_firmware_file(const QString& folder, const QByteArray& type_text);

// A version of one decimal, as the window shows it ("6.8").
QByteArray version_text(double version);

// The comparison label: the file's number against the logger's version.
QByteArray firmware_comparison_text(int file_number, double logger_version);

} // namespace zelk
