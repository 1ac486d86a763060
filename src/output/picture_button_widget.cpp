/*
 * Gives a push button a picture from a file and, on request, a caption looked up in the language
 * table.
 */
#include "output/picture_button_widget.h"

#include "app/app.h"
#include "app/shared_tables.h"
#include "app/status_display.h"
#include "app/tables.h"
#include "output/caption_translation.h"
#include "platform/cp1252.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

namespace zelk {

lbutt::lbutt(QWidget* parent) : QPushButton(QStringLiteral("Command1"), parent) {}

bool lbutt::set_picture(const QString& path) {
    const QPixmap picture(path);
    if (path.isEmpty() || !QFileInfo::exists(path) || picture.isNull()) {
        setIcon(QIcon());
        return false;
    }
    setIcon(QIcon(picture));
    // Each side is capped at 48 and small pictures are not enlarged: 64 by 32 gives an icon size
    // of 48 by 32.
    setIconSize(picture.size().boundedTo(QSize(48, 48)));
    return true;
}

void lbutt::translate() {
    const qint64 language = caption_language().language;
    // Language 1 keeps the caption as it stands, before a table is looked up.
    if (language == 1) return;
    Tables* tables = shared_tables();
    dbf::Table* table = tables ? tables->table("language") : nullptr;
    const Translation t = translate_caption(to_cp1252(text()), language, table);
    setText(from_cp1252(t.caption));
    // Leaves the language table selected, whether or not the caption was found.
    if (tables && table) tables->select("language");
    if (t.not_found)
        app().display().message_box("Translation NOT Found", "No Translation",
                                    MessageIcon::Warning);
}

} // namespace zelk
