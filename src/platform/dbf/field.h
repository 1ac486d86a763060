#pragma once
// Field definitions of DBF tables.

#include <QByteArray>
#include <QList>

namespace zelk::dbf {

// Field type letters as the file stores them. A field of a type not listed here (a table made
// by another tool) reads as its raw bytes.
enum class FieldType : char {
    Character = 'C', // text, 1..254 bytes, space padded
    Numeric = 'N',   // decimal text, 1..20 characters, right-aligned
    Float = 'F',     // as Numeric
    Date = 'D',      // "YYYYMMDD"
    Logical = 'L',   // 'T' / 'F', blank for none
    Memo = 'M',      // text of any length in the memo file
    General = 'G',   // binary memo, as bytes
    Integer = 'I',   // 4-byte little-endian signed (Visual FoxPro)
    DateTime = 'T',  // 4-byte Julian day + 4-byte milliseconds of the day (Visual FoxPro)
    Double = 'B',    // 8-byte IEEE double (Visual FoxPro)
    Currency = 'Y',  // 8-byte integer, value x 10000 (Visual FoxPro)
};

// The header form a table is written in.
// - DBase3: version 0x03, 0x83 with memos in a ".dbt" file (512-byte blocks).
// - FoxPro2: version 0x03, 0xF5 with memos in a ".fpt" file.
// - VisualFoxPro: free table, version 0x30 (0x31 with auto-increment fields), memos in ".fpt",
//   263-byte backlink area after the field list; the only form with I, T, B and Y fields.
// A table read with version 0x03 counts as FoxPro2 (the two write the same bytes).
enum class TableForm { DBase3, FoxPro2, VisualFoxPro };

struct FieldDef {
    QByteArray name; // 1..10 letters, digits or '_', beginning with a letter or '_'
    FieldType type = FieldType::Character;
    int length = 0;   // 0 for types of fixed width (D, L, M, G, I, T, B, Y): filled in on create
    int decimals = 0; // N and F: digits after the point; B: shown decimals only
    // C fields of raw bytes (logger byte strings): marked with the Visual FoxPro
    // no-code-page-translation flag 0x04 and read back whole, trailing blanks and zeros
    // included. Only Visual FoxPro tables keep the mark.
    bool binary = false;

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

inline FieldDef character_field(const QByteArray& name, int length) {
    return {name, FieldType::Character, length, 0};
}
inline FieldDef numeric_field(const QByteArray& name, int length, int decimals = 0) {
    return {name, FieldType::Numeric, length, decimals};
}
inline FieldDef typed_field(const QByteArray& name, FieldType type) {
    return {name, type, 0, 0};
}

} // namespace zelk::dbf
