// The logic of `rffsetup` ("RFF Setup"): the four alarm trigger temperatures of a remote dodez
// ivuvuza on the connected logger's bus. Threshold k (1-4) is one 16-bit A/D count of the
// flasher's temperature sensor in function k: registers 2k (low byte) and 2k + 1 (high byte),
// on channel 15. The window shows and takes degrees C, converted through probe 1's equations.
//
// A temperature the sensor cannot reach is refused: convert_temp_to_a2d shows its box and that
// threshold is not written (its last try would be a meaningless count); the others go on.
#pragma once

#include <QByteArray>

#include <array>
#include <optional>

namespace zelk {

inline constexpr int kRffThresholds = 4;
using RffCounts = std::array<qint64, kRffThresholds>;

// The caption of threshold (slot) k, 1-4, as both flasher windows label it.
QByteArray trigger_label(int k);

// The "Byte Readout" box text: per threshold "Byte" + k, two blanks, the count, " dec", five
// blanks, the count's last four hexadecimal digits (upper case), " hex", two blanks and CR.
QByteArray byte_readout_text(const RffCounts& counts);

// A count as the two registers take it: the converter's count rounded to the nearest whole
// one, kept within 0-65535.
qint64 whole_count(double count);

class RffSetup {
  public:
    // "RFF Module Address" (1-16).
    int module() const { return module_; }
    void set_module(int module);
    double temperature(int k) const { return temperatures_[size_t(k - 1)]; }
    void set_temperature(int k, double degrees) { temperatures_[size_t(k - 1)] = degrees; }

    // "Read Alarm Trigger Temperatures from RFF": for k = 1-4 the two "V" reads; a good pair
    // sets temperature k, a failed one shows "Read Error" and leaves it. The four counts when
    // all were read.
    std::optional<RffCounts> read();
    // The right click: the same reads, and with all four the "Byte Readout" box.
    std::optional<RffCounts> read_with_byte_readout();
    // "Write Alarm Trigger Temperatures to RFF": for k = 1-4 the two "N" writes; a failed pair
    // shows "Fail  " + both answers. True when all four were written.
    bool write();

  private:
    int module_ = 1;
    std::array<double, kRffThresholds> temperatures_{};
};

} // namespace zelk
