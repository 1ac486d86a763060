// The state of the main toolbar `zelk_toolbar`, apart from its window: which members are
// enabled, whether the diagnostic button shows, the dataset list and whether the toolbar shows.
// Other subsystems set it (ConnectionMade enables the connection-bound members, the factory
// reset disables two); the toolbar window follows it through a listener. One per App.
//
// A member can be pressed when it is enabled here and the entries its action needs are
// registered (app/openers.h): until a later subsystem lands, its buttons stay disabled.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <vector>

namespace zelk {

class Openers;

// From left to right.
enum class ToolbarMember {
    acquire,
    open,
    save,
    join,
    export_,
    Command6,
    Command1,
    Command3,
    Command2,
    Command7,
    trend,
    Command4,
    Command5,
    diagnostic,
};

struct ToolbarMemberInfo {
    ToolbarMember member;
    const char* name;             // "acquire", "export", "Command6", ...
    const char* picture;          // the bitmap's name ("new.bmp")
    const char* disabled_picture; // its own disabled bitmap, or nullptr
    const char* tooltip;          // nullptr: none
    const char* key;              // the function key that presses it ("F2"), or nullptr
    bool starts_enabled;
    // The registered entries its action needs (app/openers.h).
    std::initializer_list<const char*> needs;
};

std::span<const ToolbarMemberInfo> toolbar_members();

// `update`: rebuilds the dataset list from `master` (one short name per record, in record
// order) and shows the active record's entry; leaves `master` on the active record.
void toolbar_update();
// A press of a member in code, for the layers below the toolbar (front/toolbar_actions.h):
// false when the member is not available.
bool press_toolbar(ToolbarMember member);
const ToolbarMemberInfo& toolbar_member_info(ToolbarMember member);

// The box of the members and menu bars that need an open dataset.
inline constexpr char kNoActiveDataSet[] = "No Active Data Set";

// The text of the dataset list when the registry is empty at creation.
inline constexpr char kNoFiles[] = "No Files";

class ToolbarState {
  public:
    ToolbarState();

    // The member's own enabled state (as set by the program).
    bool enabled(ToolbarMember member) const;
    void set_enabled(ToolbarMember member, bool on);

    bool diagnostic_visible() const { return diagnostic_visible_; }
    // Shows the diagnostic button for the rest of the run.
    void show_diagnostic();

    // The whole toolbar shows (the USER-mode window hides it while it runs).
    bool visible() const { return visible_; }
    void set_visible(bool on);
    // The menu bar shows (the USER-mode window switches it off with the toolbar).
    bool menu_visible() const { return menu_visible_; }
    void set_menu_visible(bool on);

    // The dataset list: the property `filename`, one short name per registry record in record
    // order (element 0 is record 1), and the position (1-based) of the entry it shows, 0 for
    // none.
    const QByteArrayList& filename() const { return filename_; }
    qint64 list_position() const { return list_position_; }
    // The list's value: the short name shown, empty when none is.
    QByteArray list_value() const;
    void set_list(QByteArrayList names, qint64 position);

    // --- The events that set the connection-bound members acquire, save, Command4, Command5 ---
    void connection_made();              // all four enabled
    void dataset_chosen(bool connected); // all four as `connected`
    void connection_lost();              // all but save disabled
    void factory_reset_opened();         // Command4 and Command5 disabled

    // Told after every change. Returns an id.
    int add_listener(std::function<void()> listener);
    void remove_listener(int id);

  private:
    void changed();

    std::map<ToolbarMember, bool> enabled_;
    bool diagnostic_visible_ = false;
    bool visible_ = true;
    bool menu_visible_ = true;
    QByteArrayList filename_;
    qint64 list_position_ = 0;
    std::map<int, std::function<void()>> listeners_;
    int next_listener_ = 1;
};

// The current App's toolbar state.
ToolbarState& toolbar_state();

// Whether the member can be pressed: shown (the diagnostic button only once visible), enabled
// and, when its action lies in another subsystem, that subsystem's entries registered.
bool member_available(ToolbarMember member, const ToolbarState& state, const Openers& openers);

} // namespace zelk
