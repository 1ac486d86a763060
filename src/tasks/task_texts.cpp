/*
 * Helpers that turn registry fields, readings, clock times and repeat intervals into byte texts.
 * They keep no state of their own, though realtime_record may move the registry's current record.
 */
#include "tasks/task_texts.h"

#include "app/app.h"
#include "datasets/connected_record.h"
#include "datasets/dataset_texts.h"
#include "datasets/registry.h"
#include "platform/cp1252.h"
#include "platform/dbf/number_text.h"

#include <algorithm>

namespace zelk {

QByteArray without_zero_fill(const QByteArray& text) {
    // The cut comes before the trim, so blanks ahead of the first zero byte go too: "AB", a blank
    // and two zero bytes give "AB".
    const qsizetype zero = text.indexOf('\0');
    return (zero < 0 ? text : text.left(zero)).trimmed();
}

QByteArray record_text(const RegistryRecord& record, const char* field) {
    return without_zero_fill(record.text(field));
}

QByteArray task_logger_type_text(qint64 logtype) {
    return logger_type_name(logtype).value_or("Unknown");
}

QByteArray task_now_text() {
    App& a = app();
    return to_cp1252(a.environment.date_time.datetime_text(a.clock().now()));
}

QByteArray channel_value_text(double value, int dp, const QByteArray& units) {
    // A `dp` outside 0 to 15 is pulled to the nearer end, so -1 gives no decimals.
    return dbf::decimal_text(value, std::clamp(dp, 0, 15)) + units.trimmed();
}

bool on_off_is_on(double value) {
    return value > 0.5;
}

QByteArray on_off_text(double value) {
    return on_off_is_on(value) ? "ON" : "OFF";
}

QByteArray frequency_word(qint64 freq, qint64 frequnits) {
    static const char* const kWords[] = {"Minute", "Hour", "Day"};
    if (frequnits < 1 || frequnits > 3) return {};
    QByteArray word = kWords[frequnits - 1];
    // Zero takes the plural as well: 0 with unit 2 gives "Hours".
    if (freq != 1) word += 's';
    return word;
}

QByteArray markup_text(const QByteArray& cp1252) {
    return from_cp1252(cp1252).toHtmlEscaped().toUtf8();
}

std::optional<RegistryRecord> realtime_record() {
    std::optional<Registry> reg = registry();
    if (!reg) return std::nullopt;
    go_connected_record(); // else the current record stays
    return reg->record();
}

} // namespace zelk
