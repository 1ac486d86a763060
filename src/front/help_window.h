// The program's help: HTML pages in the program folder's "help" folder, one per context id
// ("help/275.html") and the pages "contents.html" and "index.html", shown in one help window.
#pragma once

#include <QString>

namespace zelk {

// The page of a help context id.
void show_help(int context);
// A page by its name without ".html".
void show_help_page(const QString& name);
// Where a page lies (it may be missing).
QString help_page_path(const QString& name);

} // namespace zelk
