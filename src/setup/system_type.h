// A logger's system type (configuration page 1, byte 157) and the front panel it calls for:
// the window write_sys_type's choice and write, and launch_system_form, which ConnectionMade
// runs after connecting a logger whose system type is not 0 (in place of the Logger Control
// window and the real-time display).
#pragma once

#include <QByteArray>
#include <QList>

namespace zelk {

// One entry of the catalogue `systype`, in the catalogue's order.
struct SystemType {
    qint64 id = 0;
    QByteArray name;
};
// Every entry; empty when the catalogue is not open.
QList<SystemType> system_types();
// The entry shown at opening: the one whose id is the current registry record's systype, else
// the first (0 for an empty list).
int system_type_choice(const QList<SystemType>& types, qint64 systype);
// systype of the current registry record; 0 without one.
qint64 current_systype();

// "Write System Type to Logger": page 1 built from the current registry record with the chosen
// type in its system-type byte, sent through the command runner ("Sending System Type to
// Logger"), errormessage on the status line. The record takes the new type only once the
// logger has it.
bool write_sys_type(qint64 id);

// The front panel of a system type by its window name ("sys001" for type 1); empty for none.
QByteArray system_form_for(qint64 systype);
// Opens the front panel of the current registry record's system type, if it has one.
void launch_system_form();

} // namespace zelk
