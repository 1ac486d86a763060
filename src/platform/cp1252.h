// Windows-1252, the single-byte character set of every text on disk and on the wire.
// Texts stay bytes inside the program and become QString only at a window or a file name.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zelk {

// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character; they map to U+0081 .. U+009D
// one to one, so that any byte string survives a round trip.
QString from_cp1252(const QByteArray& bytes);

// Characters without a code become '?'; `ok` (when given) tells whether every one had a code.
QByteArray to_cp1252(const QString& text, bool* ok = nullptr);

// The characters of `text` that have no code, each once, in the order they first come.
QList<char32_t> uncoded_characters(const QString& text);

} // namespace zelk
