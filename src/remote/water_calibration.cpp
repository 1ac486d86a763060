/*
 * Takes a reading at zero height and one at a known height, turns them into gain and offset, and
 * writes both to the module as floats. The steps depend on each other through water_points(),
 * which lives in the app and not in this object: the high read needs a zero reading and the write
 * needs a calibration. Refusals show a box and return false.
 */
#include "remote/water_calibration.h"

#include "app/app.h"
#include "logger_model/codecs.h"
#include "remote/borrowed_port.h"
#include "remote/remote_bus.h"

#include <algorithm>
#include <cstdlib>

namespace zelk {

namespace {

constexpr int kOffsetRegister = 2;
constexpr int kGainRegister = 6;

void refuse(const QByteArray& text) {
    show_box({text, kRemoteTitle, MessageIcon::Warning});
}

QByteArray number(double v) {
    return QByteArray::number(v, 'g', 10);
}

} // namespace

std::optional<WaterCalibration> water_calibration(qint64 zero, qint64 high, qint64 height) {
    // Equal readings would make the divisor below zero.
    if (zero == high) return std::nullopt;
    const double a0 = double(zero), a1 = double(high), h = double(height);
    WaterCalibration c;
    c.gain = (0 - h) / (a0 - a1);
    // Both forms give the same offset apart from rounding; the reading of larger magnitude is
    // used. For zero 100, high 1100 and height 500 the gain is 0.5 and the offset 1100 x 0.5 - 500
    // = 50, so 100 maps to 0 and 1100 to 500.
    c.offset = std::abs(zero) > std::abs(high) ? a0 * c.gain - 0 : a1 * c.gain - h;
    return c;
}

QByteArray calibration_label(const WaterCalibration& c) {
    return "Offset = " + number(c.offset) + "   Gain = " + number(c.gain);
}

WaterPoints& water_points() {
    return app().service<WaterPoints>();
}

void WaterModuleCalibration::set_module(int module) {
    module_ = std::clamp(module, 1, kLastModuleNumber);
}

bool WaterModuleCalibration::read_zero_point() {
    if (!port_free_for_exchange()) return false;
    WaterPoints& w = water_points();
    // Assigned before the check, so a failed read also clears an earlier zero point, and
    // read_high_point() then refuses until a good one is taken.
    w.zero_water_a2d = module_reading(remote_answer(module_ - 1, kWaterReadingChannel, 0, "R", 0));
    if (!w.zero_water_a2d) {
        refuse("Read Error");
        return false;
    }
    label_ = "Good Read";
    return true;
}

bool WaterModuleCalibration::read_high_point() {
    WaterPoints& w = water_points();
    if (!w.zero_water_a2d) {
        refuse("There is no good Zero Point reading.\rRead the Zero Point first.");
        return false;
    }
    if (height_ <= 0) {
        refuse("The Water Height of the High Point must be above 0 mm.");
        return false;
    }
    if (!port_free_for_exchange()) return false;
    const auto high = module_reading(remote_answer(module_ - 1, kWaterReadingChannel, 0, "R", 0));
    if (!high) {
        refuse("Read Error");
        return false;
    }
    const auto c = water_calibration(*w.zero_water_a2d, *high, height_);
    if (!c) {
        refuse("The High Point reading is the same as the Zero Point reading (" +
               QByteArray::number(*high) + ").\rNothing was calculated.");
        return false;
    }
    // Stored only after the calculation worked, so a refused high read leaves the earlier high
    // point and calibration together.
    w.top_water_a2d = high;
    w.calibration = c;
    label_ = calibration_label(*c);
    return true;
}

bool WaterModuleCalibration::write_calibration() {
    const WaterPoints& w = water_points();
    if (!w.calibration) {
        refuse("There is no calibration to write.\rRead the Zero Point and the High Point "
               "first.");
        return false;
    }
    if (!port_free_for_exchange()) return false;
    const QByteArray offset = IntToStr4(makefloat(w.calibration->offset));
    const QByteArray gain = IntToStr4(makefloat(w.calibration->gain));
    bool all = true;
    const auto put = [&](int first_register, const QByteArray& bytes) {
        for (int i = 0; i < 4; ++i) {
            // The cast keeps the byte within 0 to 255; where char is signed, byte C8 would
            // otherwise be passed as -56 instead of 200.
            const auto answer =
                remote_answer(module_ - 1, kModuleItself, register_mode(first_register + i), "N",
                              quint8(bytes[i]));
            // A failed byte does not end the loop, so all eight writes are tried and one failure
            // is enough to clear `all`.
            if (write_done(answer)) continue;
            all = false;
            show_box({"error", {}, MessageIcon::None});
        }
    };
    put(kOffsetRegister, offset);
    put(kGainRegister, gain);
    label_ = all ? QByteArray("DRNQ Calibrated") : QByteArray("DRNQ Calibration Failed");
    return all;
}

} // namespace zelk
