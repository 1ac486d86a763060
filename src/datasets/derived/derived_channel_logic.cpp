/*
 * Adds a computed column to the active dataset and registers the result as a derived dataset. A
 * recipe comes from the catalogue, its inputs are picked from the channels that measure the wanted
 * quantity, and create_derived_channel then checks, reads, computes, writes and registers, in that
 * order. The column is computed in memory before the active table is closed, so an equation that
 * does not compile stops the work with nothing written. Refusals put their text in
 * app().publics.errormessage and return false.
 */
#include "datasets/derived/derived_channel_logic.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/registry_names.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/dataset_files.h"
#include "datasets/dataset_hooks.h"
#include "datasets/registry.h"
#include "logger_model/catalogues.h"
#include "logger_model/equations.h"
#include "logger_model/realtime.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <cmath>
#include <string_view>

namespace zelk {

namespace {

// Beyond this a value no longer keeps its decimals in a value column (numeric 20, 10).
constexpr double kLargestValue = 1e15;

bool fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return false;
}

// A blank arrives as NaN, which compares unequal to everything, so it needs its own test beside
// the exact comparison with kNoData.
bool is_no_data(double v) {
    return std::isnan(v) || v == kNoData;
}

bool reserved_name(const QByteArray& name) {
    for (const char* r :
         {kEmptyName, kTempName, kDeleteName, kConnectedLogger, kDisconnectedLogger})
        if (name == r) return true;
    return false;
}

// The view does not own its characters: the byte array must outlive it, as recipe.equation does
// during the compile call.
std::string_view view(const QByteArray& text) {
    return {text.constData(), size_t(text.size())};
}

bool register_new_pair(const DatasetSource& source, const AddChannelOutcome& o,
                       const QDateTime& first) {
    auto reg = registry();
    if (!reg) return false;
    // A record number of 0 means that no pair was added. The replaces below rely on the new pair
    // being the current record.
    const qint64 rec = append_pair(*reg);
    if (!rec) return false;
    dbf::Table& m = reg->master;
    // The new pair carries the source's own filename, because removedups goes by name and must see
    // the two as duplicates. For a source "Site1" the descript becomes "site1.dds".
    m.replace("filename", dbf::Value(source.filename));
    m.replace("descript", dbf::Value(source.filename.toLower() + ".dds"));
    m.replace("is_dds", dbf::Value(true));
    // An added column does not change the sampling, so the period is taken over from the source.
    m.replace("period", dbf::Value(source.period));
    m.replace("totsamples", dbf::Value(o.rows));
    if (first.isValid()) m.replace("lastprog", dbf::Value(first));
    m.replace("logtype", dbf::Value(0));
    make_only_active(*reg, rec);
    // The last record of each name stays: the new pair takes the source's place.
    removedups(reg->master, reg->submaster);
    setactive();
    toolbar_update();
    return true;
}

} // namespace

bool DerivedRecipe::uses(int input) const {
    if (input < 0 || input > 2) return false;
    const QByteArray& name = pram_name[size_t(input)];
    // An index outside 0 to 2 counts as not used, and the empty test must come first because
    // name[0] needs a character to read.
    return !name.isEmpty() && name[0] != ' ';
}

std::vector<DerivedRecipe> derived_recipes() {
    std::vector<DerivedRecipe> list;
    Tables* t = shared_tables();
    dbf::Table* table = t ? t->table("derivedchannel") : nullptr;
    if (!table) {
        fail("The catalogue of derived channels (derivedchannel) is not open");
        return list;
    }
    table->scan([&](const dbf::RecordView& r) {
        DerivedRecipe d;
        d.id = r.value("id").integer();
        d.descript = r.value("descript").text();
        d.chname = r.value("chname").text();
        d.equation = r.value("equation").text().trimmed();
        d.units = r.value("units").text();
        d.decimals = int(r.value("decimals").integer());
        for (int i = 0; i < 3; ++i) {
            // Builds the field names from a 1-based number: i = 0 reads "pram1name" and
            // "pram1type". The name is kept untrimmed because uses() looks for a leading blank in
            // it.
            const QByteArray k = "pram" + QByteArray::number(i + 1);
            d.pram_name[size_t(i)] = r.value(k + "name").text();
            d.pram_type[size_t(i)] = r.value(k + "type").text().trimmed();
        }
        list.push_back(std::move(d));
        return true;
    });
    return list;
}

std::vector<InputEntry> input_entries(const DatasetSource& source, const QByteArray& quantity) {
    std::vector<InputEntry> list;
    Tables* t = shared_tables();
    dbf::Table* probes = t ? t->table("probes") : nullptr;
    if (!probes) return list;
    const QByteArray wanted = quantity.trimmed();
    for (size_t r = 0; r < source.channels.size(); ++r) {
        const DatasetChannel& c = source.channels[r];
        const std::optional<ProbeEntry> probe = probe_by_id(*probes, c.probe);
        if (!probe || probe->quantity.trimmed() != wanted) continue;
        // The number counts all channels of the source, not just the matching ones: if the first
        // and third match, the entries are "Channel 1" and "Channel 3" with positions 1 and 3.
        // These positions later index the row values directly.
        const QByteArray number = QByteArray::number(qulonglong(r + 1));
        list.push_back({"Channel " + number + "  " + c.long_name, int(r + 1)});
    }
    return list;
}

