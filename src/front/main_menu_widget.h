// The main menu `zelk_menu` on the main window's menu bar, built once from the menu's data
// (menu_model.h). Whether a bar can be chosen is worked out again when its popup opens and
// whenever the toolbar or the registered entries change, so that the shortcuts follow too.
#pragma once

#include "front/menu_model.h"

#include <QObject>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace zelk {

class MainWindow;

class MainMenu final : public QObject {
    Q_OBJECT
  public:
    // Fills `bar` with the six pads; `window` carries out the window's own commands.
    MainMenu(QMenuBar* bar, MainWindow* window, bool diagnostic_on);
    ~MainMenu() override;

    QMenu* pad(int index) const { return pads_.at(size_t(index)); }
    // The action of bar `position` (1-based) of pad `index`; nullptr for a separator.
    QAction* bar_action(int pad_index, int position) const;

    void refresh();

  private:
    void run(const MenuBar& bar);

    MainWindow* window_;
    std::vector<QMenu*> pads_;
    std::vector<std::vector<QAction*>> actions_;
    int state_listener_ = 0;
    int openers_listener_ = 0;
};

} // namespace zelk
