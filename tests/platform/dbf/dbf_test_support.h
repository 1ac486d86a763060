/*
 * Reads and writes whole files as byte arrays, patches little-endian numbers in them and fills
 * small tables, so a test can close a table, change or check its bytes and open it again. The
 * offset helpers check no range: the caller must keep all two or four bytes inside the array.
 */
#pragma once
// Helpers shared by the table engine tests.

#include "platform/dbf/table.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

namespace zelk::dbf {

// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of Value.
inline void PrintTo(const Value& v, std::ostream* os) {
    // Indexed by the number of the kind, so the order must follow Value::Kind.
    static const char* kinds[] = {"Null",    "Text", "Number",  "Integer",
                                  "Logical", "Date", "DateTime"};
    *os << kinds[int(v.kind())] << "(";
    if (v.kind() == Value::Kind::DateTime)
        *os << v.datetime().toString(Qt::ISODateWithMs).toStdString();
    else if (v.kind() == Value::Kind::Number)
        *os << std::to_string(v.number());
    else
        *os << v.text().toStdString();
    *os << ")";
}

} // namespace zelk::dbf

namespace dbf_test {

using namespace zelk::dbf;

inline QByteArray read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// ASSERT_ macros return from this function only; the calling test runs on after a failure.
inline void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline quint32 le32_at(const QByteArray& b, int offset) {
    // Without the uchar cast a byte such as 0xFF could be sign-extended and set all the higher
    // bits.
    return quint32(uchar(b[offset])) | quint32(uchar(b[offset + 1])) << 8 |
           quint32(uchar(b[offset + 2])) << 16 | quint32(uchar(b[offset + 3])) << 24;
}

inline void put_le32_at(QByteArray& b, int offset, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
}

inline void put_le16_at(QByteArray& b, int offset, quint16 v) {
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char(v >> 8);
}

// A table of a C and an N field holding "r1".."rN" and 1..N.
inline void make_numbered(Table& t, const QString& path, int rows) {
    ASSERT_TRUE(t.create(path, {character_field("NAME", 8), numeric_field("N", 5)}))
        << t.error().toStdString();
    for (int i = 1; i <= rows; ++i) {
        ASSERT_TRUE(t.append_blank());
        ASSERT_TRUE(t.replace("NAME", QByteArray("r") + QByteArray::number(i)));
        ASSERT_TRUE(t.replace("N", i));
    }
}

} // namespace dbf_test
