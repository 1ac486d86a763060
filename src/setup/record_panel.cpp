/*
 * Reads the current registry record once into status facts and derives the display texts from
 * those same facts, so that a panel's values and texts agree. The summary uses the same reading as
 * its test: without a current record no box opens.
 */
#include "setup/record_panel.h"

#include "app/app.h"
#include "app/status_display.h"
#include "datasets/dataset_texts.h"
#include "setup/control_record.h"

namespace zelk {

std::optional<RecordPanelValues> current_record_values() {
    const std::optional<ControlTables> t = control_tables();
    if (!t || t->record.master().eof()) return std::nullopt;
    RecordPanelValues v;
    v.facts = logger_status_facts(t->record);
    v.texts = logger_status_texts(v.facts, logtypetext(v.facts.logtype), panel_date_format());
    return v;
}

const DateTimeFormat& panel_date_format() {
    return app().environment.date_time;
}

void show_current_status_summary() {
    if (!current_record_values()) return;
    app().display().message_box(control_status_summary(), kStatusSummaryTitle,
                                MessageIcon::Information);
}

} // namespace zelk
