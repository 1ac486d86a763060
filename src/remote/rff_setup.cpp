/*
 * Carries four trigger temperatures between degrees and pairs of byte registers in one module.
 * read() joins two bytes into a count and converts it to degrees; write() converts back and splits
 * the count. Both stop at once if the port is not free, but after a failed threshold they go on
 * with the next, so a false or empty result can still mean that some thresholds were transferred.
 */
#include "remote/rff_setup.h"

#include "logger_model/probe_temperature.h"
#include "remote/borrowed_port.h"
#include "remote/remote_bus.h"

#include <algorithm>
#include <cmath>

namespace zelk {

// k must be 1 to 4, as it indexes the table without a check.
QByteArray trigger_label(int k) {
    static const char* const kLabels[kRffThresholds] = {
        "Turn OFF flashes above", "ONE Flash / sec below ", "TWO flashes / sec below",
        "THREE Flashes / sec below"};
    return kLabels[k - 1];
}

QByteArray byte_readout_text(const RffCounts& counts) {
    QByteArray text;
    for (int k = 1; k <= kRffThresholds; ++k) {
        const qint64 count = counts[size_t(k - 1)];
        // Pads short numbers with zeros: 700 is 2BC in hexadecimal and is shown as 02BC.
        const QByteArray hex = QByteArray::number(count, 16).toUpper().rightJustified(4, '0');
        text += "Byte" + QByteArray::number(k) + "  " + QByteArray::number(count) + " dec" +
                QByteArray(5, ' ') + hex.right(4) + " hex  \r";
    }
    return text;
}

// Infinity and NaN become 0 before llround(), which has no defined result for them. Otherwise
// 511.5 gives 512, -3 gives 0 and 70000 gives 65535.
qint64 whole_count(double count) {
    if (!std::isfinite(count)) return 0;
    return std::clamp<qint64>(std::llround(count), 0, 65535);
}

void RffSetup::set_module(int module) {
    module_ = std::clamp(module, 1, kLastModuleNumber);
}

std::optional<RffCounts> RffSetup::read() {
    if (!port_free_for_exchange()) return std::nullopt;
    RffCounts counts{};
    bool all = true;
    for (int k = 1; k <= kRffThresholds; ++k) {
        // Module numbers start at 1, bus numbers at 0; the clamp in set_module() keeps this from
        // going negative.
        const int bus = module_ - 1;
        const auto low = remote_answer(bus, kModuleItself, register_mode(2 * k), "V", 0);
        const auto high = remote_answer(bus, kModuleItself, register_mode(2 * k + 1), "V", 0);
        if (!low || !high) {
            show_box({"Read Error", kRemoteTitle, MessageIcon::Warning});
            all = false;
            continue;
        }
        // Low byte 52 and high byte 2 make 52 + 512 = 564.
        const qint64 count = *low + 256 * *high;
        counts[size_t(k - 1)] = count;
        // Stored at once, so this temperature stays updated even if a later threshold fails and
        // the caller gets nothing.
        temperatures_[size_t(k - 1)] = convert_a2d_to_temp(double(count));
    }
    if (!all) return std::nullopt;
    return counts;
}

std::optional<RffCounts> RffSetup::read_with_byte_readout() {
    const auto counts = read();
    if (counts) show_box({byte_readout_text(*counts), "Byte Readout", MessageIcon::Information});
    return counts;
}

bool RffSetup::write() {
    if (!port_free_for_exchange()) return false;
    bool all = true;
    for (int k = 1; k <= kRffThresholds; ++k) {
        bool in_range = true;
        const double count = convert_temp_to_a2d(temperatures_[size_t(k - 1)], &in_range);
        if (!in_range) { // refused: its box is shown
            all = false;
            continue;
        }
        const qint64 whole = whole_count(count);
        const int bus = module_ - 1;
        // A count of 700 goes out as 188 (700 % 256) and then 2 (700 / 256). The second write is
        // sent even if the first failed, so the box can show both answers.
        const auto first =
            remote_answer(bus, kModuleItself, register_mode(2 * k), "N", int(whole % 256));
        const auto second =
            remote_answer(bus, kModuleItself, register_mode(2 * k + 1), "N", int(whole / 256));
        if (write_done(first) && write_done(second)) continue;
        all = false;
        show_box({"Fail  " + answer_text(first) + "   " + answer_text(second), kRemoteTitle,
                  MessageIcon::Warning});
    }
    return all;
}

} // namespace zelk
