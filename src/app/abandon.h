// "Abandon the whole action": a pulled cable, the transporter's reply 254, Cancel during a
// download or in the equation-fault dialog. Thrown from deep inside an exchange and caught at
// the event-handler boundary (ZelkApplication), which clears comm_port_in_use and returns to
// the event loop. It is not an error and never reaches zelk_error.
#pragma once

namespace zelk {

struct AbandonAction {};

} // namespace zelk
