// The program's help: HTML pages in the program folder's "help" folder, one per context id
// ("help/275.html") beside "contents.html" and "index.html", shown in one help window.
//
// F1 (install_help_key) shows the topic of the widget that has the keyboard: its own
// "help_context" property or the nearest one above it; in a window of child windows the topic
// of the child in front; else the program's own page. A window marks its topic once with
// setProperty("help_context", id), a page or a grid cell likewise.
#pragma once

#include <QString>

class QWidget;

namespace zelk {

// The page of a help context id.
void show_help(int context);
// A page by its name without ".html".
void show_help_page(const QString& name);
// Where a page lies (it may be missing).
QString help_page_path(const QString& name);
// The page the help window shows now; empty when it is closed or shows no installed page.
QString shown_help_page();

// The topic F1 shows for a key sent to `w`; 0 when nothing on the way up names one.
int help_context_of(const QWidget* w);
// Binds F1 without modifiers in every window of the program; `page` is shown where no topic
// is named. Installing again changes the page.
void install_help_key(const QString& page);

} // namespace zelk
