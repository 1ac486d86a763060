// The logic of the second viewer's small controls: the byte as eight ticks, an event's two
// condition masks, a condition's comparison, a channel's reading kinds in the module's mode
// byte, the order of the scrolling event rows, and the download process object.
#pragma once

#include "zelkmod/zelk2_download.h"

#include <QByteArray>
#include <QObject>

#include <array>
#include <optional>

namespace zelk {

// --- tickmap8bit -------------------------------------------------------------------------------
// value = the sum of 2^(i-1) over the ticked boxes i = 1 to 8; box i ticked for bit i - 1.
int ticks_to_byte(const std::array<bool, 8>& ticks);
std::array<bool, 8> byte_to_ticks(int value);

// --- event -------------------------------------------------------------------------------------
// Conditions 1 to 8 are bits 0-7 of value2, conditions 9 to 16 bits 0-7 of value3.
struct EventMasks {
    int value2 = 0, value3 = 0;
};
EventMasks ticks_to_masks(const std::array<bool, 16>& ticks);
std::array<bool, 16> masks_to_ticks(int value2, int value3);
// The name of the event_type (or con_trigger) row whose code is `code`; none when no row has it.
std::optional<QByteArray> code_name(const char* alias, qint64 code);
// The event numbers of scroll_event's rows in the order the window makes them.
inline constexpr std::array<int, 16> kScrollEventOrder = {1, 2, 3, 4, 13, 14, 15, 16,
                                                          5, 6, 7, 8, 9,  10, 11, 12};

// --- conditions --------------------------------------------------------------------------------
inline constexpr const char* kLessThan = "is Less Than";
inline constexpr const char* kGreaterThan = "is Greater Than";
// value2: 1 "is Less Than", otherwise "is Greater Than"; and back.
const char* comparison_text(int value2);
int comparison_value(const QByteArray& text);

// --- mode2 -------------------------------------------------------------------------------------
// The module's mode byte: Point bit 4, Average bit 5, Minimum bit 6, Maximum bit 7.
struct ReadingKinds {
    bool point = false, average = false, maximum = false, minimum = false;
};
ReadingKinds mode_to_kinds(int mode);
int kinds_to_mode(const ReadingKinds& kinds);
// A channel without a probe logs nothing: its byte keeps only bits 0-3.
inline int without_readings(int mode) {
    return mode & 0x0f;
}

// A mode row of channel n over master2 and the logger-kind catalogue (alias logtype): whether
// it shows (n within the kind's channel count), its label, its probe code and stored byte.
struct ModeRow {
    bool shown = false;
    QByteArray label; // "Ch " + n + " " + long name
    qint64 probe = 0;
    int stored = 0;
};
ModeRow read_mode_row(int channel);

// --- dl_process --------------------------------------------------------------------------------
// The download process object of the logger button bar: its process reads the connected
// logger and keeps its samples as a dataset (zelk2_download.h); the other operations only
// tell the user they were called.
class dl_process final : public QObject {
    Q_OBJECT
  public:
    explicit dl_process(QObject* parent = nullptr) : QObject(parent) {}
    qint64 step = 0, dltype = 0, dlstart = 0, connectstep = 0, startstep = 0, cbstep = 0,
           newbaud = 0, zerop_step = 0;
    bool refreshstep = false, loc_step = false;
    Zelk2Stored last; // the outcome of the last process

    void process();
    void connect_logger(); // "connect"
    void startlogger();
    void zero_pressure();

  signals:
    void processed();
};

} // namespace zelk
