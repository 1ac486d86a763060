#include "datasets/dataset_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zelk {

namespace {

constexpr qint64 kChunk = 1 << 20;

} // namespace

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
    const QStringList parts = text.split('/', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const bool last = i == parts.size() - 1;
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

QString path_for_writing(const QString& folder, const QString& name) {
    const QString existing = find_file_nocase(folder, name);
    return existing.isEmpty() ? folder + name : existing;
}

bool write_file_whole(const QString& path, const QByteArray& bytes, QString* why) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (why) *why = path + ": " + file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool read_file_whole(const QString& path, QByteArray* bytes, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why) *why = path + ": " + file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (why) *why = path + ": " + file.errorString();
        return false;
    }
    return true;
}

bool copy_device_bytes(QIODevice& in, QIODevice& out, qint64 length) {
    QByteArray buffer;
    while (length > 0) {
        buffer = in.read(std::min(length, kChunk));
        if (buffer.isEmpty() || out.write(buffer) != buffer.size()) return false;
        length -= buffer.size();
    }
    return true;
}

QString relative_to(const QString& folder, const QString& path) {
    return QDir(folder).relativeFilePath(QFileInfo(path).absoluteFilePath());
}

QString base_name_of(const QString& path) {
    const QString file = path.section('/', -1).section('\\', -1);
    const int dot = file.lastIndexOf('.');
    return dot > 0 ? file.left(dot) : file;
}

} // namespace zelk
