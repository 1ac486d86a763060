// The main menu `zelk_menu` as data: six pads, each a popup of bars in their positions
// (separators count), with prompts, access letters, shortcuts, status hints, skip conditions
// and actions. The menu window builds itself from this once; whether a bar can be chosen is a
// pure function of the toolbar state and the registered entries, evaluated when a popup opens.
#pragma once

#include "app/toolbar_state.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace zelk {

class Openers;

enum class MenuAction {
    Separator,
    Press, // presses a toolbar member, so the toolbar's own checks apply
    Open,  // runs a registered entry (app/openers.h) with the bar's arguments
    Shell, // a command of the menu or of the window itself
};

enum class ShellCommand {
    None,
    CloseWindow, // the active child window
    PrintSetup,
    Exit,
    Cut,
    Copy,
    Paste,
    Clear,
    SelectAll,
    ChangeUnits, // refuses a derived dataset, else opens zelk_change_units
    Trends,      // opens zelk_trend once `active` is open
    ArrangeAll,
    Hide,
    HideAll,
    ShowAll,
    Cycle,
    HelpContents,
    HelpIndex,
};

struct MenuBar {
    MenuAction action = MenuAction::Separator;
    QByteArray prompt;
    char letter = 0;     // the access letter, 0 for none
    QByteArray shortcut; // as a key sequence text ("Ctrl+N"), empty for none
    QByteArray hint;     // the status-bar hint, empty for none
    ToolbarMember member = ToolbarMember::acquire; // Press
    QByteArray entry;  // Open: the entry run; Shell: the entry the command needs (or empty)
    QVariantList args; // Open: its arguments
    ShellCommand command = ShellCommand::None;
    // The skip condition: the bar is greyed while this member is disabled.
    std::optional<ToolbarMember> skip_while_disabled;

    bool is_separator() const { return action == MenuAction::Separator; }
};

struct MenuPad {
    QByteArray prompt;
    char letter = 0; // access letter (with Alt)
    QByteArray hint;
    std::vector<MenuBar> bars; // bar n is bars[n - 1]
};

// File, Edit, View, Tools, Window, Help.
const std::vector<MenuPad>& main_menu();

// The prompt with the access letter marked for the window ("&New", "V&iew", "Print  Set&up...");
// the first occurrence of the letter as given, else in the other letter case. With
// `diagnostic_on` the pads File and Window lose their letters, whose Alt keys the diagnostic
// actions take.
QString marked_prompt(const QByteArray& prompt, char letter);
QString pad_prompt(const MenuPad& pad, bool diagnostic_on);
// The bar's shortcut; in diagnostic mode Alt+V and Alt+S belong to the diagnostic actions.
QByteArray bar_shortcut(const MenuBar& bar, bool diagnostic_on);

// The bar's skip condition holds (it is greyed by the program's own rule).
bool bar_skipped(const MenuBar& bar, const ToolbarState& state);
// The bar can be chosen: not a separator, not skipped, and the action it runs is there (a
// pressed member available, an entry registered).
bool bar_enabled(const MenuBar& bar, const ToolbarState& state, const Openers& openers);

} // namespace zelk
