// The main menu's pads and bars with their skip conditions, and the toolbar's enabled states,
// as pure functions of the toolbar state and the registered entries.
#include "app/openers.h"
#include "app/toolbar_state.h"
#include "front/menu_model.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using M = ToolbarMember;

// Every entry the menu and the toolbar can run, registered as later subsystems will.
Openers all_registered() {
    // The names come from the menu and toolbar tables themselves, so a new bar or member is
    // covered without a change here. The functions do nothing, because these tests ask whether an
    // entry is there and do not run it.
    Openers o;
    for (const MenuPad& pad : main_menu())
        for (const MenuBar& bar : pad.bars)
            if (!bar.entry.isEmpty())
                o.set(bar.entry, [](const QVariantList&) { return QVariant(); });
    // A member can need several entries, hence the inner loop over its names.
    for (const ToolbarMemberInfo& info : toolbar_members())
        for (const char* need : info.needs)
            o.set(need, [](const QVariantList&) { return QVariant(); });
    return o;
}

// "prompt|letter|shortcut|skip member" per bar; "-" for a separator.
const std::vector<std::pair<QByteArray, QByteArrayList>> kExpected = {
    {"File|F",
     {"New|N|Ctrl+N|acquire", "Open Zelk7DS... (new system)|O||",
      "Open. Log file... (old system)||Ctrl+O|", "Close|C||", "-", "Save...|S|Ctrl+S|save",
      "Save ZELKDATA|||", "Export...|E||", "Join...|J||", "Splice...|||",
      "Import from Palm ZelkDT .pdb|||", "-", "Print  Setup...|u||", "Print...|P|Ctrl+P|", "-",
      "Exit|x||"}},
    {"Edit|E",
     {"Cut|t|Ctrl+X|", "Copy|C|Ctrl+C|", "Paste|P|Ctrl+V|", "-", "Clear|a||",
      "Select All|l|Ctrl+A|", "-", "Insert Symbol|||", "-", "Change Dataset Units|U||",
      "Add Derived Channel|||"}},
    {"View|i",
     {"Values View|V|Alt+V|", "Graph View|G|Alt+G|", "Statistics View|S|Alt+S|", "-",
      "Values and Statistics|||", "Graph and Values|||", "Graph and Statistics|||", "-",
      "Trends|||", "Reports|||", "-", "Real Time|R|Ctrl+R|Command4",
      "Logger Control|L|Ctrl+L|Command5"}},
    {"Tools|T",
     {"Dataset History|H|Ctrl+H|", "-", "Phone Book|||", "-", "Reset to Factory Default|F|Ctrl+F|",
      "-", "ZiziZez Task Wizard|||", "Task List|||", "-", "General Toolbox|||",
      "Remote Module Toolbox|||", "-", "Flow Setup Wizard|||", "Flow Report Wizard|||", "-",
      "Firmware Update|||", "-", "Options...|O||"}},
    {"Window|W",
     {"Arrange All|A||", "-", "Hide|H||", "Hide All|||", "Show All|o||", "Cycle|y|Ctrl+F1|"}},
    {"Help|H",
     {"Contents|C||", "Index|I||", "Hot Key Help|||", "-", "Zizizez Assistant|||", "-",
      "About Zizizez|A||"}},
};

// Turns a bar into the text form of kExpected: New becomes "New|N|Ctrl+N|acquire", and a bar with
// no letter, shortcut or condition keeps its empty fields, as in "Save ZELKDATA|||".
QByteArray describe(const MenuBar& bar) {
    if (bar.is_separator()) return "-";
    QByteArray skip;
    // The condition is optional, so it is dereferenced only when set. The member's name then
    // stands for it in the text.
    if (bar.skip_while_disabled) skip = toolbar_member_info(*bar.skip_while_disabled).name;
    // A letter of 0 means none. Written out as it is, it would put a zero byte into the text and
    // break the comparison.
    return bar.prompt + "|" + (bar.letter ? QByteArray(1, bar.letter) : QByteArray()) + "|" +
           bar.shortcut + "|" + skip;
}

