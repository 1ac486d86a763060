/*
 * Turns the active dataset into export columns and rows, either stored in the work table
 * export.dbf or streamed straight from the data table. Both ways start with active_dataset() and
 * export_plan(), which fix the source field, decimals and name of the value columns; makeexport()
 * then copies the rows into the table, while ActiveExportRows hands out blocks and formats numbers
 * as if they had been through it. Values are rounded by way of their decimal text so that both
 * ways agree. Failures are left in errormessage, or in the row source's own error text.
 */
#include "output/export_table.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/tables.h"
#include "datasets/registry.h"
#include "logger_model/channel_maps.h"
#include "logger_model/no_data.h"
#include "output/export_names.h"
#include "output/export_progress.h"
#include "platform/cp1252.h"
#include "platform/dbf/number_text.h"
#include "platform/dbf/table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zelk {

namespace {

// Also used by ActiveExportRows::number_text to work out the row position in its overflow message,
// so the two must change together.
constexpr qint64 kBatchRows = 4096;

bool fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return false;
}

struct ValueSource {
    QByteArray seed;
    int decimals = 0;
    int field = 0; // in `active`
};

bool is_number_field(dbf::FieldType t) {
    using T = dbf::FieldType;
    return t == T::Numeric || t == T::Float || t == T::Double || t == T::Integer ||
           t == T::Currency;
}

} // namespace

sheets::DateTimeStyle program_datetime_style() {
    const DateTimeFormat& f = app().environment.date_time;
    return {f.order == DateOrder::DayMonthYear, f.hours == ClockHours::Twelve};
}

qint64 wall_msecs(const QDateTime& when) {
    // Relabels the local date and time as UTC without converting them, so 12:00 stays 12:00
    // whatever the zone or daylight saving.
    return QDateTime(when.date(), when.time(), Qt::UTC).toMSecsSinceEpoch();
}

std::optional<ActiveDataset> active_dataset() {
    auto reg = registry();
    Tables* tables = shared_tables();
    dbf::Table* active = tables ? tables->table("active") : nullptr;
    // Record number 0 stands for every missing piece here: no registry, no open `active` table or
    // no record flagged active.
    const qint64 recno = reg && active ? active_recno(reg->master) : 0;
    if (recno == 0 || !reg->go(recno)) {
        fail("There is no active dataset to export");
        return std::nullopt;
    }
    return ActiveDataset{*reg, *active, recno, reg->master.get("is_dds").logical()};
}

std::vector<DdsChannel> derived_channels(dbf::Table& table) {
    QByteArray header;
    // Returning false ends the scan after the first row. In an empty table the header stays empty
    // and is parsed as such.
    table.scan([&](const dbf::RecordView& r) {
        header = r.value("dds").text();
        return false;
    });
    return parse_dds_header(header);
}

