// Internal to the exporters: an OLE2 compound file (version 3, 512-byte sectors) holding one
// stream, the container of an Excel 5.0 workbook (stream "Book") and of an Excel 97-2003 one
// ("Workbook"). The stream lies right after the header, so a long stream can be written between
// compound_head and compound_tail without holding it whole.
#pragma once

#include <QByteArray>

namespace zelk::sheets::detail {

// The whole file for one stream named `name` (ASCII, at most 31 characters). A stream shorter
// than the mini-stream cut-off (4096 bytes) is padded with zero bytes to it, so that it lies in
// ordinary sectors.
QByteArray compound_file(const QByteArray& name, QByteArray stream);

// The same file in three parts: the header, the stream of `stream_size` bytes as it is, then
// the padding, the directory and the allocation tables.
QByteArray compound_head(qsizetype stream_size);
QByteArray compound_tail(const QByteArray& name, qsizetype stream_size);

} // namespace zelk::sheets::detail
