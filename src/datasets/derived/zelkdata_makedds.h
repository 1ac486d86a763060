// "Make DDS": a derived dataset table of up to five channels of random-walk values, so that
// views and reports can be tried without a logger. The window's settings live in the one-row
// work table `makedds` (made from the template `makeddsstructure` when missing).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
}

inline constexpr int kMakeDdsChannels = 5;
// More rows than a view or a report wants to try.
inline constexpr qint64 kMakeDdsMaxSamples = 1000000;

struct MakeDdsChannel {
    QByteArray name, units;
    qint64 probe = 0;
    int dp = 0;
    double hi = 0, low = 0;
};

struct MakeDdsSettings {
    QByteArray filename;
    QDateTime start;
    qint64 samples = 0;
    qint64 period = 0; // seconds between rows
    int numofch = 1;
    std::array<MakeDdsChannel, kMakeDdsChannels> channels;
};

// The work table: "makedds.dbf" in `folder`, copied from the program folder's
// makeddsstructure when it is missing. False, with the reason in *why.
bool open_makedds_work_table(const QString& folder, dbf::Table* table, QString* why);
MakeDdsSettings read_makedds(const dbf::Table& table);
bool write_makedds(dbf::Table& table, const MakeDdsSettings& settings);

// The header text: numofch, then per channel its trimmed name, decimal places, trimmed units
// and probe code, each followed by a comma.
QByteArray makedds_header(const MakeDdsSettings& settings);

// One channel's values: starting at the middle of its range, each row moves by a uniformly
// random amount within plus or minus half a step (the range / 50) and is held in the range.
// `uniform` gives numbers in [0, 1).
std::vector<double> random_walk(double low, double hi, qint64 rows,
                                const std::function<double()>& uniform);

// Make DDS: writes `filename` (trimmed, made a safe file name) + ".dds" in `folder` with
// Sample 1, 2, ..., Datetime start + period x (Sample - 1), D1 .. Dn for the n = numofch
// channels (at most 5) and the header in the memo of row 1. Refused with the reason in *why: no
// file name, no channel, no sample or more than kMakeDdsMaxSamples, a period below 1 s.
bool make_dds(const MakeDdsSettings& settings, const QString& folder,
              const std::function<double()>& uniform, QString* written, QString* why);

} // namespace zelk
