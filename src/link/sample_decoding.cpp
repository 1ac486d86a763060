#include "link/sample_decoding.h"

#include "app/abandon.h"
#include "app/app.h"
#include "app/dialogs.h"
#include "app/error_handler.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "link/download.h"
#include "link/download_tables.h"
#include "link/memory_model.h"
#include "link/older_download.h"
#include "logger_model/catalogues.h"
#include "logger_model/channel_maps.h"
#include "logger_model/equation_fault.h"
#include "logger_model/equations.h"
#include "logger_model/logger_family.h"
#include "logger_model/probe_equations.h"
#include "platform/cp1252.h"
#include "platform/expr/expr.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string_view>
#include <tuple>
#include <utility>

namespace zelk {

namespace {

constexpr qint64 kNoDataRaw = 65535;
constexpr int kProbeWithFixedComp = 75; // its compensation inputs start at 15
constexpr qint64 kNumericOverflow = 39; // a value too large for its column

double number_at(const VariantRow& row, size_t index) {
    return index < row.size() ? row[index].toDouble() : 0.0;
}

QByteArray text_at(const VariantRow& row, size_t index) {
    if (index >= row.size()) return {};
    return row[index].toByteArray().trimmed();
}

// Equation texts compiled once per decode (x passed in), by text.
class CompiledEquations {
  public:
    const expr::Expression* get(const QByteArray& text) {
        if (text.size() <= 1) return nullptr;
        auto found = cache_.find(text);
        if (found == cache_.end()) {
            const std::string_view view(text.constData(), size_t(text.size()));
            found =
                cache_.emplace(text, expr::Expression::compile(view, equations().scope(), {"x"}))
                    .first;
        }
        return &found->second;
    }

