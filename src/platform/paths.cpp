/*
 * Finds the data and program folders by trying several sources in turn, and turns outside text
 * into a file name. An environment variable that is blank counts as unset, so the next source is
 * asked. A file name is built in a fixed order, escape, trim, guard the first character, cut, trim
 * again, and the later steps rely on the earlier ones.
 */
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
    // The bare root "/" comes back empty, which keeps the rule that no result ends in "/".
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

// "%" and the character's code in two hex digits: every forbidden character gets its own form.
constexpr int kEscapeLength = 3;

QString escaped(QChar c) {
    return QLatin1Char('%') + QString::number(c.unicode(), 16).toUpper().rightJustified(2, '0');
}

bool is_hex(QChar c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool is_escape(const QString& s, qsizetype at) {
    return at + 2 < s.size() && s[at] == '%' && is_hex(s[at + 1]) && is_hex(s[at + 2]);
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
    // applicationDirPath() needs an application object, so without one the current folder is used.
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
        // The test looks at the name built so far, so "a...b" becomes "a.%2E.b": after an escape
        // the name no longer ends in a dot.
        if (forbidden(c) || (c == '.' && name.endsWith('.')))
            name += escaped(c);
        else
            name += c;
    }
    name = name.trimmed();
    if (name.startsWith('.') || name.startsWith('-')) name = escaped(name[0]) + name.mid(1);
    if (name.size() > kMaxNameLength) {
        qsizetype cut = kMaxNameLength;
        // Never keep half an escape or a lone high surrogate.
        const qsizetype mark = name.lastIndexOf('%', cut - 1);
        // An escape at 197 fills 197 to 199 and fits; one at 198 would lose its last digit, so the
        // cut moves back to 198.
        if (mark >= 0 && mark > cut - kEscapeLength && is_escape(name, mark)) cut = mark;
        if (name[cut - 1].isHighSurrogate()) --cut;
        name.truncate(cut);
    }
    // The cut may have left a blank at the new end.
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("_") : name;
}

} // namespace zelk
