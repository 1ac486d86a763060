// The equation-fault box of the sample decode: its text, and what its Cancel undoes.
#pragma once

#include "platform/dbf/table.h"

#include <QByteArray>

namespace zelk {

// The text of the equation-fault box of the sample decode (title "Data Error during
// Processing", buttons OK and Cancel); `equation` is 1 or 2, `column` the reading column.
QByteArray eqerror_text(int equation, int column, const QByteArray& error);
inline constexpr const char* kEqerrorTitle = "Data Error during Processing";
// What Cancel in that box does before the running operation is abandoned: deletes the
// current registry pair (the dataset being filled), packs both tables, clears the wait
// window, shows "Process Stoped" and clears comm_port_in_use.
void eqerror_cancel(dbf::Table& master, dbf::Table& submaster);
// The box itself (stop icon). OK returns: the decode goes on with the value from before the
// failing equation. Cancel runs eqerror_cancel and abandons the whole running action (throws
// AbandonAction). While a task runs no box is shown and the decode goes on.
void eqerror(int equation, int column, const QByteArray& error, dbf::Table& master,
             dbf::Table& submaster);

} // namespace zelk
