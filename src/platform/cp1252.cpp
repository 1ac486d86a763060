/*
 * Converts both ways through one table for bytes 0x80 to 0x9F, indexed when decoding and searched
 * when encoding; other bytes equal their code point. A duplicate entry would make two bytes decode
 * alike and break the round trip.
 */
#include "platform/cp1252.h"

#include <algorithm>
#include <array>

namespace zelk {
namespace {

// Unicode of bytes 0x80 .. 0x9F; the rest of the set equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool has_code(char32_t c) {
    // U+0080 to U+009F must go to the table: U+0081 is in it, U+0080 is not, since byte 0x80
    // decodes to U+20AC.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    return std::find(kHigh.begin(), kHigh.end(), c) != kHigh.end();
}

} // namespace

QList<char32_t> uncoded_characters(const QString& text) {
    QList<char32_t> out;
    // toUcs4 joins surrogate pairs, so a character above U+FFFF is listed whole.
    for (const char32_t c : text.toUcs4())
        if (!has_code(c) && !out.contains(c)) out << c;
    return out;
}

QString from_cp1252(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray to_cp1252(const QString& text, bool* ok) {
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        int found = -1;
        // The index gives the byte: U+201C sits at 19, so it becomes 0x80 + 19 = 0x93.
        for (int k = 0; k < int(kHigh.size()); ++k)
            if (kHigh[k] == u) found = k;
        if (found < 0) all = false;
        out.append(found < 0 ? '?' : char(0x80 + found));
    }
    if (ok) *ok = all;
    return out;
}

} // namespace zelk
