// Commands to modules on the logger's remote-module bus: one framed request after "M", and the
// scan of the 15 bus addresses.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <optional>

namespace zelk {

// The answer that stands for "no answer" (a module cannot be told apart when it answers it).
inline constexpr qint64 kRemoteNoAnswer = 65535;

// Sends address + 16 x channel, mode, the letter's code, value, and the check 65535 minus their
// sum (low first); the module answers a 16-bit value, its check 65535 minus the sum of the two
// value bytes, and a trailing byte. Returns the value, or kRemoteNoAnswer on any failure (an
// argument above 255 shows a "Remote Error" box before anything is sent).
qint64 CommandGetremote(int address, int channel, int mode, const QByteArray& letter, int value);
// The same command, with a failure told apart from a module that answered 65535: the checked
// answer, or nothing on any failure (the reason in errormessage).
std::optional<qint64> remote_answer(int address, int channel, int mode, const QByteArray& letter,
                                    int value);

// The last status per bus address 1-15 (element i is address i + 1), kRemoteNoAnswer for none;
// declared afresh by each scan.
using RemoteStatus = std::array<qint64, 15>;
RemoteStatus& remotestatus();

// Asks bus addresses 0-14 for their status ("M", channel 15), showing progress and the found
// list; stops early when bailoutflag is set (and clears it).
void scanremotes();

} // namespace zelk
