/*
 * Turns a channel's stored mode byte into ticks and box states and back again. setup reads the
 * byte, then sets the boxes by the probe's rules and the logger type; tick keeps the type-10
 * exclusions; updatemode packs the result into the record. setup has to run first, because the
 * logger type, the stored ticks and the hidden state used later come from it.
 */
#include "setup/mode_select.h"

#include "logger_model/catalogues.h"
#include "logger_model/logger_family.h"

namespace zelk {

const char* mode_box_caption(ModeBox box) {
    switch (box) {
    case ModeBox::Point:
        return "Pnt";
    case ModeBox::Average:
        return "Avg";
    case ModeBox::Max:
        return "Max";
    case ModeBox::Min:
        return "Min";
    case ModeBox::HiRes:
        return "HiRes";
    }
    return "";
}

ProbeModeRules probe_mode_rules(dbf::Table& probes, qint64 probe_code) {
    ProbeModeRules r;
    const std::optional<ProbeEntry> probe = probe_by_id(probes, probe_code);
    if (!probe) return r; // probe_by_id leaves the catalogue on the record it found
    r.found = true;
    r.allowpnt = probes.get("allowpnt").logical();
    r.allowavg = probes.get("allowavg").logical();
    r.allowmax = probes.get("allowmax").logical();
    r.allowmin = probes.get("allowmin").logical();
    r.hiresonly = probes.get("hiresonly").logical();
    r.intref = probe->intref;
    r.negco = probe->negco;
    return r;
}

void ModeSelect::setup(const RegistryRecord& record, dbf::Table& probes) {
    const int n = channelnumber_;
    logtype_ = record.integer("logtype");
    const qint64 probe_code = record.channel_integer(n, "probe");
    shown_ = probe_code != 0;
    channel_text_ = "Channel " + QByteArray::number(n);
    name_text_ = record.channel_text(n, "long");

    // A stored 0x85 ticks Point, Max and HiRes. Bits 4 and 5 are not read here, as mode_byte takes
    // them from the probe's rules.
    const qint64 mode = record.channel_integer(n, "modes");
    state(ModeBox::Point).ticked = mode & 0x01;
    state(ModeBox::Average).ticked = mode & 0x02;
    state(ModeBox::Max).ticked = mode & 0x04;
    state(ModeBox::Min).ticked = mode & 0x08;
    state(ModeBox::HiRes).ticked = mode & 0x80;

    const ProbeModeRules probe = probe_mode_rules(probes, probe_code);
    state(ModeBox::Point).shown = probe.allowpnt;
    state(ModeBox::Average).shown = probe.allowavg;
    state(ModeBox::Max).shown = probe.allowmax;
    state(ModeBox::Min).shown = probe.allowmin;
    if (probe.hiresonly) {
        state(ModeBox::HiRes).shown = true;
        state(ModeBox::HiRes).ticked = true;
        state(ModeBox::HiRes).enabled = false;
    }
    // This has to follow the probe's rules, because it overrides them: type 10 shows Average, Max
    // and Min even where the probe disallows them, type 11 only Average of the three. Point keeps
    // the probe's answer.
    if (is_older_generation(logtype_)) {
        state(ModeBox::Average).shown = false;
        state(ModeBox::Max).shown = false;
        state(ModeBox::Min).shown = false;
        state(ModeBox::HiRes).enabled = false;
        if (logtype_ == 10) {
            state(ModeBox::Average).shown = true;
            state(ModeBox::Max).shown = true;
            state(ModeBox::Min).shown = true;
        } else if (logtype_ == 11) {
            state(ModeBox::Average).shown = true;
        }
    }
}

void ModeSelect::tick(ModeBox box, bool ticked) {
    state(box).ticked = ticked;
    // Only ticking excludes others: with Average ticked, ticking Max clears Average and leaves Min
    // as it was, while unticking changes no other box.
    if (logtype_ == 10 && ticked) {
        const auto untick = [this](std::initializer_list<ModeBox> others) {
            for (ModeBox b : others)
                state(b).ticked = false;
        };
        switch (box) {
        case ModeBox::Point:
            untick({ModeBox::Average, ModeBox::Max, ModeBox::Min});
            break;
        case ModeBox::Average:
            untick({ModeBox::Point, ModeBox::Max, ModeBox::Min});
            break;
        case ModeBox::Max:
        case ModeBox::Min:
            untick({ModeBox::Average, ModeBox::Point});
            break;
        case ModeBox::HiRes:
            break;
        }
    }
    // Comes last so that the host sees the ticks after the exclusions.
    if (calculatestopdate) calculatestopdate();
}

quint8 ModeSelect::mode_byte(const ProbeModeRules& probe) const {
    if (!shown_) return 0;
    quint8 byte = 0;
    // The order here gives the bit numbers. Point and Max, ticked and shown, give 0x05; with
    // intref and a ticked HiRes the byte becomes 0x95.
    const ModeBox readings[] = {ModeBox::Point, ModeBox::Average, ModeBox::Max, ModeBox::Min};
    for (int bit = 0; bit < 4; ++bit)
        if (box(readings[bit]).ticked && box(readings[bit]).shown) byte |= quint8(1 << bit);
    if (probe.intref) byte |= 0x10;
    if (probe.negco) byte |= 0x20;
    if (box(ModeBox::HiRes).ticked) byte |= 0x80;
    return byte;
}

// The rules are looked up by the probe code now in the record, while the ticks and the hidden
// state are those the editor holds.
void ModeSelect::updatemode(RegistryRecord& record, dbf::Table& probes) const {
    const qint64 probe_code = record.channel_integer(channelnumber_, "probe");
    record.set_channel(channelnumber_, "modes",
                       dbf::Value(int(mode_byte(probe_mode_rules(probes, probe_code)))));
}

// Ticks of hidden boxes are reported too, unlike in mode_byte, which drops a hidden reading.
ModeTicks ModeSelect::ticks() const {
    return {box(ModeBox::Point).ticked, box(ModeBox::Average).ticked, box(ModeBox::Max).ticked,
            box(ModeBox::Min).ticked, box(ModeBox::HiRes).ticked};
}

} // namespace zelk
