// The channel mode editor mode_select: which readings (Point, Average, Maximum, Minimum) one
// channel logs and whether as two-byte values (HiRes), within what the channel's probe and
// the logger generation allow. Loads from the registry record (setup) and writes the channel's
// mode byte back (updatemode). The window part shows this state (mode_select_widget.h).
//
// Mode byte: bits 0-3 Point, Average, Maximum, Minimum (ticked and shown), bit 4 the probe's
// intref, bit 5 its negco, bit 6 left 0 (the configuration builder sets it), bit 7 HiRes
// (ticked, shown or not); 0 for a hidden editor (no probe).
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "setup/stop_date.h"

#include <QByteArray>

#include <array>
#include <functional>

namespace zelk {

enum class ModeBox { Point = 0, Average = 1, Max = 2, Min = 3, HiRes = 4 };
inline constexpr std::array<ModeBox, 5> kModeBoxes = {ModeBox::Point, ModeBox::Average,
                                                      ModeBox::Max, ModeBox::Min, ModeBox::HiRes};
// "Pnt", "Avg", "Max", "Min", "HiRes".
const char* mode_box_caption(ModeBox box);

struct ModeBoxState {
    bool ticked = false;
    bool shown = true;
    bool enabled = true;
};

// What a probe of the catalogue allows (all false for a code the catalogue lacks).
struct ProbeModeRules {
    bool found = false;
    bool allowpnt = false, allowavg = false, allowmax = false, allowmin = false;
    bool hiresonly = false, intref = false, negco = false;
};
ProbeModeRules probe_mode_rules(dbf::Table& probes, qint64 probe_code);

class ModeSelect {
  public:
    explicit ModeSelect(int channelnumber = 1) : channelnumber_(channelnumber) {}

    int channelnumber() const { return channelnumber_; }
    void set_channelnumber(int n) { channelnumber_ = n; }

    // Called after every tick change, ticked or unticked: the host's calculatestopdate.
    std::function<void()> calculatestopdate;

    // Loads the editor from the record (channels 1-15 in master, 16-30 in submaster) and the
    // logger type; master stays the current table. A HiRes box once disabled stays so.
    void setup(const RegistryRecord& record, dbf::Table& probes);
    // A tick change by the user (or by code, which acts the same). On a type-10 logger Point
    // and Average each stand alone, Maximum and Minimum go together.
    void tick(ModeBox box, bool ticked);
    // Writes the channel's mode byte into the record.
    void updatemode(RegistryRecord& record, dbf::Table& probes) const;
    // The byte updatemode writes, for the probe's rules.
    quint8 mode_byte(const ProbeModeRules& probe) const;

    bool shown() const { return shown_; }
    const QByteArray& channel_text() const { return channel_text_; }
    const QByteArray& name_text() const { return name_text_; }
    const ModeBoxState& box(ModeBox b) const { return boxes_[size_t(b)]; }
    ModeTicks ticks() const;

  private:
    ModeBoxState& state(ModeBox b) { return boxes_[size_t(b)]; }

    int channelnumber_;
    bool shown_ = true;
    qint64 logtype_ = 0;
    QByteArray channel_text_, name_text_;
    std::array<ModeBoxState, 5> boxes_{};
};

} // namespace zelk
