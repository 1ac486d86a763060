// Internal to the exporters: an OLE2 compound file (version 3, 512-byte sectors) holding one
// stream, the container of an Excel 5.0 workbook (stream "Book").
#pragma once

#include <QByteArray>

namespace zelk::sheets::detail {

// The whole file for one stream named `name` (ASCII, at most 31 characters). A stream shorter
// than the mini-stream cut-off (4096 bytes) is padded with zero bytes to it, so that it lies in
// ordinary sectors.
QByteArray compound_file(const QByteArray& name, QByteArray stream);

} // namespace zelk::sheets::detail
