// Where and how a join or a splice writes its derived dataset. The rows go in batches into a
// scratch table of a fixed name in the temp folder ("join_temp.dds", "splice_temp.dds";
// replaced on each run and left there), which is then copied, memo included, to where the user
// saved it: a large join is never held as table values all at once, and a failure leaves the
// file at the chosen path as it was.
#pragma once

#include "platform/dbf/table.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

class DdsScratchTable {
  public:
    // Creates the empty scratch table `name` in the temp folder with Sample, Datetime,
    // D1 .. Dn and the memo dds.
    bool create(const QString& name, int channels, QString* why);
    // Appends rows: sample numbers, times (kNoTime for none) and `channels` values a row, row
    // after row.
    bool append(const std::vector<qint64>& sample, const std::vector<qint64>& msecs,
                const std::vector<double>& values, QString* why);
    // Puts the header into record 1 and copies the table to `target`, replacing a file there.
    bool finish(const QByteArray& header, const QString& target, QString* why);

    QString path() const { return path_; }

  private:
    dbf::Table table_;
    QString path_;
    int channels_ = 0;
};

// Rows written to the scratch table per batch.
inline constexpr qint64 kScratchBatchRows = 20000;

// Writes a derived table of sample numbers, times and value columns (columns[k][row]) with its
// header through the scratch table `scratch_name` to `target`. False, with the reason in *why.
bool write_derived_table(const std::vector<qint64>& sample, const std::vector<qint64>& msecs,
                         const std::vector<std::vector<double>>& columns, const QByteArray& header,
                         const QString& scratch_name, const QString& target, QString* why);

// The save dialog of a join or splice: the dbf folder, the name `prefix` + the dataset's name
// (its last path part, made a safe file name), extension "dds". The chosen path with ".dds"
// added when it has another extension or none, so that a derived table never lands on a
// dataset's ".dbf" table; nothing when the user cancelled.
std::optional<QString> ask_dds_target(const QByteArray& prefix, const QByteArray& dataset,
                                      const QByteArray& title);
QString dds_target_path(const QString& chosen);

// The table of the dataset flagged active (empty for none); master is left on it.
QString active_table_path();

// Puts master back on the active record when it goes out of scope: a join or splice that stops
// half-way leaves the registry where the views and the toolbar expect it.
struct MasterBackOnActive {
    MasterBackOnActive() = default;
    MasterBackOnActive(const MasterBackOnActive&) = delete;
    MasterBackOnActive& operator=(const MasterBackOnActive&) = delete;
    ~MasterBackOnActive();
};

// Whether two paths name the same file, letter case ignored.
bool same_table_path(const QString& a, const QString& b);

} // namespace zelk
