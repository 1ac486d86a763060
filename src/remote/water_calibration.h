// The logic of `zelk_cal_remote_water` ("Calibrate Water Height"): a two-point calibration of
// a DRNQ remote water module on the connected logger's bus. The module's reading ("R" on its
// channel 3) at zero water height and at a known height h in millimetres give a gain and an
// offset (reading x gain - offset is 0 at the zero reading and h at the high one), written into
// the module as two 4-byte floats: the offset into registers 2-5, the gain into 6-9, low byte
// first.
//
// The points and the calibration stay for the run when the window closes (the publics
// zero_water_a2d, top_water_a2d, thisoffset and thisgain). A calculation needs a good zero
// reading, a good high reading that differs from it (a reading is never 65535, the module's
// no-reading value) and a height above 0; a write needs a calculation; the label says "DRNQ
// Calibrated" only when all eight writes were done.
#pragma once

#include <QByteArray>

#include <optional>

namespace zelk {

inline constexpr int kWaterReadingChannel = 3;

struct WaterCalibration {
    double gain = 0;
    double offset = 0;
};
// The calibration of two readings a0 (zero) and a1 (at `height` mm): gain = (0 - h) / (a0 - a1);
// offset = a0 x gain when |a0| > |a1|, else a1 x gain - h. Nothing for equal readings.
std::optional<WaterCalibration> water_calibration(qint64 zero, qint64 high, qint64 height);
// "Offset = " + offset + "   Gain = " + gain.
QByteArray calibration_label(const WaterCalibration& c);

// The run's publics of the calibration.
struct WaterPoints {
    std::optional<qint64> zero_water_a2d; // nothing after a failed zero read or 65535
    std::optional<qint64> top_water_a2d;
    std::optional<WaterCalibration> calibration; // thisoffset, thisgain
};
WaterPoints& water_points();

class WaterModuleCalibration {
  public:
    int module() const { return module_; }
    void set_module(int module); // 1-16
    qint64 height() const { return height_; }
    void set_height(qint64 mm) { height_ = mm; }
    // The status label.
    QByteArray label() const { return label_; }

    // "Read Zero Point": "Good Read", or the box "Read Error".
    bool read_zero_point();
    // "Read High Point": the calculation, or a box saying why there is none (the previous
    // calibration stays).
    bool read_high_point();
    // "Write Calibration to DRNQ": the eight writes, the box "error" for each that failed.
    bool write_calibration();

  private:
    int module_ = 1;
    qint64 height_ = 0;
    QByteArray label_;
};

} // namespace zelk
