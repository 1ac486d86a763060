// The web page "dataset.html" of the active dataset, or of its samples in a chosen period: a
// heading naming the logger and the sample count, a table of one row per sample, a footer
// saying how often the task updates the page. Written straight from the dataset's table (the
// record pointer stays, no scratch copy is left behind). Texts from the logger and the dataset
// are escaped; the page is UTF-8 and says so.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

namespace zelk {

inline constexpr char kDatasetPageFile[] = "dataset.html";

// The samples a period code takes at `now` (wall-clock readings): after `from` (or from it on,
// `from_included`), up to and including `to` when there is one. Codes 24, 48, 7, 31: the last
// hours or days; 240, 480, 70, 310: the last full day, 2 days, week (Sunday to Sunday), month;
// 2400, 4800, 7000, 3100: from the start of those on. Any other code: every sample.
struct SamplePeriod {
    QDateTime from;            // null: no lower end
    bool from_included = true; // false: strictly later than `from`
    QDateTime to;              // null: no upper end; else included
    bool contains(const QDateTime& t) const;
};
SamplePeriod sample_period(qint64 code, const QDateTime& now);

// The period code of a `dataperiod` text of the editor's list ("Last 24 Hours" 24 ...);
// nothing for a text that is not on it.
std::optional<qint64> dataperiod_code(const QByteArray& dataperiod);

struct DatasetPageInput {
    qint64 period_code = 0;
    QDateTime now; // wall clock
    qint64 freq = 0, frequnits = 0;
};
// The page of the active dataset; nothing, with errormessage, when there is none.
std::optional<QByteArray> dataset_page(const DatasetPageInput& input);

// Writes "dataset.html" in the task files folder (tasks/task_files.h), replacing it; nothing unless
// the status is "Ready". No open `active`: "Fail" with "Active not present"; a page that cannot be
// written: "Fail" with the reason. `master` is the current table afterwards.
void subtask_make_html(qint64 period_code = 0);

} // namespace zelk
