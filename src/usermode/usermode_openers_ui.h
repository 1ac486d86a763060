// The USER mode's windows that others open by name: "zelk_user" (the main window's first
// activation; its run returns when the window has closed) and "user_phonebook_edit".
#pragma once

namespace zelk {

class Openers;

void register_usermode_openers(Openers& o);
// `status` of the open USER-mode window, for the store's user_status hook.
void usermode_status();

} // namespace zelk