std::optional<ExportPlan> export_plan(const ActiveDataset& dataset) {
    Publics& p = app().publics;
    dbf::Table* active = &dataset.table;
    RegistryRecord record = dataset.record();
    const bool derived = dataset.derived;

    std::vector<ValueSource> values;
    if (derived) {
        const std::vector<DdsChannel> channels = derived_channels(*active);
        for (size_t k = 0; k < channels.size(); ++k) {
            // Derived channel k, counted from 0, is looked up by field name as D(k+1), so the
            // order of the fields in the table does not matter.
            const int field = active->field_index("D" + QByteArray::number(qsizetype(k + 1)));
            if (field < 0) {
                fail("The derived dataset's table lacks its column D" +
                     QByteArray::number(qsizetype(k + 1)));
                return std::nullopt;
            }
            values.push_back({channels[k].name, channels[k].dp, field});
        }
    } else {
        makeexportcolumnnames(record);
        const std::vector<VariantRow>& map = p.exportcolumnmap;
        // After the two sample columns a logger table holds two equal groups of fields, and the
        // second group is exported. With 8 fields there are 3 readings, taken from fields 5, 6 and
        // 7, and the map must have 5 entries because its first two are not readings.
        const int readings = (active->field_count() - 2) / 2;
        if (int(map.size()) - 2 != readings) {
            fail("The dataset's table does not match its channels: " +
                 QByteArray::number(readings) + " readings in the table, " +
                 QByteArray::number(qsizetype(map.size() - 2)) + " in the channel set-up");
            return std::nullopt;
        }
        for (int k = 0; k < readings; ++k)
            values.push_back({map[size_t(k + 2)][0].toByteArray(), map[size_t(k + 2)][1].toInt(),
                              2 + readings + k});
    }
    // makeexport copies fields 0 and 1 without a check of its own and relies on this one.
    if (active->field_count() < 2) {
        fail("The dataset's table has no sample columns");
        return std::nullopt;
    }

    std::vector<QByteArray> seeds;
    for (const ValueSource& v : values)
        seeds.push_back(v.seed);
    const std::vector<QByteArray> names = export_column_names(seeds);

    ExportPlan plan;
    plan.derived = derived;
    // Ends in a comma, so the first value name is added without one and the later names bring
    // their own.
    plan.fieldlist = "Sample, Datetime,";
    plan.columns = {{"Sample", sheets::CellKind::Number, 0},
                    {derived ? "Datetime" : "DateTime", sheets::CellKind::DateTime, 0}};
    for (size_t k = 0; k < values.size(); ++k) {
        // The clamped count goes into both the column and the value, so rounding, field definition
        // and display use the same decimals.
        const int dp = std::clamp(values[k].decimals, 0, 15);
        plan.columns.push_back({names[k], sheets::CellKind::Number, dp});
        plan.values.push_back({values[k].field, dp});
        plan.fieldlist += (k ? "," : "") + names[k];
    }
    return plan;
}

// Plans first and touches the old export table only once the plan holds, so a mismatch leaves the
// previous export as it was. The rows are copied in batches, then the table is closed and reopened
// under the shared alias.
std::optional<ExportTable> makeexport(ExportProgress* progress) {
    Publics& p = app().publics;
    const auto dataset = active_dataset();
    if (!dataset) return std::nullopt;
    Tables* tables = shared_tables();
    dbf::Table* active = &dataset->table;
    const bool derived = dataset->derived;
    const std::optional<ExportPlan> plan = export_plan(*dataset);
    if (!plan) return std::nullopt;
    const std::vector<ExportValue>& values = plan->values;

    ExportTable out;
    out.path = p.folder_dbf + "export.dbf";
    out.fieldlist = plan->fieldlist;
    out.columns = plan->columns;
    QList<dbf::FieldDef> fields = {active->field(0), active->field(1)};
    for (size_t k = 0; k < values.size(); ++k)
        fields.push_back(dbf::numeric_field(out.columns[k + 2].name, 20, values[k].decimals));
    // An earlier export may still be open under the alias, and its file is about to be created
    // anew.
    if (tables) tables->close(kExportAlias);

    dbf::Table table;
    if (!table.create(out.path, fields)) {
        fail(to_cp1252(table.error()));
        return std::nullopt;
    }
    const qint64 total = active->count();
    std::vector<dbf::Value> batch;
    batch.reserve(size_t(kBatchRows) * size_t(fields.size()));
    qint64 done = 0;
    bool ok = true, cancelled = false;
    // The batch is one flat list, row after row, with as many values per row as there are fields.
    // A failed append clears `ok`, which ends the scan.
    auto put_batch = [&] {
        if (batch.empty()) return;
        if (!table.append_rows({}, batch)) ok = false;
        batch.clear();
    };
    if (progress) progress->set_label("Organising Export");
    active->scan([&](const dbf::RecordView& r) {
        batch.push_back(r.value(0));
        batch.push_back(r.value(1));
        for (const ExportValue& v : values) {
            const double x = r.number(v.field, std::nan(""));
            // A derived dataset's no-data reading stays an empty cell; a logger dataset's keeps
            // its marker value.
            if (std::isnan(x) || (derived && x == kNoData))
                batch.emplace_back();
            else
                batch.emplace_back(export_value(x, v.decimals));
        }
        // Progress and cancel are handled at full batches, so a dataset of fewer than 4096 rows
        // runs through without a step.
        if (++done % kBatchRows == 0) {
            put_batch();
            if (progress && !progress->step(done, total)) cancelled = true;
        }
        return ok && !cancelled;
    });
    // Writes the rows left after the last full batch; with 5000 rows these are 904.
    put_batch();
    if (cancelled) {
        table.close();
        fail("Export cancelled");
        return std::nullopt;
    }
    // After a failed append close() is skipped, so the error reported is the append's own.
    if (!ok || !table.close()) {
        fail(to_cp1252(table.error()));
        return std::nullopt;
    }
    out.rows = done;
    // Done after the local handle has closed the file, so the alias opens the finished table.
    if (tables && !tables->open(kExportAlias, out.path)) {
        fail(to_cp1252(tables->error()));
        return std::nullopt;
    }
    if (tables) tables->select(kExportAlias);
    return out;
}