  private:
    // A node map: the decode keeps pointers to compiled equations while it compiles more, and a
    // hash table moves its entries as it grows.
    std::map<QByteArray, expr::Expression> cache_;
};

qint64 percent(qint64 done, qint64 total) {
    return total <= 0 ? 0 : qint64(std::llround(double(done) / double(total) * 100.0));
}

enum class DecodeKind { Full, Update };

struct DecodeState {
    bool left_out = false;
    MissingSamples gap;
};

DecodeState& decode_state() {
    return app().service<DecodeState>();
}

struct DecodeStaging {
    dbf::StagedRecords records;
};

// A block's rows as records of `active` by position: Sample, DateTime, the N raw readings, the
// N converted values (fields beyond the table's dropped).
void stage_decoded_rows(dbf::Table& active, dbf::StagedRecords& staged, int columns,
                        const DecodedBlock& rows) {
    const qint64 m = rows.rows();
    if (m == 0) return;
    active.stage_records(staged, m, [&](dbf::RecordWriter& w, qint64 first, qint64 count) {
        const auto part = [first, count](const auto* column) {
            return std::span(column + first, size_t(count));
        };
        if (columns > 0) w.integer_column(0, part(rows.sample.data()));
        if (columns > 1) w.msecs_column(1, part(rows.msecs.data()), StagedRows::kNullTime);
        const int n = rows.readings;
        for (int k = 0; k < n && 2 + k < columns; ++k)
            w.integer_column(2 + k, part(rows.raw + size_t(k) * rows.stride));
        for (int k = 0; k < n && 2 + n + k < columns; ++k)
            w.number_column(2 + n + k, part(rows.si + size_t(k) * rows.stride));
    });
}

bool run_decode(qint64 first, qint64 last, const std::vector<qint64>& pages, DecodeKind kind) {
    Publics& p = app().publics;
    decode_state() = {};
    message_display("Processing... ");
    const std::optional<LoggerTables> tables = logger_tables();
    if (!tables) return false;
    if (is_older_generation(current_logtype())) return ProcessKWZNData();
    RegistryRecord record = tables->record();
    makeoutchmap(record, *tables->probes); // once: the sample length and the entries
    const DecodePlan plan = decode_plan(record);
    const MemoryModel model = memory_model(
        record, IsVr4(record.integer("logtype"), *tables->logtype), plan.sample_length);
    const PageStream stream = page_stream(p.raw_data, pages, model.Offset(first));

    dbf::Table* active = active_table();
    if (!active) {
        p.errormessage = kNoActiveFile;
        app().display().message_box(kNoActiveFile, "Zelk7", MessageIcon::None);
        return false;
    }

    DecodeHooks hooks;
    if (kind == DecodeKind::Full) {
        dbf::Table* master = tables->master;
        dbf::Table* submaster = tables->submaster;
        hooks.equation_fault = [master, submaster](int equation, int column,
                                                   const QByteArray& error) {
            eqerror(equation, column, error, *master, *submaster);
        };
    } else {
        hooks.equation_fault = [](int equation, int column, const QByteArray& error) {
            const QByteArray text = equation_fault_text(equation, column, error);
            app().publics.errormessage = text;
            if (!app().publics.this_is_a_revo_op)
                app().display().message_box(text, "Zelk7", MessageIcon::None);
        };
    }
    // After each sample: every hundredth shows the progress, and a cancel is asked about.
    hooks.after_samples = [first, last, &p](qint64 from, qint64 to) {
        qint64 n = from + (100 - from % 100) % 100; // the first multiple of 100
        if (n != from && p.cancel) check_download_cancel();
        for (; n <= to; n += 100) {
            message_display("Processing... " +
                            QByteArray::number(percent(n - first + 1, last - first + 1)) + "%");
            if (p.cancel) check_download_cancel();
        }
    };

    // The rows are staged as the table's records, in a buffer kept for the next decode.
    dbf::StagedRecords& staged = app().service<DecodeStaging>().records;
    staged.clear();
    active->reserve_staged(staged, last - first + 1);
    const DecodeOutcome outcome = decode_sample_blocks(
        plan, stream, first, last, p.si_data_for_comp, hooks,
        [active, &staged, columns = active->field_count()](const DecodedBlock& rows) {
            stage_decoded_rows(*active, staged, columns, rows);
        });

    // The commit: nothing above touched the table. A decode that found none of its samples
    // leaves the table as it was.
    QString why;
    bool stored = true;
    const qint64 decoded = staged.count();
    const bool nothing = decoded == 0 && !outcome.missing.empty();
    // The rows follow at once and are not waited for either.
    if (kind == DecodeKind::Full && !nothing) stored = active->zap_in_place();
    if (stored && !active->append_staged(staged)) stored = false;
    if (!stored) why = active->error();
    staged.clear();
    active->flush();
    if (!stored) {
        p.errormessage = "Data not stored: " + to_cp1252(why);
        if (kind == DecodeKind::Update) {
            set_current_error(kNumericOverflow, p.errormessage);
            zelk_error(0, "active");
        }
    }
    DownloadReport& report = download_report();
    const bool from_download = std::exchange(report.pending, false);
    if (!outcome.missing.empty()) {
        p.errormessage = missing_samples_text(outcome.missing.holes);
        message_display(p.errormessage);
        decode_state().left_out = stored && decoded > 0;
        decode_state().gap = outcome.missing;
        // A download that skipped blocks says so in a box: the rows it stored lack samples.
        if (from_download && !p.this_is_a_revo_op) {
            app().display().message_box(incomplete_download_text(p.errormessage, report),
                                        "Data Download", MessageIcon::Warning);
        }
        return false;
    }
    if (kind == DecodeKind::Full && stored) message_display("Download Complete");
    return stored;
}

} // namespace

QByteArray missing_samples_text(const std::vector<SampleRun>& holes) {
    const auto between = [](const SampleRun& h) {
        return " between " + QByteArray::number(h.first) + " and " + QByteArray::number(h.last);
    };
    qint64 total = 0;
    for (const SampleRun& h : holes)
        total += h.count();
    QByteArray text = "Download Incomplete: " + QByteArray::number(total) + " samples";
    if (holes.size() == 1) return text + between(holes.front()) + " were not downloaded";
    text += " were not downloaded:";
    for (size_t k = 0; k < holes.size() && k < kListedHoles; ++k)
        text += (k ? ", " : " ") + QByteArray::number(holes[k].count()) + between(holes[k]);
    if (holes.size() > kListedHoles)
        text += " and " + QByteArray::number(qulonglong(holes.size() - kListedHoles)) + " more";
    return text;
}

DecodePlan decode_plan(const RegistryRecord& record) {
    const Publics& p = app().publics;
    DecodePlan plan;
    const size_t n = p.outchmap.empty() ? 0 : std::min(p.outchmap.size() - 1, p.outchprams.size());
    for (size_t k = 0; k < n; ++k) {
        const VariantRow& row = p.outchprams[k];
        DecodeEntry e;
        e.channel = int(number_at(row, 0));
        e.probe = int(number_at(row, 1));
        e.two_bytes = p.outchmap[k] == 12;
        e.co = number_at(row, 2);
        e.cg = number_at(row, 3);
        e.firsteq = text_at(row, 6);
        e.secondeq = text_at(row, 7);
        e.so = number_at(row, 9);
        e.sg = number_at(row, 10);
        // A compensation channel of 0 has no column, whatever the map holds.
        if (number_at(row, 4) != 0) e.comp1_column = int(number_at(row, 11));
        if (number_at(row, 5) != 0) e.comp2_column = int(number_at(row, 12));
        plan.entries.push_back(std::move(e));
        plan.sample_length += plan.entries.back().two_bytes ? 2 : 1;
    }
    const dbf::Value lastprog = record.get("lastprog");
    if (!lastprog.is_null() && lastprog.datetime().isValid())
        plan.base_msecs = lastprog.msecs() + record.integer("start") * 1000;
    plan.period_ms = record.integer("period") * 1000;
    plan.ap = record.number("t1avgtime");
    plan.asi = record.number("avgsubint");
    plan.lp = record.number("period");
    return plan;
}

PageStream page_stream(const std::vector<QByteArray>& raw_data, const std::vector<qint64>& pages,
                       qint64 first_offset) {
    PageStream s;
    s.bytes.reserve(qsizetype(pages.size()) * kPageBytes);
    for (size_t i = 0; i < pages.size(); ++i) {
        const qint64 from = i == 0 ? std::clamp<qint64>(first_offset, 0, kPageBytes) : 0;
        const qint64 page = pages[i];
        // Slot k holds page k (element k - 1).
        const QByteArray empty;
        const QByteArray& slot =
            page >= 1 && page <= qint64(raw_data.size()) ? raw_data[size_t(page - 1)] : empty;
        const qint64 have = std::min<qint64>(slot.size(), kPageBytes);
        const qint64 begin = s.bytes.size();
        if (have > from) s.bytes.append(slot.constData() + from, have - from);
        const qint64 held = std::max<qint64>(have - from, 0);
        if (held < kPageBytes - from) {
            s.bytes.append(QByteArray(kPageBytes - from - held, '\0'));
            const qint64 gap = begin + held;
            if (!s.missing.empty() && s.missing.back().second == gap)
                s.missing.back().second = s.bytes.size();
            else
                s.missing.emplace_back(gap, s.bytes.size());
        }
    }
    return s;
}

namespace {

// Samples converted together: each equation runs over a block's column of readings at once.
constexpr qint64 kDecodeBlock = 512;

struct Prepared {
    const expr::Expression* first = nullptr;
    const expr::Expression* second = nullptr;
    double start_ab = 0;
    qint64 offset = 0;          // of the reading in its sample
    int comp1 = -1, comp2 = -1; // the earlier entry whose x is a, b; -1: none
};

// A fault of one reading; the faults of a block are told in sample order once it is converted.
struct Fault {
    qint64 sample = 0; // among the samples present in the block
    int entry = 0;
    int equation = 0;
    QByteArray error;
    bool operator<(const Fault& o) const {
        return std::tie(sample, entry, equation) < std::tie(o.sample, o.entry, o.equation);
    }
};

// The reading converted last, whose context the publics keep after the decode.
struct LastReading {
    bool any = false;
    int entry = 0;
    double x = 0, a = 0, b = 0;
};

// One entry's readings with data in a block: their counts become x, with the compensation
// inputs of the same samples.
struct EntryColumn {
    std::vector<double> x, y, a, b; // y: the other side of an equation that does not run in place
    std::vector<qint64> sample; // among the samples present
};

// Appends a block's rows to the staged rows, reading after reading.
void stage_rows(StagedRows& rows, const DecodedBlock& block) {
    const size_t m = block.sample.size(), row0 = rows.sample.size();
    const size_t n_raw = size_t(rows.readings);
    rows.sample.insert(rows.sample.end(), block.sample.begin(), block.sample.end());
    rows.msecs.insert(rows.msecs.end(), block.msecs.begin(), block.msecs.end());
    rows.raw.resize((row0 + m) * n_raw);
    rows.si.resize((row0 + m) * n_raw);
    qint64* raw_out = rows.raw.data() + row0 * n_raw;
    double* si_out = rows.si.data() + row0 * n_raw;
    for (size_t j = 0; j < m; ++j)
        for (size_t k = 0, at = j; k < n_raw; ++k, at += block.stride) {
            *raw_out++ = block.raw[at];
            *si_out++ = block.si[at];
        }
}

} // namespace

DecodeOutcome decode_samples(const DecodePlan& plan, const PageStream& stream, qint64 first,
                             qint64 last, std::vector<double>& comp, const DecodeHooks& hooks) {
    StagedRows rows(int(plan.entries.size()));
    if (first <= last) rows.reserve(last - first + 1);
    DecodeOutcome out = decode_sample_blocks(plan, stream, first, last, comp, hooks,
                                             [&rows](const DecodedBlock& b) { stage_rows(rows, b); });
    out.rows = std::move(rows);
    return out;
}

DecodeOutcome decode_sample_blocks(const DecodePlan& plan, const PageStream& stream, qint64 first,
                                   qint64 last, std::vector<double>& comp, const DecodeHooks& hooks,
                                   const DecodedBlockSink& sink) {
    const int n_entries = int(plan.entries.size());
    DecodeOutcome out{StagedRows(n_entries)};
    const qint64 length = plan.sample_length;
    if (first > last || length <= 0) return out;

    Publics& p = app().publics;
    comp.resize(size_t(std::max(n_entries, 1)));
    p.ap = plan.ap;
    p.asi = plan.asi;
    p.lp = plan.lp;
    const auto before = std::tuple(p.a, p.b, p.co, p.cg, p.so, p.sg);

    CompiledEquations compiled;
    auto prepared = std::vector<Prepared>(size_t(n_entries));
    auto feeds = std::vector<char>(size_t(n_entries), 0); // a later entry reads this one's x
    qint64 offset = 0;
    for (int k = 0; k < n_entries; ++k) {
        const DecodeEntry& e = plan.entries[size_t(k)];
        Prepared& pr = prepared[size_t(k)];
        pr.first = compiled.get(e.firsteq);
        pr.second = compiled.get(e.secondeq);
        pr.start_ab = e.probe == kProbeWithFixedComp ? 15.0 : 0.0;
        pr.offset = offset;
        offset += e.two_bytes ? 2 : 1;
        // Only a column that comes before this one is an input.
        if (e.comp1_column > 0 && e.comp1_column < k + 1) pr.comp1 = e.comp1_column - 1;
        if (e.comp2_column > 0 && e.comp2_column < k + 1) pr.comp2 = e.comp2_column - 1;
        for (int c : {pr.comp1, pr.comp2})
            if (c >= 0) feeds[size_t(c)] = 1;
    }

    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.bytes.constData());
    const qint64 size = stream.bytes.size();
    std::vector<qint64> position; // first byte of each sample present in the block
    auto present = std::vector<char>(size_t(kDecodeBlock));
    auto raw = std::vector<qint64>(size_t(n_entries) * size_t(kDecodeBlock)); // entry after entry
    std::vector<double> si(raw.size());
    auto row_sample = std::vector<qint64>(size_t(kDecodeBlock));
    auto row_msecs = std::vector<qint64>(size_t(kDecodeBlock));
    // Per feeding entry: its x after each sample present, kept from an earlier sample where
    // the reading has no data.
    auto fed = std::vector<std::vector<double>>(size_t(n_entries));
    EntryColumn column;
    std::vector<Fault> faults;
    LastReading last_reading;
    size_t gap = 0;

