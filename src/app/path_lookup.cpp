/*
 * Finds files whose stored names may differ from those on disk only in letter case. Both look-ups
 * try the given spelling first and list a folder only when that fails, so an exact match wins over
 * one differing in case. An empty result means that no such file was found.
 */
#include "app/path_lookup.h"

#include <QDir>
#include <QFileInfo>

namespace zelk {

QString find_file_nocase(const QString& folder, const QString& name) {
    if (name.isEmpty()) return {};
    const QString exact = folder + name;
    if (QFileInfo(exact).isFile()) return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + entry;
    return {};
}

QString resolve_path_nocase(const QString& base_folder, const QString& relative) {
    QString text = relative;
    text.replace('\\', '/');
    if (text.isEmpty()) return {};
    QString current = QDir::isAbsolutePath(text) ? QStringLiteral("/") : base_folder;
    if (!current.endsWith('/')) current += '/';
    // Empty parts are dropped, so "a//b/" gives "a" and "b", while "/" alone gives no parts and
    // ends in the empty result below the loop.
    const QStringList parts = text.split('/', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const bool last = i == parts.size() - 1;
        // Dot parts are appended unresolved, and cleanPath folds them at the end: "..\LOG\A.TXT"
        // from "/d/sub/" becomes "/d/sub/../log/a.txt", then "/d/log/a.txt". As the last part they
        // name a folder, never a file.
        if (part == "." || part == "..") {
            if (last) return {};
            current += part + '/';
            continue;
        }
        QString found;
        if (QFileInfo::exists(current + part)) {
            found = part;
        } else {
            const QStringList entries = QDir(current).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries)
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
        }
        if (found.isEmpty()) return {};
        current += found;
        if (last) return QFileInfo(current).isFile() ? QDir::cleanPath(current) : QString();
        if (!QFileInfo(current).isDir()) return {};
        current += '/';
    }
    return {};
}

} // namespace zelk
