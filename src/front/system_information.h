// The facts of the "Zizizez System Information" window, from /proc, the file system and
// QSysInfo. Facts Linux does not have (conventional memory, a console code page) are empty.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace zelk {

struct ScreenFacts {
    QString video;  // the display's kind and colour depth
    int height = 0; // pixels
    int width = 0;
};

// Fifteen lines, each its fixed text and its value, in the window's order.
std::vector<std::pair<QString, QString>> system_information_lines(const ScreenFacts& screen);

// A number of bytes in whole kilobytes with "K" ("1234K"); empty for a negative count.
QString kilobytes_text(qint64 bytes);

} // namespace zelk
