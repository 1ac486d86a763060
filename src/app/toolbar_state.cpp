/*
 * Holds which toolbar members are enabled, what is visible and which dataset is chosen, and tells
 * listeners when this changes. The fixed table kMembers gives each member's texts, its starting
 * state and the windows it needs. Events such as a made or lost connection switch groups of
 * members and then call changed(). toolbar_update() fills the dataset list from master, and
 * member_available() combines the state with the openers to decide whether a member can be used.
 */
#include "app/toolbar_state.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/registry_names.h"
#include "app/table_access.h"

#include <array>

namespace zelk {

namespace {

using M = ToolbarMember;

// `needs`: the windows a member opens; the download, open and save are always there.
const std::array<ToolbarMemberInfo, 14> kMembers = {{
    {M::acquire,
     "acquire",
     "new.bmp",
     nullptr,
     "Download all data from the current logger and create a NEW dataset",
     "F2",
     false,
     {}},
    {M::open,
     "open",
     "open.bmp",
     nullptr,
     "OPEN an Zelk7DS file to Create a new  Dataset",
     "F3",
     true,
     {}},
    {M::save, "save", "save.bmp", "save_disable.bmp", "SAVE the Downloaded data", "F4", false, {}},
    {M::join, "join", "join.bmp", nullptr, "Join Datasets", "F5", true, {"new_zelk_join"}},
    {M::export_,
     "export",
     "export.bmp",
     nullptr,
     "Export the currently selected Dataset to other Applications",
     "F6",
     true,
     {"zelk_export"}},
    {M::Command6,
     "Command6",
     "print.bmp",
     nullptr,
     "Print a report from the currrent View",
     "F7",
     true,
     {"zelk_print"}},
    {M::Command1,
     "Command1",
     "values.bmp",
     nullptr,
     "Creates a New View of the Current Dataset in Values mode",
     "F8",
     true,
     {"view"}},
    {M::Command3,
     "Command3",
     "stats.bmp",
     nullptr,
     "Creates a New View of the Current Dataset in Statistics mode",
     "F9",
     true,
     {"view"}},
    {M::Command2,
     "Command2",
     "graph.bmp",
     nullptr,
     "Creates a New View of the Current Dataset in Graph mode",
     "F10",
     true,
     {"view"}},
    {M::Command7,
     "Command7",
     "report.bmp",
     nullptr,
     "Create Reports from the Current Dataset",
     nullptr,
     true,
     {"zelk_report"}},
    {M::trend,
     "trend",
     "trend.bmp",
     nullptr,
     "Display Trends from the Current Dataset",
     nullptr,
     true,
     {"zelk_trend"}},
    {M::Command4,
     "Command4",
     "display.bmp",
     "display_disable.bmp",
     "Show Current Values of Probes in Real Time",
     "F11",
     false,
     {"zelk_realtime"}},
    {M::Command5,
     "Command5",
     "control.bmp",
     "control_disable.bmp",
     "Logger Control Screen",
     "F12",
     false,
     {"zelk_control"}},
    {M::diagnostic,
     "diagnostic",
     "diagnostic.bmp",
     nullptr,
     nullptr,
     nullptr,
     true,
     {"zelk_diagnostic"}},
}};

// Members that dataset_chosen() switches on and off together with the connection.
constexpr std::array<M, 4> kConnectionBound = {M::acquire, M::save, M::Command4, M::Command5};

} // namespace

std::span<const ToolbarMemberInfo> toolbar_members() {
    return kMembers;
}

const ToolbarMemberInfo& toolbar_member_info(ToolbarMember member) {
    // The enum value is the row number, so the rows of kMembers must stand in the order of
    // ToolbarMember.
    return kMembers[size_t(member)];
}

ToolbarState::ToolbarState() {
    for (const ToolbarMemberInfo& info : kMembers)
        enabled_[info.member] = info.starts_enabled;
}

bool ToolbarState::enabled(ToolbarMember member) const {
    const auto it = enabled_.find(member);
    return it != enabled_.end() && it->second;
}

void ToolbarState::set_enabled(ToolbarMember member, bool on) {
    // Setting the same state again calls no listener, so a listener may repeat a setting without
    // starting an endless round.
    if (enabled(member) == on) return;
    enabled_[member] = on;
    changed();
}

void ToolbarState::show_diagnostic() {
    if (diagnostic_visible_) return;
    diagnostic_visible_ = true;
    changed();
}

void ToolbarState::set_visible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    changed();
}

