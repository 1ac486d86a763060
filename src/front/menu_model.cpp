/*
 * Holds the main menu as a table and decides how its texts read and which of its bars can be
 * chosen. Four small makers fill just the fields their kind of bar uses and leave the others at
 * the defaults of MenuBar; build() lines the results up pad by pad, and main_menu() keeps that
 * table for later calls. The table holds no current state: the diagnostic flag, the toolbar state
 * and the registered entries come in as arguments with the question asked. bar_enabled consults
 * bar_skipped first and then makes the check that suits the bar's action.
 */
#include "front/menu_model.h"

#include "app/openers.h"

namespace zelk {

namespace {

using M = ToolbarMember;
using S = ShellCommand;

// A default MenuBar already has the action Separator, so an empty value is enough. It still takes
// a place in the pad and shifts the number of the bars below it.
MenuBar sep() {
    return {};
}

// With `skip` the pressed member also becomes the skip condition, so the bar greys while the
// toolbar state has that member disabled. Without it the condition stays empty and bar_enabled
// relies on member_available alone.
MenuBar press(const char* prompt, char letter, const char* shortcut, const char* hint, M member,
              bool skip = false) {
    MenuBar b;
    b.action = MenuAction::Press;
    b.prompt = prompt;
    b.letter = letter;
    b.shortcut = shortcut;
    b.hint = hint;
    b.member = member;
    if (skip) b.skip_while_disabled = member;
    return b;
}

// The entry is kept as a name and looked up in Openers when bar_enabled runs. A misspelt or
// unregistered name therefore still builds, and gives a bar that cannot be chosen.
MenuBar open(const char* prompt, char letter, const char* shortcut, const char* hint,
             const char* entry, QVariantList args = {}) {
    MenuBar b;
    b.action = MenuAction::Open;
    b.prompt = prompt;
    b.letter = letter;
    b.shortcut = shortcut;
    b.hint = hint;
    b.entry = entry;
    b.args = std::move(args);
    return b;
}

// `needs` is stored in `entry`, but for a Shell bar that is a condition rather than the action:
// bar_enabled looks the name up and takes an empty one as no condition.
MenuBar shell(const char* prompt, char letter, const char* shortcut, const char* hint, S command,
              const char* needs = "") {
    MenuBar b;
    b.action = MenuAction::Shell;
    b.prompt = prompt;
    b.letter = letter;
    b.shortcut = shortcut;
    b.hint = hint;
    b.command = command;
    b.entry = needs;
    return b;
}

// The order here is the order on screen and also the numbering, so inserting a bar renumbers those
// after it. In File, Close is bar 4, at bars[3], and the separator below it is bar 5.
std::vector<MenuPad> build() {
    std::vector<MenuPad> pads;
    pads.push_back(
        {"File",
         'F',
         "Creates, opens, saves, prints files or quits ZiziZez",
         {
             press("New", 'N', "Ctrl+N", "Creates a new dataset from the connected logger",
                   M::acquire, true),
             open("Open Zelk7DS... (new system)", 'O', "", "", "get_zelk7ds_and_open"),
             open("Open. Log file... (old system)", 0, "Ctrl+O", "Opens an existing Log file",
                  "loaddata"),
             shell("Close", 'C', "", "Closes the current Window", S::CloseWindow),
             sep(),
             press("Save...", 'S', "Ctrl+S",
                   "Saves the dataset from connected logger to a log file", M::save, true),
             open("Save ZELKDATA", 0, "", "", "save_ZELKDATA"),
             press("Export...", 'E', "",
                   "Exports the current dataset for use by other applications", M::export_),
             press("Join...", 'J', "", "Joins existing datasets to create a new dataset ", M::join),
             open("Splice...", 0, "", "", "zelk_splice"),
             open("Import from Palm ZelkDT .pdb", 0, "", "", "openpdb"),
             sep(),
             shell("Print  Setup...", 'u', "", "Select Printer and Print Options", S::PrintSetup),
             press("Print...", 'P', "Ctrl+P", "Prints report from Current Data View", M::Command6),
             sep(),
             shell("Exit", 'x', "", "Quits ZiziZez Data Management Program", S::Exit),
         }});
    // An access letter marks its first match in the prompt: 'l' in "Select All" falls on "Select"
    // and gives "Se&lect All", not the l of "All".
    pads.push_back(
        {"Edit",
         'E',
         "Edits text or current selection",
         {
             shell("Cut", 't', "Ctrl+X", "Removes the selection and places it onto the Clipboard",
                   S::Cut),
             shell("Copy", 'C', "Ctrl+C", "Copies the selection onto the Clipboard", S::Copy),
             shell("Paste", 'P', "Ctrl+V", "Pastes the contents of the Clipboard", S::Paste),
             sep(),
             shell("Clear", 'a', "",
                   "Removes the selection and does not place it onto the Clipboard", S::Clear),
             shell("Select All", 'l', "Ctrl+A", "Selects all text or items in the current window",
                   S::SelectAll),
             sep(),
             open("Insert Symbol", 0, "", "", "zelk_insert_symbol"),
             sep(),
             shell("Change Dataset Units", 'U', "", "", S::ChangeUnits, "zelk_change_units"),
             open("Add Derived Channel", 0, "", "", "zelk_addchannel"),
         }});
    // The arguments of zelk_view do not follow the order on screen: Graph View passes 3 and
    // Statistics View 2. When a bar is moved, its number has to move with it.
    pads.push_back({"View",
                    'i',
                    "Changes display options",
                    {
                        open("Values View", 'V', "Alt+V", "", "zelk_view", {1}),
                        open("Graph View", 'G', "Alt+G", "", "zelk_view", {3}),
                        open("Statistics View", 'S', "Alt+S", "", "zelk_view", {2}),
                        sep(),
                        open("Values and Statistics", 0, "", "", "zelk_view", {4}),
                        open("Graph and Values", 0, "", "", "zelk_view", {6}),
                        open("Graph and Statistics", 0, "", "", "zelk_view", {5}),
                        sep(),
                        shell("Trends", 0, "", "", S::Trends, "zelk_trend"),
                        press("Reports", 0, "", "", M::Command7),
                        sep(),
                        press("Real Time", 'R', "Ctrl+R", "", M::Command4, true),
                        press("Logger Control", 'L', "Ctrl+L", "", M::Command5, true),
                    }});
    // The explicit QByteArray keeps the phonebook argument a byte array inside the QVariant; a
    // bare literal would be stored as a QString.
    pads.push_back({"Tools",
                    'T',
                    "",
                    {
                        open("Dataset History", 'H', "Ctrl+H", "", "zelk_history"),
                        sep(),
                        open("Phone Book", 0, "", "", "phonebook", {QByteArray("MENU")}),
                        sep(),
                        open("Reset to Factory Default", 'F', "Ctrl+F", "", "zelk_reset"),
                        sep(),
                        open("ZiziZez Task Wizard", 0, "", "", "zelk_task"),
                        open("Task List", 0, "", "", "zelk_manual_task"),
                        sep(),
                        open("General Toolbox", 0, "", "", "zelk_general_toolbox"),
                        open("Remote Module Toolbox", 0, "", "", "zelk_remote_module_toolbox"),
                        sep(),
                        open("Flow Setup Wizard", 0, "", "", "flow_setup_wizard"),
                        open("Flow Report Wizard", 0, "", "", "zelk_flow_report_wizard"),
                        sep(),
                        open("Firmware Update", 0, "", "", "firmwareuploader"),
                        sep(),
                        open("Options...", 'O', "", "", "zelk_option"),
                    }});
    // None of these commands names an entry it needs, so bar_enabled accepts them whatever is
    // registered.
    pads.push_back({"Window",
                    'W',
                    "Manipulates windows, displays Dataset views",
                    {
                        shell("Arrange All", 'A', "", "Arranges windows as non-overlapping tiles",
                              S::ArrangeAll),
                        sep(),
                        shell("Hide", 'H', "", "Hides the active window", S::Hide),
                        shell("Hide All", 0, "", "Hides all windows", S::HideAll),
                        shell("Show All", 'o', "", "Shows all hidden windows", S::ShowAll),
                        shell("Cycle", 'y', "Ctrl+F1", "Cycles through all open windows", S::Cycle),
                    }});
    pads.push_back(
        {"Help",
         'H',
         "Displays Help on ZiziZez",
         {
             shell("Contents", 'C', "", "Shows the contents of the ZiziZez help", S::HelpContents),
             shell("Index", 'I', "", "Shows the index of the ZiziZez help", S::HelpIndex),
             open("Hot Key Help", 0, "", "", "hotkeyhelp"),
             sep(),
             open("Zizizez Assistant", 0, "", "", "zelk_assistant"),
             sep(),
             open("About Zizizez", 'A', "", "Shows the program version and information",
                  "zelk_about"),
         }});
    return pads;
}

} // namespace

// The table is built on the first call and the same one is returned afterwards, so references to
// its pads and bars stay valid between calls.
const std::vector<MenuPad>& main_menu() {
    static const std::vector<MenuPad> pads = build();
    return pads;
}

// "Exit" with 'x' finds index 1 and becomes "E&xit". A letter that does not occur in the prompt
// leaves it unmarked.
QString marked_prompt(const QByteArray& prompt, char letter) {
    QString text = QString::fromLatin1(prompt);
    // An ampersand that belongs to the prompt is doubled so that it shows as a character. This has
    // to come before the marker goes in, or the marker would be doubled too.
    text.replace('&', "&&");
    if (letter == 0) return text;
    qsizetype at = text.indexOf(QChar(letter));
    // Reached when the exact case is missing: 'X' on "Exit" would find nothing above and match the
    // x here.
    if (at < 0) at = text.indexOf(QChar(letter), 0, Qt::CaseInsensitive);
    if (at >= 0) text.insert(at, '&');
    return text;
}

// The test goes by the letter, not by the pad's name, so a further pad given F or W would lose its
// letter too. Passing 0 yields the bare prompt, "File" instead of "&File".
QString pad_prompt(const MenuPad& pad, bool diagnostic_on) {
    const bool taken = diagnostic_on && (pad.letter == 'F' || pad.letter == 'W');
    return marked_prompt(pad.prompt, taken ? 0 : pad.letter);
}

// The comparison is on the exact text, so the spelling here must match the one in build().
QByteArray bar_shortcut(const MenuBar& bar, bool diagnostic_on) {
    if (diagnostic_on && (bar.shortcut == "Alt+V" || bar.shortcut == "Alt+S")) return {};
    return bar.shortcut;
}

// The presence of a condition is tested first, because an empty optional must not be dereferenced;
// a bar without one is not skipped.
bool bar_skipped(const MenuBar& bar, const ToolbarState& state) {
    return bar.skip_while_disabled && !state.enabled(*bar.skip_while_disabled);
}

bool bar_enabled(const MenuBar& bar, const ToolbarState& state, const Openers& openers) {
    if (bar.is_separator() || bar_skipped(bar, state)) return false;
    switch (bar.action) {
    case MenuAction::Press:
        return member_available(bar.member, state, openers);
    case MenuAction::Open:
        return openers.has(bar.entry);
    // Close has an empty entry and passes at once; Trends passes when zelk_trend is registered.
    case MenuAction::Shell:
        return bar.entry.isEmpty() || openers.has(bar.entry);
    case MenuAction::Separator:
        break;
    }
    return false;
}

} // namespace zelk
