// The ZELKDATA container and the older packed dataset file, two developer formats outside the
// normal save and open paths.
//
// ZELKDATA (written only; the program has no reader):
//   offset         width  content
//   0              100    "ZELKDATA, Created ", date and time (user's date order, four-digit
//                         year, 24-hour clock with seconds), ", using Ver ", the version up to
//                         its second ".", then "," L1 "," L2 "," D "," and "*" up to 100
//   100            L1     the master record as the bytes of a one-record table file
//   100 + L1       L2     the submaster record of the same sync, likewise
//   100 + L1 + L2  D      the bytes of the table file of a copy of `active` (the table file
//                         only: a derived table's header memo is not carried)
//
// The older packed file "aaaaaaaaaa.ZelkDS" (read only): "Zelkdata" at 0, L1 as 7 decimal
// characters (blanks allowed) at 40, L2 likewise at 49, the master image at 100, the submaster
// image after it, and the data table image to the end of the file.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zelk {

inline constexpr int kZelkdataHeaderSize = 100;
inline constexpr char kOldPackedName[] = "aaaaaaaaaa";

// The header text; empty when the parts do not fit in 100 characters.
QByteArray zelkdata_header(const QByteArray& created, const QString& version, qint64 master_length,
                           qint64 submaster_length, qint64 data_length);

// save_ZELKDATA: packs the active dataset's pair and data table into `folder` (the data folder
// when empty) as the last part of its `filename`, made a safe file name, + ".zelkdata",
// replacing a file of that name through a file beside it. The time display is set to the
// 24-hour clock and stays so. A message box shows the header, the bytes written and the file.
// The path written; empty, with errormessage and a message box, on a failure.
QString save_ZELKDATA(const QString& folder = {});

// The lengths of an older packed file from its first 100 bytes and its size; nothing when it
// does not begin "Zelkdata" (`not_packed` set) or its parts do not lie inside it.
struct OldPackedLayout {
    qint64 master_length = 0, submaster_length = 0, data_at = 0, data_length = 0;
};
std::optional<OldPackedLayout> old_packed_layout(const QByteArray& head, qint64 size,
                                                 bool* not_packed = nullptr);

// open_zelkDS: reads "aaaaaaaaaa.ZelkDS" from `folder` (the data folder when empty), writes its
// data table into the dbf folder as "aaaaaaaaaa" + ".dds" or ".dbf" (by the record's is_dds),
// registers the pair under that name (its stored sync kept, never `live`) and opens it as the
// active dataset. A file of another kind ("This is not an Zelk Data File"), a damaged one or
// images that are not sound tables are refused with a message box; nothing is registered then.
bool open_zelkDS(const QString& folder = {});

} // namespace zelk