bool compute_derived_column(const DerivedRecipe& recipe, const std::array<int, 3>& inputs,
                            const DdsRows& rows, int columns, std::vector<double>* out,
                            AddChannelOutcome* outcome) {
    // Compiled once and evaluated for each row. The names a, b and c stand for args[0], args[1]
    // and args[2], so their order must follow the order of the inputs.
    const expr::Expression e =
        expr::Expression::compile(view(recipe.equation), equations().scope(), {"a", "b", "c"});
    if (!e.ok())
        return fail("The equation of \"" + recipe.descript.trimmed() +
                    "\" cannot be used: " + QByteArray::fromStdString(e.error()));
    const size_t count = rows.sample.size();
    // Starts with no-data everywhere, so the rows skipped below need no store of their own.
    std::vector<double> result(count, kNoData);
    AddChannelOutcome o;
    o.rows = qint64(count);
    std::array<double, 3> args{0, 0, 0};
    for (size_t row = 0; row < count; ++row) {
        bool no_data = false;
        for (int i = 0; i < 3; ++i) {
            const int r = inputs[size_t(i)];
            // An input that is not used, or lies outside the columns, keeps its 0 in args and
            // cannot mark the row as no-data.
            if (r <= 0 || r > columns) continue;
            // Row-major lookup with a 1-based input: with 3 columns, row 2 and input 2 read index
            // 2 * 3 + 1 = 7.
            const double v = rows.values[row * size_t(columns) + size_t(r - 1)];
            args[size_t(i)] = v;
            no_data = no_data || is_no_data(v);
        }
        if (no_data) {
            ++o.no_data_rows;
            continue;
        }
        const expr::Evaluation v = e.evaluate(args);
        QByteArray fault;
        // The comparison is written negated so that NaN is caught as well as infinity and values
        // of 1e15 or more; a plain ">=" would let NaN through.
        if (!v.ok())
            fault = QByteArray::fromStdString(v.error);
        else if (!(std::abs(v.value) < kLargestValue))
            fault = "the result " + QByteArray::number(v.value) + " does not fit a value column";
        if (!fault.isEmpty()) {
            // The count is tested before it is raised, so only the first fault's message is kept
            // while the later ones are just counted.
            if (o.faulted_rows++ == 0) o.first_fault = fault;
            continue;
        }
        result[row] = v.value;
    }
    if (out) *out = std::move(result);
    if (outcome) *outcome = o;
    return true;
}

bool create_derived_channel(const DatasetSource& source, const AddChannelRequest& request,
                            AddChannelOutcome* outcome) {
    // The window may stay open while another dataset is made active, so the source is compared
    // with the registry again before its channel positions are used.
    if (!still_active(source))
        return fail("The active dataset has changed since the window opened; open it again");
    if (reserved_name(source.filename))
        return fail("A derived channel cannot be added to " + source.filename +
                    ": save the dataset first");
    const DerivedRecipe& recipe = request.recipe;
    const int n = int(source.channels.size());
    for (int i = 0; i < 3; ++i) {
        if (!recipe.uses(i)) continue;
        const int r = request.inputs[size_t(i)];
        if (r < 1 || r > n)
            return fail("No channel of the dataset measures " + recipe.pram_type[size_t(i)] +
                        " for " + recipe.pram_name[size_t(i)].trimmed());
    }
    // Copies just the inputs the recipe uses; a leftover choice for an unused input would
    // otherwise let its blanks turn rows into no-data.
    std::array<int, 3> inputs{0, 0, 0};
    for (int i = 0; i < 3; ++i)
        if (recipe.uses(i)) inputs[size_t(i)] = request.inputs[size_t(i)];

    DdsRows rows;
    if (!read_active_rows(source, &rows)) return false;
    if (rows.sample.empty()) return fail("The dataset " + source.filename + " has no samples");
    std::vector<double> computed;
    AddChannelOutcome o;
    if (!compute_derived_column(recipe, inputs, rows, n, &computed, &o)) return false;

    // The values with the new channel last, row after row.
    DdsRows out;
    // The moves must follow compute_derived_column, which takes its row count from rows.sample.
    // rows.values stays in place because the loop below still reads it.
    out.sample = std::move(rows.sample);
    out.time = std::move(rows.time);
    // Each row grows from n to n + 1 values: with n = 2, row 0 becomes its two old values followed
    // by computed[0].
    out.values.reserve(out.sample.size() * size_t(n + 1));
    for (size_t row = 0; row < out.sample.size(); ++row) {
        for (int k = 0; k < n; ++k)
            out.values.push_back(rows.values[row * size_t(n) + size_t(k)]);
        out.values.push_back(computed[row]);
    }
    // The header entries must stand in the same order as the values in a row, so the new channel
    // is appended last here too.
    std::vector<DdsChannel> channels = dds_channels_of(source);
    channels.push_back(
        {request.name.trimmed(), recipe.decimals, recipe.units.trimmed(), int(recipe.id)});

    // A derived source is written over its own table, while a logger source keeps its table and
    // gets a new one with the extension ".dds" in the dbf folder.
    const QString target = source.is_dds ? source.table_path
                                         : path_for_writing(get_zelk_dbf_folder_path(),
                                                            from_cp1252(source.filename) + ".dds");
    Tables& tables = *shared_tables();
    // The source's own table may be the one replaced.
    tables.close("active");
    QString why;
    if (!write_dds_table(target, channels, out, &why)) {
        fail(to_cp1252(why));
        // The write error is saved around setactive(), which may set a message of its own while it
        // puts the active table back.
        const QByteArray keep = app().publics.errormessage;
        setactive();
        app().publics.errormessage = keep;
        set_folder_exe();
        return false;
    }
    o.path = target;
    const QDateTime first = out.time.empty() ? QDateTime() : out.time.front();
    // Registration follows the write, so the new pair is not entered for a table that could not be
    // written.
    if (!register_new_pair(source, o, first)) {
        setactive();
        set_folder_exe();
        return false;
    }
    if (outcome) *outcome = o;
    set_folder_exe();
    return true;
}

} // namespace zelk
