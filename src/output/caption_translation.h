// The caption translation of the picture button lbutt: a table `language` whose field
// `english` holds a caption as designed and whose field in position N holds it in language N.
#pragma once

#include <QByteArray>

namespace zelk {

namespace dbf {
class Table;
}

// The display language of the picture buttons (1 English: captions stay as designed); the
// second viewer's host window sets it.
struct CaptionLanguage {
    qint64 language = 1;
};
CaptionLanguage& caption_language(); // the current App's

struct Translation {
    QByteArray caption;     // the caption to show
    bool not_found = false; // a row was added for it ("Translation NOT Found")
};

// Language 1 reads nothing. Otherwise the first row whose `english` text, without outer
// blanks, begins with the caption without outer blanks gives the text of field `language`
// (position 1 is `english`), without outer blanks; a language past the table's fields keeps
// the caption. No row: one is appended with `english` set to the caption, and the caption
// stays. Without a table the caption stays too (nothing to add a row to).
Translation translate_caption(const QByteArray& caption, qint64 language, dbf::Table* table);

} // namespace zelk
