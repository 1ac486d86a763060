// The main toolbar `zelk_toolbar` ("Toolbar1"), a thin window over the toolbar's state and
// actions (toolbar_state.h, toolbar_actions.h): one button per member with a separator between
// each two, and the dataset list `Combo1`, whose right-click opens the History window.
#pragma once

#include "app/toolbar_state.h"

#include <QToolBar>

#include <map>

class QAction;
class QComboBox;

namespace zelk {

class MainToolbar final : public QToolBar {
    Q_OBJECT
  public:
    explicit MainToolbar(QWidget* parent = nullptr);
    ~MainToolbar() override;

    QAction* action(ToolbarMember member) const { return actions_.at(member); }
    QComboBox* combo1() const { return combo_; }

    // Follows the state and the registered entries.
    void refresh();

  private:
    std::map<ToolbarMember, QAction*> actions_;
    QComboBox* combo_ = nullptr;
    int state_listener_ = 0;
    int openers_listener_ = 0;
};

} // namespace zelk
