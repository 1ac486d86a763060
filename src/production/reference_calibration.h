// The logic of three small windows of the Diagnostic window: "Calibrate Reference" (the
// logger's reference calibration gain, a 16-bit number in bytes 154-155 of configuration page
// 1, low byte first), the "Watch Window" snapshot of the link flags, lines, timers and custom
// equations, and the "Master - Submaster Sync" listing of the registry's two halves.
#pragma once

#include <QByteArray>

#include <optional>

namespace zelk {

inline constexpr qint64 kMaxReferenceGain = 65535;

class ReferenceCalibration {
  public:
    // "Read": page 1 of the connected logger; the gain, also stored in the registry record's
    // refcalgain. Nothing when the read failed (the box "Read Failed"; nothing changed).
    std::optional<qint64> read();
    // "Write": the kept page with the gain put in, written back as page 1; the box "Good Write"
    // or "Bad Write". A gain outside 0-65535 is refused (it would be cut to its low 16 bits),
    // and so is a write with no page kept from a read: nothing is written or stored then.
    bool write(qint64 gain);
    const QByteArray& thisconfigstring() const { return page_; }

  private:
    QByteArray page_;
};

// The gain in bytes 154 and 155 (from 1) of page 1.
qint64 reference_gain(const QByteArray& page);

// The watch window's 23 lines, each ending in a carriage return.
QByteArray watch_text();

// The sync listing: the record counts of master and submaster and, per master record, its
// number, the paired submaster record number and the name, the two sync keys and an empty line.
struct SyncListing {
    qint64 master_records = 0;
    qint64 submaster_records = 0;
    QByteArray text;
};
SyncListing sync_listing();

} // namespace zelk
