// The Zelk7DS dataset file: one whole dataset in one file.
//
//   offset  width  content
//   0       8      "Zelk7DS "
//   8       20     time of writing: day and month (user's order) and year with "/", a blank,
//                  HH:mm:ss, a blank
//   28      1, 1   format version 1.1
//   30      5 x 6  lengths L1 (master image), L2 (submaster image), L3-L5 (reserved, 0) and D
//                  (data table image): 4 bytes low byte first, then a 0 byte
//   60      40     "?"
//   100     ...    the images one after the other (each the bytes of a DBF file: a one-record
//                  master table, a one-record submaster table, the data table), then "EOF"
#pragma once

#include "platform/dbf/field.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

namespace zelk {

inline constexpr int kZelk7dsHeaderSize = 100;
inline constexpr char kZelk7dsMagic[] = "Zelk7DS ";
// Files up to this size count as "small" in the corrupt-file message's title.
inline constexpr qint64 kZelk7dsSmallLimit = 16777138;

// The 20-byte time text of the header.
QByteArray zelk7ds_date_text(const QDateTime& when, bool day_first);
QByteArray build_zelk7ds_header(const QByteArray& date_text, qint64 master_length,
                                qint64 submaster_length, qint64 data_length);

enum class Zelk7dsError { None, NotZelk7ds, Corrupt };

// Where the parts of a file lie, from its first bytes and its size.
struct Zelk7dsLayout {
    Zelk7dsError error = Zelk7dsError::None;
    QString why;
    std::array<qint64, 6> lengths{};
    qint64 master_at = 0, submaster_at = 0, data_at = 0, eof_at = 0;
    qint64 master_length() const { return lengths[0]; }
    qint64 submaster_length() const { return lengths[1]; }
    qint64 data_length() const { return lengths[5]; }
};
// Checks the magic and that every part lies inside the file; the caller then checks that the 3
// bytes at eof_at read "EOF". `head` is the file's first bytes (up to 100).
Zelk7dsLayout zelk7ds_layout(const QByteArray& head, qint64 file_size);
// The whole check on a file held in memory, the end marker included.
Zelk7dsLayout check_zelk7ds(const QByteArray& file);

// The check of a file before anything is registered: the layout, the end marker, and each
// image unpacked into `folder` as m.dbf, s.dbf and d.dbf and opened as a table. Every field is
// of a known type (and of the registry's kind of type where the registry has a field of that
// name); the two registry images hold a record whose every field is blank or a value of its
// type; the data image begins with Sample and DateTime, the rest numbers, and each row has its
// sample number and time and only readable values.
enum class Zelk7dsCheck { Ok, CannotOpen, NotZelk7ds, Corrupt, Damaged };
struct Zelk7dsUnpacked {
    Zelk7dsCheck result = Zelk7dsCheck::Ok;
    QString why;
    bool large = false; // the file is above the "small" limit (the message's title)
};
// The fields of the registry's master and submaster, against which the images are checked.
struct Zelk7dsRegistryFields {
    QList<dbf::FieldDef> master, submaster;
};
Zelk7dsUnpacked unpack_zelk7ds(const QString& path, const QString& folder,
                               const Zelk7dsRegistryFields& registry = {});

} // namespace zelk
