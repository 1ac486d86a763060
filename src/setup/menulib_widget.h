// menulib: an invisible object a window places among its controls to pop up a shortcut menu
// of texts at the mouse pointer and learn which entry was chosen. One menu at a time: a menu
// still open is closed before the next is built, and each is discarded after use.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace zelk {

class Menulib final : public QObject {
    Q_OBJECT
  public:
    explicit Menulib(QObject* parent = nullptr);
    ~Menulib() override; // closes an open menu

    // Shows one entry per text, in order, and waits. chosen() is then the entry's number from
    // 1, or 0 when the menu was closed without a choice. The result is true only when an entry
    // was chosen and a selection text was given; an empty list shows nothing (false).
    bool showmenu(const QStringList& entries, const QString& selection = {});
    int chosen() const { return chosen_; }
    // Closes the menu if one is open.
    void deactivatemenu();
    // The menu while it is open (tests choose in it).
    QMenu* menu() const { return menu_; }

  private:
    QPointer<QMenu> menu_;
    int chosen_ = 0;
};

} // namespace zelk
