// The page dump of the window getpagehexdump ("Page Dump") and of the log file inspectors: one
// listing line per byte of a page (number, character, decimal, hexadecimal and the name of the
// page-map field that begins there), the page map's names, the two reads and the print table
// `hexdump`.
//
// The listing is cp1252 text, each line ended by a single CR. The logger's two passwords (page
// 1, bytes 158-165 read-only and 166-173 read-write) are never listed in the clear: their lines
// show "*" for the character and the values.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zelk {

inline constexpr int kPageDumpHighest = 5000;
inline constexpr int kPasswordFirstByte = 158; // 1-based, page 1
inline constexpr int kPasswordBytes = 16;      // both passwords, 8 bytes each

// Which names a listing shows: the page map of one page, in the page dump's set or in the
// log inspector's (which leaves out "PalmBadSams", "Fast Baud", the two passwords and the
// calibration offsets 46 and 47).
struct PageNaming {
    int page = -1; // 0, 1, 2, 3, 4 or 8; -1: no names
    bool inspector = false;
    // The bytes whose values are masked (page 1 listings).
    bool masks_passwords() const { return page == 1; }
};

// The names the dump gives page `page` of a logger of type `logtype`: pages 0, 1 and 2
// always, pages 3, 4 and 8 for types above 99 only, none for any other page.
PageNaming dump_naming(int page, qint64 logtype);

// The name on the line of 1-based byte `byte`; empty when none begins there.
QByteArray page_field_name(const PageNaming& naming, int byte);

// One line: the number right-aligned in 3 and 5 blanks; the character in 6 ("Nul", "CR",
// "LF", "Tab" or the byte itself, blank-filled); the decimal right-aligned in 3 and 5 blanks;
// two hexadecimal digits and 5 blanks; the name; CR.
QByteArray hexdump_line(int byte, quint8 value, const QByteArray& name, bool masked = false);
// A line per byte of `page`, the names of `naming` on them.
QByteArray hexdump_listing(const QByteArray& page, const PageNaming& naming);

// "Get Page": page `page` by the page read, listed with the names of that page for the current
// registry record's logger type. Nothing, with the read's reason in errormessage, on failure.
std::optional<QByteArray> page_dump_read(int page);
// "Get Page 0 with U Command": page 0 by the "U" read, listed with the page-0 names.
std::optional<QByteArray> page_dump_read_u();

// "Print" before its report: the table hexdump in the current folder, or in the data tree's
// folder of program tables while the current folder is a program folder that takes no new
// files (made from hexdumpstru of the program folder when missing, opened under its name
// when not open), emptied, one record per CR-ended line of `listing` and a blank record after
// them; the public hexdump holds the listing. False with errormessage when the table cannot be made
// or written.
bool fill_hexdump_table(const QByteArray& listing);
// The lines of table hexdump in record order (the report's rows).
QByteArrayList hexdump_table_lines();

} // namespace zelk
