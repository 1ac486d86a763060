// File helpers of the dataset store. Registries and dataset files come from Windows, where
// file names ignore letter case; here every look-up of a dataset file ignores case too, and
// every whole-file write goes to a file beside the target that is renamed into place, so a
// failed or interrupted save leaves the previous file whole.
#pragma once

#include "app/path_lookup.h"

#include <QByteArray>
#include <QString>

class QFile;
class QIODevice;

namespace zelk {

// The path to write `name` in `folder`: the existing file of that name in any letter case, so
// that no second file differing only in case appears, else folder + name.
QString path_for_writing(const QString& folder, const QString& name);

// Writes `bytes` to `path` through a file beside it that is renamed into place. False, with
// the reason in *why (naming the file), when it could not be written.
bool write_file_whole(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// Reads a whole file; false, with the reason in *why, when it cannot be read.
bool read_file_whole(const QString& path, QByteArray* bytes, QString* why = nullptr);

// Copies `length` bytes from `in` (from its position) to `out`, a megabyte at a time. False
// when either side fails or `in` ends first.
bool copy_device_bytes(QIODevice& in, QIODevice& out, qint64 length);

// Copies `length` bytes of the file `in` from byte `at` to `out`, a file just opened for
// writing, inside the kernel where it can (no bounce through a buffer of ours, which made a
// large copy cost more than its size), else as copy_device_bytes does. False when either side
// fails or `in` ends first.
bool copy_file_part(QFile& in, qint64 at, qint64 length, QFile& out);

// `path` relative to `folder` with "/" separators ("join1.dds", "../export/join1.dds").
QString relative_to(const QString& folder, const QString& path);

// The file name of a path without folder and without its last extension.
QString base_name_of(const QString& path);

} // namespace zelk
