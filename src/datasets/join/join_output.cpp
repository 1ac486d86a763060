/*
 * Builds a derived table in a scratch file and copies it to the chosen path only when it is
 * complete. write_derived_table drives the DdsScratchTable calls in the order they need: create
 * fixes the channel count, append checks each batch against it, and finish stores the header and
 * copies. The first failure ends the run and passes its reason up through why. The path helpers
 * choose the target and compare it with the active dataset's table. Some of them move the
 * registry's shared master table, which MasterBackOnActive puts back.
 */
#include "datasets/join/join_output.h"

#include "app/folders.h"
#include "datasets/dataset_hooks.h"
#include "datasets/dds_format.h"
#include "datasets/join/join_sources.h"
#include "datasets/registry.h"
#include "platform/cp1252.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zelk {

namespace {

// Returns false so that a caller can set the reason and leave in one statement; why may be null.
bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

} // namespace

bool DdsScratchTable::create(const QString& name, int channels, QString* why) {
    const QString folder = get_zelk_temp_folder_path();
    QDir().mkpath(folder);
    path_ = folder + name;
    channels_ = channels;
    if (!table_.create(path_, dds_fields(channels), dbf::TableForm::VisualFoxPro))
        return fail(why, table_.error());
    return true;
}

bool DdsScratchTable::append(const std::vector<qint64>& sample, const std::vector<qint64>& msecs,
                             const std::vector<double>& values, QString* why) {
    const size_t rows = sample.size();
    const size_t n = size_t(channels_);
    // The values lie flat, row after row: with 3 channels, channel 1 of row 2 (both from 0) is at
    // 2 * 3 + 1 = 7. A wrong size would shift every later cell, so it is refused.
    if (msecs.size() != rows || values.size() != rows * n)
        return fail(why, path_ + ": the rows do not match the channels");
    // Sample, Datetime and the value fields: 3 channels give fields 0 to 4. The memo is left out
    // here and filled by finish.
    QList<int> columns;
    for (int f = 0; f < channels_ + 2; ++f)
        columns << f;
    std::vector<dbf::Value> cells;
    cells.reserve(rows * (n + 2));
    for (size_t r = 0; r < rows; ++r) {
        cells.emplace_back(sample[r]);
        // kNoTime is written as a blank cell, which read_source_columns turns back into kNoTime.
        cells.push_back(msecs[r] == kNoTime ? dbf::Value() : dbf::Value::from_msecs(msecs[r]));
        for (size_t k = 0; k < n; ++k)
            cells.emplace_back(values[r * n + k]);
    }
    if (!table_.append_rows(columns, cells)) return fail(why, table_.error());
    return true;
}

bool DdsScratchTable::finish(const QByteArray& header, const QString& target, QString* why) {
    // The header is stored in record 1, so a table without rows has no place for it.
    if (table_.reccount() < 1) return fail(why, path_ + ": the table has no rows");
    if (!table_.go(1) || !table_.replace("dds", dbf::Value(header)) || !table_.flush() ||
        !table_.copy_to(target)) {
        // The error text is taken before close, which could replace it.
        const QString error = table_.error();
        table_.close();
        return fail(why, error);
    }
    if (!table_.close()) return fail(why, table_.error());
    return true;
}

bool write_derived_table(const std::vector<qint64>& sample, const std::vector<qint64>& msecs,
                         const std::vector<std::vector<double>>& columns, const QByteArray& header,
                         const QString& scratch_name, const QString& target, QString* why) {
    const int n = int(columns.size());
    // The shorter of the two lists sets the row count, so no batch reads past either.
    const qint64 rows = qint64(std::min(sample.size(), msecs.size()));
    DdsScratchTable scratch;
    if (!scratch.create(scratch_name, n, why)) return false;
    // 45000 rows go as 0 to 20000, 20000 to 40000 and 40000 to 45000, each end excluded. With no
    // rows the loop is skipped and finish refuses the table.
    for (qint64 from = 0; from < rows; from += kScratchBatchRows) {
        const qint64 to = std::min(rows, from + kScratchBatchRows);
        std::vector<qint64> s(sample.begin() + from, sample.begin() + to);
        std::vector<qint64> t(msecs.begin() + from, msecs.begin() + to);
        std::vector<double> cells;
        cells.reserve(size_t((to - from) * n));
        // Turns the columns into the row-by-row layout append expects; a column that ends early is
        // filled with kNoData.
        for (qint64 r = from; r < to; ++r)
            for (int k = 0; k < n; ++k)
                cells.push_back(size_t(r) < columns[size_t(k)].size()
                                    ? columns[size_t(k)][size_t(r)]
                                    : kNoData);
        if (!scratch.append(s, t, cells, why)) return false;
    }
    return scratch.finish(header, target, why);
}

std::optional<QString> ask_dds_target(const QByteArray& prefix, const QByteArray& dataset,
                                      const QByteArray& title) {
    // A derived dataset's registry name may be a path.
    QByteArray name = dataset.trimmed();
    // Either separator counts, and the later one wins; with neither, both searches give -1 and the
    // name stays whole.
    const qsizetype cut = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    if (cut >= 0) name = name.mid(cut + 1);
    const QString chosen =
        choose_file({.save = true,
                     .folder = get_zelk_dbf_folder_path(),
                     .default_name = safe_file_name(from_cp1252(prefix + name)) + ".dds",
                     .extensions = {"dds"},
                     .title = from_cp1252(title),
                     .prompt = "File Name:",
                     .button = "Save"});
    if (chosen.isEmpty()) return std::nullopt;
    return dds_target_path(chosen);
}

QString active_table_path() {
    // Without a registry, or with no active record, the path is empty, and same_table_path never
    // matches an empty path.
    auto reg = registry();
    if (!reg) return {};
    const qint64 rec = active_recno(reg->master);
    if (!rec || !reg->go(rec)) return {};
    return record_table_path(reg->master);
}

MasterBackOnActive::~MasterBackOnActive() {
    // The active record is looked up at this moment, so a dataset made active during the scope is
    // the one master ends on.
    if (auto reg = registry())
        if (const qint64 rec = active_recno(reg->master)) reg->go(rec);
}

QString dds_target_path(const QString& chosen) {
    // "a.DDS" is kept as it is, while "a.dbf" becomes "a.dbf.dds".
    if (QFileInfo(chosen).suffix().compare("dds", Qt::CaseInsensitive) == 0) return chosen;
    return chosen + ".dds";
}

bool same_table_path(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    // Canonical paths see through links but are empty for a missing file, so they count only when
    // both files exist. A target not yet written is compared by its cleaned absolute path below.
    if (fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath()) return true;
    return QDir::cleanPath(fa.absoluteFilePath())
               .compare(QDir::cleanPath(fb.absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

} // namespace zelk
