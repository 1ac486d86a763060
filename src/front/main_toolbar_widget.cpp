/*
 * Fills the toolbar from the member table and keeps its buttons and dataset list in step with the
 * shared toolbar state. The constructor creates an action for each member, registers two listeners
 * and calls refresh(), which runs again whenever the state or the registered entries report a
 * change. Presses and choices in the list are handed on to the functions of toolbar_actions.h, so
 * the widgets hold no program logic of their own.
 */
#include "front/main_toolbar_widget.h"

#include "app/app.h"
#include "app/openers.h"
#include "front/toolbar_actions.h"
#include "front/toolbar_icons_ui.h"
#include "platform/cp1252.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>

namespace zelk {

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(QStringLiteral("Toolbar1"), parent) {
    setObjectName("zelk_toolbar");
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    setContextMenuPolicy(Qt::PreventContextMenu);

    bool first = true;
    for (const ToolbarMemberInfo& info : toolbar_members()) {
        if (!first) addSeparator();
        first = false;
        if (info.member == ToolbarMember::Command1) {
            combo_ = new QComboBox(this);
            combo_->setObjectName("Combo1");
            combo_->setToolTip("Currently Selected Dataset");
            combo_->setAccessibleName("Currently Selected Dataset");
            combo_->setFixedWidth(230);
            combo_->setEditable(false);
            combo_->setContextMenuPolicy(Qt::CustomContextMenu);
            addWidget(combo_);
            addSeparator();
            // activated comes only from a choice by the user, not from setCurrentIndex() in
            // refresh(), so a refresh cannot choose a dataset. Rows count from 0 and list
            // positions from 1: row 0 is passed on as 1.
            connect(combo_, &QComboBox::activated, this,
                    [](int index) { toolbar_choose_dataset(index + 1); });
            connect(combo_, &QComboBox::customContextMenuRequested, this,
                    [] { openers().run("zelk_history"); });
        }
        // The buttons show only their pictures; the text is what screen readers say, so it is
        // the tooltip's caption, never the member's name.
        const QString caption =
            info.tooltip ? from_cp1252(info.tooltip) : QStringLiteral("Diagnostic");
        QAction* action = addAction(toolbar_icon(info.member), caption);
        action->setObjectName(info.name);
        // The tooltip names the function key.
        QString tip = caption;
        if (info.key) tip += QStringLiteral(" (%1)").arg(QLatin1String(info.key));
        action->setToolTip(tip);
        action->setStatusTip(info.tooltip ? from_cp1252(info.tooltip) : QString());
        if (QWidget* button = widgetForAction(action)) button->setAccessibleName(caption);
        const ToolbarMember member = info.member;
        connect(action, &QAction::triggered, this, [member] { toolbar_press(member); });
        actions_[member] = action;
    }

    // Registered after the list and the actions exist, because refresh() uses both. The ids are
    // kept for the destructor, since the callbacks capture this object.
    state_listener_ = toolbar_state().add_listener([this] { refresh(); });
    openers_listener_ = openers().add_listener([this] { refresh(); });
    refresh();
}

MainToolbar::~MainToolbar() {
    if (!has_app()) return;
    toolbar_state().remove_listener(state_listener_);
    openers().remove_listener(openers_listener_);
}

void MainToolbar::refresh() {
    const ToolbarState& state = toolbar_state();
    const Openers& o = openers();
    for (const auto& [member, action] : actions_) {
        action->setEnabled(member_available(member, state, o));
        if (member == ToolbarMember::diagnostic) action->setVisible(state.diagnostic_visible());
    }
    setVisible(state.visible());

    // Refilling the list and setting its row would otherwise emit currentIndexChanged for a change
    // the user did not make.
    const QSignalBlocker block(combo_);
    QStringList names;
    for (const QByteArray& name : state.filename())
        names << from_cp1252(name);
    QStringList shown;
    for (int i = 0; i < combo_->count(); ++i)
        shown << combo_->itemText(i);
    // The items are rebuilt only when the names or their order differ; a refresh for other reasons
    // leaves them alone.
    if (shown != names) {
        combo_->clear();
        combo_->addItems(names);
    }
    combo_->setMaxVisibleItems(qMax(1, int(names.size())));
    // Position 3 selects row 2; position 0 gives -1, which leaves nothing selected.
    combo_->setCurrentIndex(int(state.list_position()) - 1);
}

} // namespace zelk
