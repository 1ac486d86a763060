// The Palm transporter's entries in the openers (app/openers.h): "openpdb", "zelkce_to_log",
// "zelk_palm" (the modal list window) and "zelk_transporter" (the Transporter Control window).
#pragma once

namespace zelk {

class Openers;

void register_palm_openers(Openers& openers);

} // namespace zelk
