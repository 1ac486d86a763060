// The water-level batch calibration station `bulkwater` ("Bulk Water"): a batch of type 59 and
// 65 loggers calibrated in two passes over the logger link. The bottom pass averages the raw
// count of channel 4 with the sensor at zero, keeps it as the logger's record in the table
// bulkwater, resets the logger (no trips, stopped) and calibrates its battery channel at 3.6 V;
// the top pass averages channel 4 at a known height, computes channel 4's gain and offset (with
// temperature compensation for type 59), writes them and reads the calibrated value back.
#pragma once

#include "production/batch_station.h"

#include <QString>

#include <memory>
#include <optional>

namespace zelk {

namespace dbf {
class Table;
}

// The calibration of channel 4 from the two mean counts: input x gain - offset gives the
// target at each point (0 at the bottom, the height at the top).
struct WaterCalibration {
    double gain = 0;
    double offset = 0;
};
// Type 65: the plain two-point fit on the raw counts. Nothing when bottom equals top.
std::optional<WaterCalibration> water_two_point(double bottom, double top, double height);
// Type 59: the fit on the probe-75 first-expression outputs f1 (bottom) and f2 (top), towards
// the targets corrected twice for the water and logger temperatures. Nothing when f1 equals f2.
std::optional<WaterCalibration> water_compensated(double f1, double f2, double height,
                                                  double watertemp, double logtemp);

// The reference heights of the option group, mm.
inline constexpr int kWaterHeights[] = {250, 500, 1000, 1500, 2000};
// The lowest firmware the station works with.
inline constexpr double kWaterMinFirmware = 5.4;

class BulkWater final : public BatchStation {
  public:
    // Opens bulkwater of `folder` (the station folder when empty) at its first record and drops
    // any connected logger at once.
    explicit BulkWater(const QString& folder = {});
    ~BulkWater() override;

    bool table_open() const { return table_ != nullptr; }
    dbf::Table* table() const { return table_.get(); }

    // The option group: index 0-4 into kWaterHeights.
    void set_height_choice(int index);
    int height() const { return height_; }

    // "Backup Calibration Table and Clear".
    bool backup_and_clear();
    // "Read Bottom and Store Cal Batt & Zero Log" and "Read Top and Calibrate": until "Stop",
    // a logger of another type, or a firmware below 5.4.
    void bottom_pass();
    void top_pass();
    // "Browse Cal History": bulkwater_backup rewritten in logger order.
    bool sort_history();
    QString folder() const { return folder_; }

    // The connected logger still needs this pass's work.
    bool due() const { return due_; }

  private:
    enum class Pass { Bottom, Top };
    bool cycle(Pass pass);
    void decide_due(Pass pass);
    // False ends the pass.
    bool bottom_work();
    void top_work();
    bool find_record(const QByteArray& serial);
    // Once per connection: the box that names a logger whose reads all failed.
    void report_no_reading();

    QString folder_;
    std::unique_ptr<dbf::Table> table_;
    int height_ = kWaterHeights[0];
    bool due_ = false;
    bool reported_ = false;
};

} // namespace zelk