void ToolbarState::set_menu_visible(bool on) {
    if (menu_visible_ == on) return;
    menu_visible_ = on;
    changed();
}

QByteArray ToolbarState::list_value() const {
    // The position counts from 1, and 0 means that nothing is chosen, which gives an empty text.
    if (list_position_ < 1 || list_position_ > filename_.size()) return {};
    return filename_[list_position_ - 1];
}

void ToolbarState::set_list(QByteArrayList names, qint64 position) {
    filename_ = std::move(names);
    // Checked against the new list, so it must come after the move. With three names, position 4
    // becomes 0 and does not point past the end.
    list_position_ = (position >= 1 && position <= filename_.size()) ? position : 0;
    changed();
}

void ToolbarState::connection_made() {
    dataset_chosen(true);
}

void ToolbarState::dataset_chosen(bool connected) {
    for (M m : kConnectionBound)
        enabled_[m] = connected;
    changed();
}

// Unlike dataset_chosen(false), this leaves save as it is.
void ToolbarState::connection_lost() {
    enabled_[M::acquire] = false;
    enabled_[M::Command4] = false;
    enabled_[M::Command5] = false;
    changed();
}

// Switches off only the two members that open zelk_realtime and zelk_control; acquire and save
// keep their state.
void ToolbarState::factory_reset_opened() {
    enabled_[M::Command4] = false;
    enabled_[M::Command5] = false;
    changed();
}

int ToolbarState::add_listener(std::function<void()> listener) {
    // Numbers are handed out upwards and not used again, so an old id cannot remove a later
    // listener.
    const int id = next_listener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void ToolbarState::remove_listener(int id) {
    listeners_.erase(id);
}

void ToolbarState::changed() {
    // The calls are copied first, because a listener may add or remove listeners while it runs,
    // which would disturb a loop over listeners_. One removed during the round is still called in
    // it, so what it captured must live that long; one added is first called at the next change.
    std::vector<std::function<void()>> calls;
    for (const auto& [id, listener] : listeners_)
        calls.push_back(listener);
    for (const auto& call : calls)
        call();
}

ToolbarState& toolbar_state() {
    return app().service<ToolbarState>();
}

bool member_available(ToolbarMember member, const ToolbarState& state, const Openers& openers) {
    // The diagnostic member starts enabled but hidden, so being enabled is not enough for it.
    if (member == ToolbarMember::diagnostic && !state.diagnostic_visible()) return false;
    if (!state.enabled(member)) return false;
    // Each window listed must have an opener: Command1 stays unavailable without "view" even when
    // enabled. A member with an empty list, such as acquire, depends on its state alone.
    for (const char* need : toolbar_member_info(member).needs)
        if (!openers.has(need)) return false;
    return true;
}

void toolbar_update() {
    TableAccess& t = app().tables();
    QByteArrayList names;
    qint64 active = 0;
    const qint64 count = t.reccount("master");
    // The walk moves master's current record, and the children of master with it.
    for (qint64 r = 1; r <= count; ++r) {
        if (!t.go("master", r)) continue;
        names << shorttablename(t.field("master", "filename").toByteArray().trimmed());
        // The first record marked active wins. Its number doubles as the position in the list, so
        // names must hold one entry per master record, in record order.
        if (!active && t.field("master", "active").toBool()) active = r;
    }
    // Puts master back on the active record after the walk. Without one, master stays on the last
    // record reached and position 0 is passed on.
    if (active) t.go("master", active);
    toolbar_state().set_list(names, active);
}

bool press_toolbar(ToolbarMember member) {
    auto& press = app().hooks.press_toolbar;
    // Without a hook installed the press does nothing and reports false.
    return press && press(member);
}

} // namespace zelk
