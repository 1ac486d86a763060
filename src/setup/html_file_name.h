// The file name an HTML page is written under.
#pragma once

#include <QString>

namespace zelk {

// add_html_ext: the name without surrounding blanks; then ".html" added when the file name has
// no extension, the name unchanged when its extension begins with "htm" (any letter case),
// otherwise the extension replaced by ".html" (the folder part, up to and with its last "/" or
// "\", kept).
QString add_html_ext(const QString& tfilename);

} // namespace zelk
