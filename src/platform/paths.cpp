#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace zelk {

namespace {

constexpr int kMaxNameLength = 200; // leaves room for an extension within 255 bytes

QString env_path(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return value.trimmed().isEmpty() ? QString() : value;
}

QString clean_folder(const QString& path) {
    QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (cleaned.size() > 1 && cleaned.endsWith('/'))
        cleaned.chop(1);
    return cleaned == "/" ? QString() : cleaned;
}

bool forbidden(QChar c) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
        return true;
    switch (c.unicode()) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

} // namespace

QString default_data_root() {
    QString root = env_path("ZELK7_ROOT");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (root.isEmpty()) root = QDir::homePath();
    return clean_folder(root);
}

QString default_program_dir() {
    QString dir = env_path("ZELK7_PROGRAM_DIR");
    if (dir.isEmpty() && QCoreApplication::instance()) dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty()) dir = QDir::currentPath();
    return with_trailing_slash(QDir::cleanPath(QDir::fromNativeSeparators(dir)));
}

QString with_trailing_slash(const QString& path) {
    if (path.isEmpty()) return path;
    QString result = QDir::fromNativeSeparators(path);
    while (result.endsWith('/'))
        result.chop(1);
    return result + '/';
}

QString safe_file_name(const QString& text) {
    QString name;
    name.reserve(text.size());
    for (const QChar c : text) {
        const QChar mapped = forbidden(c) ? QChar('_') : c;
        if (mapped == '.' && name.endsWith('.')) continue;
        name.append(mapped);
    }
    name = name.trimmed();
    if (name.startsWith('.') || name.startsWith('-')) name[0] = '_';
    if (name.size() > kMaxNameLength) name.truncate(kMaxNameLength);
    // A cut may leave trailing blanks or a lone high surrogate.
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("_") : name;
}

} // namespace zelk
