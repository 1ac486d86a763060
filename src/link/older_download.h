// The older logger generation (types below 50): after "D" the logger streams every data byte
// it holds, then an 8-bit check byte (255 minus the byte sum modulo 256) and a closing byte.
// GetKWZNdata receives the stream into kwznrawdata; ProcessKWZNData decodes that buffer into
// the active dataset table (numbers high byte first; type 25 converts its channel 2, which
// compensates channel 1, before channel 1).
#pragma once

#include "link/download_rows.h"

#include <QByteArray>

#include <vector>

namespace zelk {

// Receives the whole memory: pings "X", "P", "D", then takes bytes until one second passes
// without one. kwznrawdata is left holding exactly the data bytes received (check byte and
// closing byte dropped). True only when the pings were answered, at least the two trailing
// bytes came, the buffer did not overflow and the check byte matched; otherwise false with
// errormessage ("Connection Not Acknowledged", "Program Not Acknowledged", "Read Data Not
// Acknowledged", "Data Too Short" + count, "Data Too Long" + count, "Checksum Failed " +
// logger's + " " + computed). The status line shows errormessage in every case.
bool GetKWZNdata();

// The 8-bit check of older data bytes: 255 - (sum modulo 256).
int older_checksum(const std::vector<int>& bytes, size_t count);

// One column of an older sample as the decoder reads it.
struct OlderColumn {
    int channel = 0;
    bool two_bytes = false;
};
// The raw value of a column from its bytes (two: high then low; one: the byte).
qint64 older_raw_value(int logtype, int column, const OlderColumn& c, int high, int low);

// Empties `active` and stores every whole sample of kwznrawdata, by the channel maps as they
// stand (outchmap, outchprams) and lastprog, start, period, totsamples of the current master
// record. False with the box "No Active File" when no dataset table is open. Equation faults
// show a box each ("Fault in First Equation. Output Channel " ...) and the decode goes on.
bool ProcessKWZNData();

// The ".log" loader's entry after it filled kwznrawdata: ProcessKWZNData for an older
// record; false for any other.
bool CommandProcessData();

} // namespace zelk
