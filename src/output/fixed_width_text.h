// Fixed-width text "export.txt": the export table as comma-separated fields of fixed width,
// numbers filled with leading zeros, every line ended by a carriage return alone:
//   "Sample," + date-time (19 characters, 22 on the 12-hour clock) + ("," + 21 characters) for
//   each value column = 7 + 19 (or 22) + 22 n characters.
#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

class ExportProgress;

inline constexpr char kFixedWidthFile[] = "export.txt";

// make_zpackedtxt: writes the table open as `export` (opened from "export.dbf" of `folder`
// when it is not) as "export.txt" in `folder` (ending in "/"; the current folder when empty),
// written beside and renamed.
// `fieldlist` gives the headings: its entries from the third on, split at commas, in table
// order. Values are right-aligned with 10 decimals and zero-filled after the sign
// ("-000000005.5000000000"), an empty cell (a derived dataset's no-data reading) is written
// as the no-data value -999999999 like a logger dataset's, and a value too wide for its field
// fills it with "*". False, with the wait window's "Cannot open or create output file" (or the
// cancel) in errormessage, when nothing new was written: an "export.txt" of before stays, and
// the caller must not take it for this export.
bool make_zpackedtxt(const QByteArray& fieldlist, ExportProgress* progress = nullptr,
                     const QString& folder = {});

// add_leading_zeros: every blank of `text` replaced by "0".
QByteArray add_leading_zeros(QByteArray text);

// One value field: 21 characters, 10 decimals, zero-filled after the sign.
QByteArray fixed_width_value(double value);

} // namespace zelk
