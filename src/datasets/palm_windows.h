// Puts the Palm transporter's parts to work in the current App: the entries "openpdb",
// "zelkce_to_log", "zelk_palm" (the modal list window) and "zelk_transporter" (the Transporter
// Control window) of shell/openers.h, the link's foundpalm hook, and the list window as the
// dialogue's way to show its datasets.
#pragma once

namespace zelk {

void install_palm_windows();

} // namespace zelk