TEST(MainMenu, HasEveryPadAndBarWithItsSkipCondition) {
    const auto& pads = main_menu();
    // Asserted because the loop uses the same index for both lists.
    ASSERT_EQ(pads.size(), kExpected.size());
    for (size_t p = 0; p < pads.size(); ++p) {
        EXPECT_EQ(pads[p].prompt + "|" + QByteArray(1, pads[p].letter), kExpected[p].first);
        QByteArrayList bars;
        for (const MenuBar& bar : pads[p].bars)
            bars << describe(bar);
        // Whole lists are compared, so a missing, extra or misplaced bar fails, and the message
        // names its pad.
        EXPECT_EQ(bars, kExpected[p].second) << pads[p].prompt.constData();
    }
    EXPECT_EQ(pads[0].hint, "Creates, opens, saves, prints files or quits ZiziZez");
    EXPECT_EQ(pads[3].hint, "");
    EXPECT_EQ(pads[0].bars[0].hint, "Creates a new dataset from the connected logger");
}

TEST(MainMenu, ActionsOfTheBarsThatDifferFromTheirPrompts) {
    const auto& view = main_menu()[2].bars;
    // The bar order differs from the layout numbers.
    EXPECT_EQ(view[1].entry, "zelk_view");
    // The argument is not the bar's place: Graph View at index 1 passes 3 and Statistics View at
    // index 2 passes 2. The two combined graph views at 5 and 6 pass 6 and 5.
    EXPECT_EQ(view[1].args, QVariantList{3});
    EXPECT_EQ(view[2].args, QVariantList{2});
    EXPECT_EQ(view[5].args, QVariantList{6});
    EXPECT_EQ(view[6].args, QVariantList{5});
    // Reports presses a toolbar member instead of naming an entry itself.
    EXPECT_EQ(view[9].action, MenuAction::Press);
    EXPECT_EQ(view[9].member, M::Command7);
    const auto& tools = main_menu()[3].bars;
    EXPECT_EQ(tools[2].entry, "phonebook");
    EXPECT_EQ(tools[2].args, QVariantList{QByteArray("MENU")});
    const auto& file = main_menu()[0].bars;
    // Indices count the separators, so Print is 13 and Exit is 15.
    EXPECT_EQ(file[0].member, M::acquire);
    EXPECT_EQ(file[13].member, M::Command6);
    EXPECT_EQ(file[15].command, ShellCommand::Exit);
}

