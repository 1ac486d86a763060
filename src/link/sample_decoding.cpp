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

#include <cmath>
#include <map>
#include <string_view>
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

// x through one equation; a fault leaves x and is reported.
inline void apply(const expr::Expression* e, double& x, int equation, int column,
                  const DecodeHooks& hooks) {
    if (!e) return;
    const expr::Evaluation r = e->evaluate({&x, 1});
    if (r.ok()) {
        x = r.value;
    } else if (hooks.equation_fault) {
        hooks.equation_fault(equation, column, QByteArray::fromStdString(r.error));
    }
}

qint64 percent(qint64 done, qint64 total) {
    return total <= 0 ? 0 : qint64(std::llround(double(done) / double(total) * 100.0));
}

enum class DecodeKind { Full, Update };

QByteArray missing_text(const DecodeOutcome& outcome) {
    return "Download Incomplete: " + QByteArray::number(outcome.missing) + " samples between " +
           QByteArray::number(outcome.first_missing) + " and " +
           QByteArray::number(outcome.last_missing) + " were not downloaded";
}

struct DecodeState {
    bool left_out = false;
    SamplesLeftOut gap;
};

DecodeState& decode_state() {
    return app().service<DecodeState>();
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
    hooks.after_sample = [first, last](qint64 n) {
        if (n % 100 == 0)
            message_display("Processing... " +
                            QByteArray::number(percent(n - first + 1, last - first + 1)) + "%");
        check_download_cancel();
    };

    const DecodeOutcome outcome =
        decode_samples(plan, stream, first, last, p.si_data_for_comp, hooks);

    // The commit: nothing above touched the table. A decode that found none of its samples
    // leaves the table as it was.
    QString why;
    bool stored = true;
    const bool nothing = outcome.rows.rows() == 0 && outcome.missing > 0;
    if (kind == DecodeKind::Full && !nothing) stored = active->zap();
    if (stored)
        stored = append_staged_rows(*active, outcome.rows, &why);
    else
        why = active->error();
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
    if (outcome.missing > 0) {
        p.errormessage = missing_text(outcome);
        message_display(p.errormessage);
        decode_state().left_out = stored && outcome.rows.rows() > 0;
        decode_state().gap = {outcome.missing, outcome.first_missing, outcome.last_missing};
        // A download that skipped blocks says so in a box: the rows it stored lack samples.
        if (from_download && !p.this_is_a_revo_op) {
            QByteArray text = p.errormessage;
            if (!report.skipped.empty()) text += "\r\r" + skipped_blocks_text(report.skipped);
            app().display().message_box(text, "Data Download", MessageIcon::Warning);
        }
        return false;
    }
    if (kind == DecodeKind::Full && stored) message_display("Download Complete");
    return stored;
}

} // namespace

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

DecodeOutcome decode_samples(const DecodePlan& plan, const PageStream& stream, qint64 first,
                             qint64 last, std::vector<double>& comp, const DecodeHooks& hooks) {
    const int n_entries = int(plan.entries.size());
    DecodeOutcome out{StagedRows(n_entries)};
    const qint64 length = plan.sample_length;
    if (first > last || length <= 0) return out;

    Publics& p = app().publics;
    comp.resize(size_t(std::max(n_entries, 1)));
    p.ap = plan.ap;
    p.asi = plan.asi;
    p.lp = plan.lp;

    CompiledEquations compiled;
    struct Prepared {
        const expr::Expression* first = nullptr;
        const expr::Expression* second = nullptr;
        double start_ab = 0;
    };
    auto prepared = std::vector<Prepared>(size_t(n_entries));
    for (int k = 0; k < n_entries; ++k) {
        const DecodeEntry& e = plan.entries[size_t(k)];
        prepared[size_t(k)] = {compiled.get(e.firsteq), compiled.get(e.secondeq),
                               e.probe == kProbeWithFixedComp ? 15.0 : 0.0};
    }
    out.rows.reserve(last - first + 1);

    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.bytes.constData());
    const qint64 size = stream.bytes.size();
    size_t gap = 0;
    qint64 pos = 0;
    for (qint64 n = first; n <= last; ++n, pos += length) {
        const qint64 end = pos + length;
        while (gap < stream.missing.size() && stream.missing[gap].second <= pos)
            ++gap;
        const bool absent =
            end > size || (gap < stream.missing.size() && stream.missing[gap].first < end);
        if (absent) {
            if (out.missing++ == 0) out.first_missing = n;
            out.last_missing = n;
            if (hooks.after_sample) hooks.after_sample(n);
            continue;
        }
        out.rows.begin_row(n, plan.time_of(n));
        qint64 q = pos;
        for (int k = 0; k < n_entries; ++k) {
            const DecodeEntry& e = plan.entries[size_t(k)];
            qint64 raw;
            if (e.two_bytes) {
                raw = qint64(bytes[q]) + 256 * qint64(bytes[q + 1]);
                q += 2;
            } else {
                raw = qint64(bytes[q]) * 256;
                q += 1;
            }
            if (raw == kNoDataRaw) {
                out.rows.add_reading(raw, kNoData);
                continue;
            }
            const Prepared& pr = prepared[size_t(k)];
            double x = double(raw);
            p.a = pr.start_ab;
            p.b = pr.start_ab;
            if (e.comp1_column > 0 && e.comp1_column < k + 1)
                p.a = comp[size_t(e.comp1_column - 1)];
            if (e.comp2_column > 0 && e.comp2_column < k + 1)
                p.b = comp[size_t(e.comp2_column - 1)];
            p.co = e.co;
            p.cg = e.cg;
            p.so = e.so;
            p.sg = e.sg;
            apply(pr.first, x, 1, k + 1, hooks);
            apply(pr.second, x, 2, k + 1, hooks);
            p.x = x;
            comp[size_t(k)] = x;
            out.rows.add_reading(raw, x * e.sg + e.so);
        }
        if (hooks.after_sample) hooks.after_sample(n);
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

SamplesLeftOut decode_samples_left_out() {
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