double export_value(double value, int decimals) {
    char text[dbf::kDecimalRoom];
    // Stays the result if the text cannot be read as a number. Otherwise the value read back
    // replaces it: 20.04 with 1 decimal becomes "20.0" and so 20.
    double held = value;
    const char* end = dbf::decimal_chars(text, value, decimals);
    std::from_chars(text, end, held);
    return held;
}

// Tries the cheap way first and goes through the numeric field's own text only for long numbers.
// `out` may already hold the first attempt when null is returned, so its content counts only with
// a non-null end.
char* export_number_text(char* out, double value, int decimals) {
    constexpr int kWidth = 20;
    // The usual value: its rounded text fits the field and reads back as itself.
    char* end = dbf::decimal_chars(out, value, decimals);
    const int written = int(end - out);
    // Point and sign are not digits: "-12.50" has 6 characters but 4 digits. Up to 15 significant
    // digits survive the trip through a double, so such a text needs no reading back.
    if (written > 0 && written <= kWidth &&
        written - (decimals > 0 ? 1 : 0) - (out[0] == '-' ? 1 : 0) <= 15)
        return end;
    char buffer[64];
    int start = 0;
    const double held = export_value(value, decimals);
    const int length = dbf::numeric_text(held, kWidth, decimals, buffer, &start);
    if (length < 0) return nullptr;
    // A text of at most 15 digits with the column's decimals reads back as a number that is
    // written as that text again.
    const char* text = buffer + start;
    // Tests that the field text kept all its decimals. In "123.45" with 2 decimals the point must
    // be at index 3.
    const bool point = decimals > 0 && length > decimals && text[length - decimals - 1] == '.';
    const int digits = length - (point ? 1 : 0) - (text[0] == '-' ? 1 : 0);
    if (digits <= 15 && (point || (decimals == 0 && !std::memchr(text, '.', size_t(length))))) {
        // 16 characters at once: `out` has the room, and the buffer holds them past the text.
        if (length <= 16 && start + 16 <= 64)
            std::memcpy(out, text, 16);
        else
            std::memcpy(out, text, size_t(length));
        return out + length;
    }
    // With more than 15 digits, or with decimals given up to fit the width, the text is read back
    // and written again, so the output shows the number a reader of the table would get.
    double back = 0;
    if (!dbf::parse_numeric(text, length, &back)) return nullptr;
    return sheets::fixed_chars(out, back, decimals);
}

// Keeps references to both arguments, so the dataset and the plan must outlive this object.
ActiveExportRows::ActiveExportRows(const ActiveDataset& dataset, const ExportPlan& plan)
    : dataset_(dataset), plan_(plan) {}

qint64 ActiveExportRows::row_count() const {
    return dataset_.table.count();
}

