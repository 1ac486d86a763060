/*
 * Looks up logger type texts in the shared logtype table and reports folder creation errors
 * through the App's display. Both look-ups put the table's record pointer back after searching,
 * because other code shares that table; a missing table or type gives "Derived" or nothing.
 */
#include "datasets/dataset_texts.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/tables.h"
#include "logger_model/catalogues.h"
#include "platform/dbf/table.h"

namespace zelk {

namespace {

dbf::Table* shared(const char* alias) {
    Tables* t = shared_tables();
    return t ? t->table(alias) : nullptr;
}

} // namespace

std::optional<QByteArray> logger_type_name(qint64 code) {
    dbf::Table* logtype = shared("logtype");
    if (!logtype) return std::nullopt;
    const qint64 keep = logtype->recno();
    const std::optional<LoggerType> type = find_logger_type(*logtype, code);
    // The old position may lie outside the records, as in an empty table, so only 1 to reccount is
    // restored.
    if (keep >= 1 && keep <= logtype->reccount()) logtype->go(keep);
    if (!type) return std::nullopt;
    return type->logtypestr.trimmed();
}

QByteArray logtypetext(qint64 code) {
    dbf::Table* logtype = shared("logtype");
    if (!logtype) return "Derived";
    const qint64 keep = logtype->recno();
    const std::optional<LoggerType> type = find_logger_type(*logtype, code);
    if (keep >= 1 && keep <= logtype->reccount()) logtype->go(keep);
    if (!type) return "Derived";
    // The memory suffix comes from master's current record, not from `code`, so the caller must
    // have master on the dataset being described.
    if (dbf::Table* master = shared("master"); master && master->get("active").logical()) {
        const qint64 memsize = master->get("memsize").integer();
        if (memsize == 3) return type->logtypestr.trimmed() + " 32K";
        if (memsize == 4) return type->logtypestr.trimmed() + " 64K";
    }
    // Without a suffix the text goes out untrimmed, unlike the two returns above.
    return type->logtypestr;
}

void zelk_mkdir_error(qint64 error_number) {
    App& a = app();
    if (error_number == 202) {
        a.publics.mkdir_was_ok = false;
        a.display().message_box("The Path Name is invalid\rThe New Folder has NOT been Created",
                                "Folder NOT Created", MessageIcon::Stop);
        return;
    }
    a.display().message_box("Other error " + QByteArray::number(error_number), "",
                            MessageIcon::None);
}

} // namespace zelk
