// The Palm transporter's side of the link (its application ZelkDT): ten-character command words
// sent as text, replies taken as they come (no framing, checksum or acknowledgement), each
// collected until enough characters have arrived or its time-out has passed.
//
// The request texts and reply parsers are pure; the exchanges run over an open transport and
// wait through the wait primitive on the current clock. Each request first discards what is
// still waiting from an earlier reply, so a late answer cannot be taken for the next one.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <optional>

namespace zelk {

class SerialTransport;

// Time-outs, in milliseconds.
inline constexpr qint64 kPalmVersionMs = 2000;
inline constexpr qint64 kPalmListQuietMs = 2000;
inline constexpr qint64 kPalmListMs = 30000;
inline constexpr qint64 kPalmFileMs = 3000;
inline constexpr qint64 kPalmOpenMs = 2000;
inline constexpr qint64 kPalmPageMs = 2000;
inline constexpr qint64 kPalmPageRepeatPauseMs = 1000;
// More names than any Palm holds: a list reply beyond it is taken as noise.
inline constexpr int kPalmMaxDatasets = 1000;

// Request texts.
QByteArray palm_word(const char* word);               // blank-padded to 10
QByteArray get_file_request(const QByteArray& name);  // "Get File  " + name padded to 23
QByteArray open_data_request(const QByteArray& name); // "Open Data " + name padded to 24
QByteArray get_data_request(qint64 page);             // "Get Data  " + digits padded to 6

// The names of a "Get FAT   " reply: the texts between consecutive asterisks (text before
// the first and after the last is ignored); at most kPalmMaxDatasets.
QByteArrayList split_fat(const QByteArray& reply);

// The leading decimal digits of a field (blanks before them skipped); 0 when none. At most 10
// digits are read.
qint64 leading_number(const QByteArray& field);

// A "Get File  " reply: four 10-character fields.
struct PalmFileInfo {
    QByteArray logtypetxt, serialtxt; // as sent (short or empty when the reply was)
    qint64 samples = 0, trips = 0;
};
PalmFileInfo parse_file_reply(const QByteArray& reply);

// The last page held, from positions 1-6 of an "Open Data " reply; nothing when they hold no
// digits.
std::optional<qint64> parse_open_reply(const QByteArray& reply);

// --- Exchanges ----------------------------------------------------------------------------------
// "Get Ver   ": what arrived within 2 s, at most 10 characters awaited.
QByteArray palm_get_version(SerialTransport& t);
// "Get FAT   ": what arrived until 2 s passed without a new character, or 30 s in all.
QByteArray palm_get_fat(SerialTransport& t);
// "Get File  " + name: 40 characters or 3 s.
QByteArray palm_get_file(SerialTransport& t, const QByteArray& name);
// "Open Data " + name: 16 characters or 2 s.
QByteArray palm_open_data(SerialTransport& t, const QByteArray& name);
// "Get Data  " + page: 256 bytes within 2 s; when short, after a pause of 1 s the request
// once more. The page, or nothing when the repeat came short too.
std::optional<QByteArray> palm_fetch_page(SerialTransport& t, qint64 page);
// "Close Data", "Breaklink ": nothing is read.
void palm_close_data(SerialTransport& t);
void palm_breaklink(SerialTransport& t);

} // namespace zelk
