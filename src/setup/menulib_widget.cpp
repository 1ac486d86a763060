/*
 * Pops up a menu built on the stack and waits in its own event loop for the choice; menu_ points
 * to it only during that wait, so deactivatemenu can close it from a handler running meanwhile.
 */
#include "setup/menulib_widget.h"

#include <QCursor>
#include <QMenu>

namespace zelk {

Menulib::Menulib(QObject* parent) : QObject(parent) {
    setObjectName("menulib");
}

Menulib::~Menulib() {
    deactivatemenu();
}

bool Menulib::showmenu(const QStringList& entries, const QString& selection) {
    // Cleared before the empty-list exit, so an earlier choice does not linger.
    chosen_ = 0;
    if (entries.isEmpty()) return false;
    deactivatemenu();
    QMenu menu;
    menu.setObjectName("shortcut_menu");
    for (const QString& text : entries)
        menu.addAction(text);
    menu_ = &menu;
    const QAction* picked = menu.exec(QCursor::pos());
    menu_ = nullptr;
    chosen_ = picked ? int(menu.actions().indexOf(picked)) + 1 : 0;
    return chosen_ > 0 && !selection.isEmpty();
}

void Menulib::deactivatemenu() {
    if (menu_) menu_->close();
}

} // namespace zelk