TEST(MainMenu, SkipConditionsFollowTheConnection) {
    // With the entries all registered, the connection state alone decides the results below.
    const Openers o = all_registered();
    ToolbarState state;
    const MenuBar& fnew = main_menu()[0].bars[0];
    const MenuBar& fsave = main_menu()[0].bars[5];
    const MenuBar& rt = main_menu()[2].bars[11];
    const MenuBar& control = main_menu()[2].bars[12];
    // Reads the state afresh at each call, so one lambda serves before, during and after the
    // connection. The order is New, Save, Real Time, Logger Control.
    auto enabled = [&] {
        return std::vector<bool>{bar_enabled(fnew, state, o), bar_enabled(fsave, state, o),
                                 bar_enabled(rt, state, o), bar_enabled(control, state, o)};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
    // Takes no entries: the skip condition depends on the toolbar state alone.
    EXPECT_TRUE(bar_skipped(fnew, state));
    state.connection_made();
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
    state.connection_lost();
    // Save stays on after the loss, while the other three go back to disabled.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, false}));
    // Other bars have no skip condition.
    EXPECT_TRUE(bar_enabled(main_menu()[0].bars[7], state, o)); // Export...
}

TEST(MainMenu, BarsOfSubsystemsNotRegisteredAreDisabled) {
    Openers o;
    ToolbarState state;
    // Connecting first lifts the skip conditions, so a bar that is still disabled below lacks its
    // entry.
    state.connection_made();
    const auto& pads = main_menu();
    QByteArrayList enabled;
    for (const MenuPad& pad : pads)
        for (const MenuBar& bar : pad.bars)
            if (bar_enabled(bar, state, o)) enabled << bar.prompt;
    // Only the window's own commands and the toolbar's download and save remain without
    // registrations.
    EXPECT_EQ(enabled,
              (QByteArrayList{"New", "Close", "Save...", "Print  Setup...", "Exit", "Cut", "Copy",
                              "Paste", "Clear", "Select All", "Arrange All", "Hide", "Hide All",
                              "Show All", "Cycle", "Contents", "Index"}));
    // Registering one entry enables Export at once, and removing it disables the bar again, so the
    // answer is worked out at each call.
    o.set("zelk_export", [](const QVariantList&) { return QVariant(); });
    EXPECT_TRUE(bar_enabled(pads[0].bars[7], state, o));
    o.remove("zelk_export");
    EXPECT_FALSE(bar_enabled(pads[0].bars[7], state, o));
}

TEST(MainMenu, PromptsMarkTheirAccessLetters) {
    // The mark goes in front of the letter wherever it stands, so a pad need not use its first
    // one.
    EXPECT_EQ(marked_prompt("View", 'i'), "V&iew");
    EXPECT_EQ(marked_prompt("Print  Setup...", 'u'), "Print  Set&up...");
    EXPECT_EQ(marked_prompt("Exit", 'x'), "E&xit");
    EXPECT_EQ(marked_prompt("Show All", 'o'), "Sh&ow All");
    // A letter of 0 leaves the prompt without a mark.
    EXPECT_EQ(marked_prompt("Open. Log file... (old system)", 0), "Open. Log file... (old system)");
    // A letter only present in the other case is still marked.
    EXPECT_EQ(marked_prompt("Hide", 'h'), "&Hide");
}

TEST(MainMenu, DiagnosticModeTakesAltKeysFromThePadsAndViewBars) {
    const auto& pads = main_menu();
    // File and Window lose their marks in diagnostic mode, while View keeps its own.
    EXPECT_EQ(pad_prompt(pads[0], false), "&File");
    EXPECT_EQ(pad_prompt(pads[0], true), "File");
    EXPECT_EQ(pad_prompt(pads[4], true), "Window");
    EXPECT_EQ(pad_prompt(pads[2], true), "V&iew");
    EXPECT_EQ(bar_shortcut(pads[2].bars[0], false), "Alt+V");
    EXPECT_EQ(bar_shortcut(pads[2].bars[0], true), "");
    EXPECT_EQ(bar_shortcut(pads[2].bars[2], true), "");
    // Values View and Statistics View give up Alt+V and Alt+S, but Graph View keeps Alt+G. The
    // change applies to chosen bars, not to the whole pad.
    EXPECT_EQ(bar_shortcut(pads[2].bars[1], true), "Alt+G");
}

TEST(Toolbar, MembersInOrderWithTheirKeysAndStartStates) {
    QByteArrayList names, keys, disabled;
    for (const ToolbarMemberInfo& info : toolbar_members()) {
        names << info.name;
        // Members without a function key have a null key and are left out: Command7, trend and
        // diagnostic.
        if (info.key) keys << QByteArray(info.name) + "=" + info.key;
        if (!info.starts_enabled) disabled << info.name;
    }
    EXPECT_EQ(names, (QByteArrayList{"acquire", "open", "save", "join", "export", "Command6",
                                     "Command1", "Command3", "Command2", "Command7", "trend",
                                     "Command4", "Command5", "diagnostic"}));
    EXPECT_EQ(keys, (QByteArrayList{"acquire=F2", "open=F3", "save=F4", "join=F5", "export=F6",
                                    "Command6=F7", "Command1=F8", "Command3=F9", "Command2=F10",
                                    "Command4=F11", "Command5=F12"}));
    // The diagnostic member is not among these, yet it is unavailable until show_diagnostic() is
    // called. Starting enabled is therefore not enough to be pressed.
    EXPECT_EQ(disabled, (QByteArrayList{"acquire", "save", "Command4", "Command5"}));
    EXPECT_STREQ(toolbar_member_info(M::Command4).disabled_picture, "display_disable.bmp");
    // Compared as a pointer, since a missing tooltip is null and not an empty text.
    EXPECT_EQ(toolbar_member_info(M::diagnostic).tooltip, nullptr);
}

// Members that can be pressed, with every entry registered.
QByteArrayList available(const ToolbarState& state) {
    // Built once and shared by the calls, since the tables it is made from do not depend on the
    // state passed in.
    static const Openers o = all_registered();
    QByteArrayList names;
    for (const ToolbarMemberInfo& info : toolbar_members())
        if (member_available(info.member, state, o)) names << info.name;
    return names;
}

TEST(Toolbar, EnabledStatesWithAndWithoutAConnectedLogger) {
    // The members available with no logger and no dataset chosen. Save is missing here and comes
    // and goes in the steps below.
    const QByteArrayList always = {"open",     "join",     "export",   "Command6", "Command1",
                                   "Command3", "Command2", "Command7", "trend"};
    ToolbarState state;
    EXPECT_EQ(available(state), always);

    state.connection_made();
    EXPECT_EQ(available(state), (QByteArrayList{"acquire", "open", "save", "join", "export",
                                                "Command6", "Command1", "Command3", "Command2",
                                                "Command7", "trend", "Command4", "Command5"}));
    // Opening the factory reset takes away Command4 and Command5 but leaves acquire, although the
    // logger is still connected.
    state.factory_reset_opened();
    EXPECT_FALSE(available(state).contains("Command4"));
    EXPECT_FALSE(available(state).contains("Command5"));
    EXPECT_TRUE(available(state).contains("acquire"));

    state.dataset_chosen(true);
    state.connection_lost(); // save stays
    // Save belongs between open and the rest: always.mid(1) is the list from "join" on, which
    // keeps the toolbar's order.
    EXPECT_EQ(available(state), QByteArrayList{"open"} + QByteArrayList{"save"} + always.mid(1));
    // Choosing a dataset with false takes save away again, which the lost connection alone did not
    // do.
    state.dataset_chosen(false);
    EXPECT_EQ(available(state), always);

    state.show_diagnostic();
    EXPECT_TRUE(available(state).contains("diagnostic"));
}

TEST(Toolbar, MembersNeedTheirSubsystemsEntries) {
    ToolbarState state;
    state.connection_made();
    Openers o;
    // The logger is connected, so the missing entry is what holds export back.
    EXPECT_FALSE(member_available(M::export_, state, o));
    o.set("zelk_export", [](const QVariantList&) { return QVariant(); });
    EXPECT_TRUE(member_available(M::export_, state, o));
    // The download, open and save are the link's and the store's own, always there.
    for (M m : {M::acquire, M::open, M::save})
        EXPECT_TRUE(member_available(m, state, o));
}

TEST(Toolbar, ListenersHearEveryChange) {
    ToolbarState state;
    int calls = 0;
    // The returned id is the handle for removing this listener later.
    const int id = state.add_listener([&] { ++calls; });
    state.connection_made();
    // List positions count from 1, so 2 picks "B".
    state.set_list({"A", "B"}, 2);
    EXPECT_EQ(state.list_value(), "B");
    state.set_list({"A"}, 5); // out of range shows nothing
    EXPECT_EQ(state.list_value(), "");
    state.remove_listener(id);
    state.connection_lost();
    // Three changes are heard: the connection and the two set_list calls, the out-of-range one
    // included. The lost connection comes after the removal and is not counted.
    EXPECT_EQ(calls, 3);
}

} // namespace
} // namespace zelk
