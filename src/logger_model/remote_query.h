// Small procedures around the logger link: the reply time-out, the sanity test of a freshly
// read configuration, the remote-module type query, the hot-key list and hex digits.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>

#include <functional>

namespace zelk {

// Seconds a logger command waits for its reply: 3 over a modem, a radio or TCP, else 1.
int comm_timeout();

// "OK", or the fault of the record's configuration: "There are " + count + " bad Probe entries
// in the Logger Configuration" for probe codes of 255 among bytes 1-15 of probes, else "The
// Date Last Programmed is invalid" for a lastprog before 1901 (or none).
QByteArray valid_configeration(const RegistryRecord& record);

// The text of the remote-module test box for a module's status answer (its low byte: type in
// the low four bits, version in the high four): the type name from remote_types, "   Ver " and
// the version as (version + 10) / 10 with one decimal, a carriage return, and for `channel`
// 1-6 "Channel " + channel + " is " + that channel's description; " Type Unknown" and a
// carriage return for a type the catalogue lacks.
QByteArray remote_test_text(qint64 answer, int channel, dbf::Table& remote_types);

// Asks module `address` (1-15 as the user numbers it) for its status through `query` (given the
// bus address, address - 1; it answers 65535 when the module is silent) and shows the result in
// a box titled "Remote Module Test". The query is the link layer's remote-module status command.
void remote_test(int address, int channel, dbf::Table& remote_types,
                 const std::function<qint64(int bus_address)>& query);

// The Help menu's hot-key list: twelve lines, each ended by a carriage return.
QByteArray hotkeyhelp_text();
// Shows it in a box titled "Hot Keys".
void hotkeyhelp();

// The byte of two hexadecimal characters (the first the high four bits). Lower-case digits are
// taken too; any other character counts as 0.
int asciihex2bin(const QByteArray& two);

} // namespace zelk