bool ActiveExportRows::blocks(const std::function<bool(qint64, std::span<const double>)>& visit) {
    QList<int> fields = {0, 1};
    for (const ExportValue& v : plan_.values)
        fields << v.field;
    // One buffer serves all blocks, so a span given to `visit` for a derived dataset holds good
    // only during that call.
    std::vector<double> cleared;
    const bool ok = dataset_.table.scan_columns(
        1, fields, std::nan(""), [&](qint64 rows, std::span<const double> values) {
            if (!plan_.derived) return visit(rows, values);
            // A derived dataset's no-data reading is left empty.
            cleared.assign(values.begin(), values.end());
            // Values lie column after column, so the first 2 * rows entries are sample numbers and
            // date-times and are passed over. In a block of 100 rows the readings start at index
            // 200.
            for (size_t i = 2 * size_t(rows); i < cleared.size(); ++i)
                if (cleared[i] == kNoData) cleared[i] = std::nan("");
            return visit(rows, cleared);
        });
    if (!ok) error_ = dataset_.table.error();
    return ok;
}

char* ActiveExportRows::number_text(char* out, qint64 row, int column, double value, int decimals) {
    // Sample and date-time are not numeric value fields of width 20, so the fit test does not
    // apply to them.
    if (column < 2) return sheets::fixed_chars(out, value, decimals);
    if (char* end = export_number_text(out, value, decimals)) return end;
    // As the export table's bulk append tells it.
    const qint64 batch = row / kBatchRows;
    // The position is told within its batch: row index 5000 of 6000 rows lies in the second batch,
    // of 1904 rows, and is reported as row 905 of 1904.
    const qint64 rows = std::min(kBatchRows, row_count() - batch * kBatchRows);
    error_ = app().publics.folder_dbf + "export.dbf: overflow: the value does not fit field " +
             QString::fromLatin1(plan_.columns[size_t(column)].name.toUpper()) + " (N 20)" +
             QStringLiteral(" (row %1 of %2)").arg(row % kBatchRows + 1).arg(rows);
    return nullptr;
}

void close_export_table() {
    if (Tables* t = shared_tables()) t->close(kExportAlias);
}

TableRows::TableRows(dbf::Table& table) : table_(table) {}

qint64 TableRows::row_count() const {
    return table_.count();
}

QString TableRows::error() const {
    return table_.error();
}

// Field types that are neither numbers nor dates are treated as text.
std::vector<sheets::SheetColumn> TableRows::columns() const {
    std::vector<sheets::SheetColumn> out;
    for (const dbf::FieldDef& f : table_.fields()) {
        sheets::SheetColumn c{f.name, sheets::CellKind::Text, 0};
        if (is_number_field(f.type)) {
            c.kind = sheets::CellKind::Number;
            c.decimals = f.type == dbf::FieldType::Integer ? 0 : f.decimals;
        } else if (f.type == dbf::FieldType::DateTime || f.type == dbf::FieldType::Date) {
            c.kind = sheets::CellKind::DateTime;
        }
        out.push_back(c);
    }
    return out;
}

bool TableRows::rows(const std::function<bool(const std::vector<sheets::Cell>&)>& row) {
    const std::vector<sheets::SheetColumn> kinds = columns();
    // The cells are reused from row to row, so a callback that wants to keep them must copy them.
    // Each case below sets the kind anew, since a cell may have been Empty in the row before.
    std::vector<sheets::Cell> cells(kinds.size());
    return table_.scan([&](const dbf::RecordView& r) {
        for (size_t k = 0; k < kinds.size(); ++k) {
            sheets::Cell& c = cells[k];
            switch (kinds[k].kind) {
            case sheets::CellKind::Number: {
                const double x = r.number(int(k), std::nan(""));
                c.kind = std::isnan(x) ? sheets::CellKind::Empty : sheets::CellKind::Number;
                c.number = x;
                break;
            }
            case sheets::CellKind::DateTime: {
                const dbf::Value v = r.value(int(k));
                c.kind = v.is_null() ? sheets::CellKind::Empty : sheets::CellKind::DateTime;
                c.msecs = v.msecs();
                break;
            }
            default: {
                c.text = r.value(int(k)).text();
                c.kind = sheets::CellKind::Text;
                break;
            }
            }
        }
        return row(cells);
    });
}

} // namespace zelk