    for (qint64 block = first; block <= last; block += kDecodeBlock) {
        const qint64 count = std::min(kDecodeBlock, last - block + 1);
        position.clear();
        // A block whose bytes were all fetched has every sample; the others are looked at
        // sample by sample.
        const qint64 block_begin = (block - first) * length, block_end = block_begin + count * length;
        while (gap < stream.missing.size() && stream.missing[gap].second <= block_begin)
            ++gap;
        const bool whole = block_end <= size && (gap == stream.missing.size() ||
                                                 stream.missing[gap].first >= block_end);
        if (whole) {
            position.resize(size_t(count));
            for (qint64 i = 0; i < count; ++i)
                position[size_t(i)] = block_begin + i * length;
            std::fill_n(present.begin(), count, char(1));
        } else {
            for (qint64 i = 0; i < count; ++i) {
                const qint64 pos = block_begin + i * length;
                const qint64 end = pos + length;
                while (gap < stream.missing.size() && stream.missing[gap].second <= pos)
                    ++gap;
                const bool absent =
                    end > size || (gap < stream.missing.size() && stream.missing[gap].first < end);
                present[size_t(i)] = !absent;
                if (!absent) position.push_back(pos);
            }
        }
        const size_t m = position.size();
        faults.clear();
        qint64 block_last = -1;

        for (int k = 0; k < n_entries; ++k) {
            const DecodeEntry& e = plan.entries[size_t(k)];
            const Prepared& pr = prepared[size_t(k)];
            qint64* raw_k = raw.data() + size_t(k) * size_t(kDecodeBlock);
            double* si_k = si.data() + size_t(k) * size_t(kDecodeBlock);
            column.x.resize(size_t(kDecodeBlock));
            column.sample.resize(size_t(kDecodeBlock));
            size_t n = 0; // readings with data
            const unsigned char* from = bytes + pr.offset;
            const qint64* at = position.data();
            double* xs = column.x.data();
            qint64* taken = column.sample.data();
            bool no_data = false;
            const auto read = [&](auto count_at) {
                for (size_t j = 0; j < m; ++j) {
                    const qint64 r = count_at(from + at[j]);
                    raw_k[j] = r;
                    xs[j] = double(r);
                    no_data |= r == kNoDataRaw;
                }
            };
            if (e.two_bytes)
                read([](const unsigned char* q) { return qint64(q[0]) + 256 * qint64(q[1]); });
            else
                read([](const unsigned char* q) { return qint64(q[0]) * 256; });
            // Most blocks have data in every reading; the others keep only the readings with
            // data, and the rest of the block's values say there is none.
            if (!no_data) {
                n = m;
                std::iota(taken, taken + m, qint64(0));
            } else {
                for (size_t j = 0; j < m; ++j) {
                    si_k[j] = kNoData;
                    xs[n] = double(raw_k[j]);
                    taken[n] = qint64(j);
                    n += raw_k[j] != kNoDataRaw;
                }
            }
            column.x.resize(n);

            p.a = p.b = pr.start_ab;
            p.co = e.co;
            p.cg = e.cg;
            p.so = e.so;
            p.sg = e.sg;
            expr::ColumnVariable inputs[2];
            size_t n_inputs = 0;
            for (auto [from, values, variable] :
                 {std::tuple{pr.comp1, &column.a, &p.a}, std::tuple{pr.comp2, &column.b, &p.b}}) {
                if (from < 0) continue;
                values->resize(n);
                const std::vector<double>& x_of = fed[size_t(from)];
                if (n == m)
                    std::copy_n(x_of.begin(), n, values->begin());
                else
                    for (size_t q = 0; q < n; ++q)
                        (*values)[q] = x_of[size_t(column.sample[q])];
                inputs[n_inputs++] = {variable, *values};
            }
            // Each equation from one column into the other: its results need not wait for its
            // inputs to be read.
            column.y.resize(n);
            double* x = xs;
            for (const auto& [equation, which] :
                 {std::pair{pr.first, 1}, std::pair{pr.second, 2}}) {
                if (!equation || n == 0) continue;
                const int number = which;
                double* to = x == xs ? column.y.data() : xs;
                equation->evaluate_column({x, n}, {to, n}, {inputs, n_inputs},
                                          [&](std::size_t q, const std::string& error) {
                                              faults.push_back({column.sample[q], k, number,
                                                                QByteArray::fromStdString(error)});
                                          });
                x = to;
            }
            const double sg = e.sg, so = e.so;
            if (n == m)
                for (size_t q = 0; q < n; ++q)
                    si_k[q] = x[q] * sg + so;
            else
                for (size_t q = 0; q < n; ++q)
                    si_k[taken[q]] = x[q] * sg + so;

            if (feeds[size_t(k)]) {
                std::vector<double>& x_of = fed[size_t(k)];
                x_of.resize(m);
                if (n == m) {
                    std::copy_n(x, n, x_of.begin());
                } else {
                    double kept = comp[size_t(k)];
                    for (size_t j = 0, q = 0; j < m; ++j) {
                        if (q < n && column.sample[q] == qint64(j)) kept = x[q++];
                        x_of[j] = kept;
                    }
                }
            }
            if (n > 0) {
                comp[size_t(k)] = x[n - 1];
                // Of the block, the reading of the latest sample with data, and of that sample
                // the latest entry.
                const qint64 j = column.sample[n - 1];
                if (j >= block_last) {
                    block_last = j;
                    last_reading = {true, k, x[n - 1],
                                    pr.comp1 >= 0 ? column.a[n - 1] : pr.start_ab,
                                    pr.comp2 >= 0 ? column.b[n - 1] : pr.start_ab};
                }
            }
        }

        // The rows of the samples present.
        for (qint64 i = 0, j = 0; i < count; ++i) {
            if (!present[size_t(i)]) continue;
            row_sample[size_t(j)] = block + i;
            row_msecs[size_t(j++)] = plan.time_of(block + i);
        }
        const DecodedBlock rows{{row_sample.data(), m},
                                {row_msecs.data(), m},
                                raw.data(),
                                si.data(),
                                size_t(kDecodeBlock),
                                n_entries};
        if (sink) sink(rows);

        // What a sample-by-sample decode tells after each sample: the faults of a sample, then
        // the sample; runs of samples without a fault at once where that is listened to.
        std::stable_sort(faults.begin(), faults.end());
        auto fault = faults.begin();
        qint64 untold = block;
        const auto tell_to = [&](qint64 n) {
            if (n < untold) return;
            if (hooks.after_sample)
                for (qint64 k = untold; k <= n; ++k)
                    hooks.after_sample(k);
            if (hooks.after_samples) hooks.after_samples(untold, n);
            untold = n + 1;
        };
        // A whole block without a fault is told in one go below.
        for (qint64 i = 0, j = 0; i < count && (!whole || !faults.empty()); ++i) {
            const qint64 n = block + i;
            if (!present[size_t(i)]) {
                out.missing.add(n);
                continue;
            }
            if (fault != faults.end() && fault->sample == j) {
                tell_to(n - 1);
                for (; fault != faults.end() && fault->sample == j; ++fault)
                    if (hooks.equation_fault)
                        hooks.equation_fault(fault->equation, fault->entry + 1, fault->error);
            }
            ++j;
        }
        tell_to(block + count - 1);
    }

