#include "front/main_menu_widget.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/openers.h"
#include "front/main_window.h"
#include "front/toolbar_actions.h"
#include "platform/cp1252.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zelk {

MainMenu::MainMenu(QMenuBar* bar, MainWindow* window, bool diagnostic_on)
    : QObject(bar), window_(window) {
    setObjectName("zelk_menu");
    for (const MenuPad& pad : main_menu()) {
        QMenu* menu = bar->addMenu(pad_prompt(pad, diagnostic_on));
        menu->setObjectName(QString::fromLatin1(pad.prompt));
        menu->menuAction()->setStatusTip(from_cp1252(pad.hint));
        menu->setToolTipsVisible(false);
        std::vector<QAction*> actions;
        for (const MenuBar& b : pad.bars) {
            if (b.is_separator()) {
                menu->addSeparator();
                actions.push_back(nullptr);
                continue;
            }
            QAction* action = menu->addAction(marked_prompt(b.prompt, b.letter));
            const QByteArray shortcut = bar_shortcut(b, diagnostic_on);
            if (!shortcut.isEmpty())
                action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
            action->setStatusTip(from_cp1252(b.hint));
            const MenuBar* model = &b; // the menu's data lives for the run
            connect(action, &QAction::triggered, this, [this, model] { run(*model); });
            actions.push_back(action);
        }
        connect(menu, &QMenu::aboutToShow, this, &MainMenu::refresh);
        pads_.push_back(menu);
        actions_.push_back(std::move(actions));
    }
    state_listener_ = toolbar_state().add_listener([this] { refresh(); });
    openers_listener_ = openers().add_listener([this] { refresh(); });
    refresh();
}

MainMenu::~MainMenu() {
    if (!has_app()) return;
    toolbar_state().remove_listener(state_listener_);
    openers().remove_listener(openers_listener_);
}

QAction* MainMenu::bar_action(int pad_index, int position) const {
    const auto& actions = actions_.at(size_t(pad_index));
    if (position < 1 || position > int(actions.size())) return nullptr;
    return actions[size_t(position - 1)];
}

void MainMenu::refresh() {
    const ToolbarState& state = toolbar_state();
    const Openers& o = openers();
    const auto& pads = main_menu();
    for (size_t p = 0; p < pads.size(); ++p)
        for (size_t b = 0; b < pads[p].bars.size(); ++b)
            if (QAction* action = actions_[p][b])
                action->setEnabled(bar_enabled(pads[p].bars[b], state, o));
}

void MainMenu::run(const MenuBar& bar) {
    // A shortcut may fire between two refreshes: check again.
    if (!bar_enabled(bar, toolbar_state(), openers())) return;
    switch (bar.action) {
    case MenuAction::Press:
        toolbar_press(bar.member);
        break;
    case MenuAction::Open:
        set_folder_exe();
        openers().run(bar.entry, bar.args);
        break;
    case MenuAction::Shell:
        window_->shell_command(bar.command);
        break;
    case MenuAction::Separator:
        break;
    }
}

} // namespace zelk
