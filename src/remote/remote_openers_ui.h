// The windows of remote communications that the menu, the real-time display, the diagnostic
// and toolbox windows and the task steps open by name.
#pragma once

namespace zelk {

class Openers;

// "phonebook" (argument "MENU" or "MODEM"; result ret_phonenumber), "phonebook7" (result the
// number chosen), "phonebookedit", "zelk_modem", "modem_connection_lost" (the real-time
// display's news of a lost carrier), "zelk_radio_control", "radioprg", "wavecomsetup",
// "zelk_remote_modem_setup".
void register_remote_openers(Openers& o);

} // namespace zelk
