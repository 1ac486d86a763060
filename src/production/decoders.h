// The three read-only decoders of the Diagnostic window: each fitted channel's probe code and
// mode byte (show_probe_mode), the six alarm conditions and the alarm direction byte
// (show_alarms) and the last-reset-cause byte (show_lastreset). Pure texts of the bytes, each
// line ended by CR, and the same over the current registry record.
#pragma once

#include <QByteArray>

#include <functional>

namespace zelk {

// The catalogue name of a probe code (untrimmed; empty when the code is not in the catalogue).
using ProbeName = std::function<QByteArray(int code)>;

// A line per channel 1-15 whose code in `probes` is not 0, then per remote channel 16-30 of
// `rprobes`, the mode at the same place of `modes` or `rmodes`. Bytes missing read as 0.
QByteArray probe_mode_text(const QByteArray& probes, const QByteArray& modes,
                           const QByteArray& rprobes, const QByteArray& rmodes,
                           const ProbeName& name);
// The six 4-byte conditions of `alarms` and the direction byte; bytes missing read as 0.
QByteArray alarms_text(const QByteArray& alarms, quint8 alarmdir);
// The byte and its eight bits; the meanings of firmware below 4 or of 4 and above.
QByteArray lastreset_text(quint8 lastreset, double firmware);

// The same over the current master record (probe names from the probe catalogue).
QByteArray show_probe_mode_text();
QByteArray show_alarms_text();
QByteArray show_lastreset_text();

} // namespace zelk
