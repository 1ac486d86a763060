/*
 * Turns a button caption into the text of another language by a prefix search over a table's rows,
 * adding a row when none matches; the language number is kept by a service of the application
 * object.
 */
#include "output/caption_translation.h"

#include "app/app.h"
#include "platform/dbf/table.h"

namespace zelk {

CaptionLanguage& caption_language() {
    return app().service<CaptionLanguage>();
}

Translation translate_caption(const QByteArray& caption, qint64 language, dbf::Table* table) {
    Translation t{caption, false};
    if (language == 1) return t;
    const QByteArray wanted = caption.trimmed();
    if (!table) {
        t.not_found = true;
        return t;
    }
    const int english = table->field_index("english");
    if (english < 0) {
        t.not_found = true;
        return t;
    }
    if (table->locate([&](const dbf::RecordView& r) {
            return r.value(english).text().trimmed().startsWith(wanted);
        })) {
        // Language 3 reads field index 2, as fields count from 0.
        if (language >= 1 && language <= table->field_count())
            t.caption = table->get(int(language - 1)).text().trimmed();
        return t;
    }
    table->append_blank();
    table->replace(english, dbf::Value(wanted));
    table->flush();
    t.not_found = true;
    return t;
}

} // namespace zelk
