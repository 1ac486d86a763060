/*
 * Looks up dataset paths and moves file contents, whole or in byte ranges. Writers pass a folder
 * and name through path_for_writing and hand the result to write_file_whole; copy_file_part asks
 * the kernel first and falls back to copy_device_bytes. Failures come back as false, with a reason
 * where the function takes *why.
 */
#include "datasets/dataset_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace zelk {

namespace {

constexpr qint64 kChunk = 1 << 20;

} // namespace

QString path_for_writing(const QString& folder, const QString& name) {
    const QString existing = find_file_nocase(folder, name);
    return existing.isEmpty() ? folder + name : existing;
}

bool write_file_whole(const QString& path, const QByteArray& bytes, QString* why) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The reason is read before cancelWriting; until commit succeeds the target keeps its old
        // content.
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
    // readAll gives no failure sign of its own, so the error state tells a short read from a whole
    // one; *bytes may already hold a part.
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

bool copy_file_part(QFile& in, qint64 at, qint64 length, QFile& out) {
    // The kernel copy writes through the descriptor, so bytes still in Qt's buffer must go out
    // first.
    if (!out.flush()) return false;
    loff_t from = at;
    qint64 left = length;
    while (left > 0) {
        // The call advances `from` itself; the null offset makes it write at, and move, the
        // output's own position.
        const ssize_t n = ::copy_file_range(in.handle(), &from, out.handle(), nullptr,
                                            size_t(std::min<qint64>(left, 1 << 30)), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0) return false; // `in` ended first
        // A file system or kernel without it: the plain copy, if nothing went across yet.
        const bool unsupported =
            errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
        // Starting over is right only while nothing was copied, otherwise the first bytes would
        // appear twice.
        if (!unsupported || left != length) return false;
        return in.seek(at) && copy_device_bytes(in, out, length);
    }
    return true;
}

QString relative_to(const QString& folder, const QString& path) {
    return QDir(folder).relativeFilePath(QFileInfo(path).absoluteFilePath());
}

QString base_name_of(const QString& path) {
    const QString file = path.section('/', -1).section('\\', -1);
    // "a.b.dds" gives "a.b", while ".dds" stays whole because its dot is at 0.
    const int dot = file.lastIndexOf('.');
    return dot > 0 ? file.left(dot) : file;
}

} // namespace zelk