    // The context as the last converted reading left it; untouched when none was converted.
    if (last_reading.any) {
        const DecodeEntry& e = plan.entries[size_t(last_reading.entry)];
        p.x = last_reading.x;
        p.a = last_reading.a;
        p.b = last_reading.b;
        p.co = e.co;
        p.cg = e.cg;
        p.so = e.so;
        p.sg = e.sg;
    } else {
        std::tie(p.a, p.b, p.co, p.cg, p.so, p.sg) = before;
    }
    return out;
}

bool ProcessData(qint64 first, qint64 last) {
    return run_decode(first, last, app().publics.adownloadpages, DecodeKind::Full);
}

bool ProcessData(qint64 first, qint64 last, const std::vector<qint64>& pages) {
    return run_decode(first, last, pages, DecodeKind::Full);
}

bool ProcessDataUpdate(qint64 first, qint64 last) {
    return run_decode(first, last, app().publics.adownloadpages, DecodeKind::Update);
}

bool ProcessDataUpdate(qint64 first, qint64 last, const std::vector<qint64>& pages) {
    return run_decode(first, last, pages, DecodeKind::Update);
}

bool decode_left_samples_out() {
    return decode_state().left_out;
}

MissingSamples decode_samples_left_out() {
    return decode_state().gap;
}

double custom(int n, double x) {
    if (n < 1 || n > 8) return x;
    double value = x;
    const EquationResult r = equations().evaluate_column(app().publics.custeq(n), {&value, 1});
    return r.ok ? value : x;
}

void check_download_cancel() {
    Publics& p = app().publics;
    if (!p.cancel) return;
    p.cancel = false;
    message_display("Download Suspended");
    const Answer answer = app().dialogs().ask("Do you wish to Cancel the Download", "Data Download",
                                              MessageIcon::Question, Buttons::YesNo);
    if (answer != Answer::Yes) return;
    message_display("Download Canceled");
    p.comm_port_in_use = false;
    throw AbandonAction{};
}

} // namespace zelk
