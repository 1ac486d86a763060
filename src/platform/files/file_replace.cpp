#include "platform/files/file_replace.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zelk {

bool replace_file(const QString& from, const QString& to, QString* why) {
    // QFile::rename refuses an existing target; rename(2) replaces it in one step.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (why)
        *why = QStringLiteral("cannot rename %1 to %2: %3")
                   .arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

} // namespace zelk
