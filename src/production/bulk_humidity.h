// The humidity batch calibration station `bulkhumidity` ("Humidity Calibration"): channel 2 of
// a batch of type 55 and 56 loggers calibrated against 75 % and 33 % RH, checked at 54 % and
// recorded in the table bulkhumidity. Three passes: start every logger that connects; download
// and graph it, then serve the write and store requests while it stays connected; reset, stop
// and check it in the real-time display.
#pragma once

#include "production/batch_station.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace zelk {

namespace dbf {
class Table;
}

// The two readings taken from the graph with the diagnostic keys (get75, get33).
struct HumidityPoints {
    double hum75 = 0;
    double hum33 = 0;
};
HumidityPoints& humidity_points(); // the current App's
// get75 and get33 (Alt+Z, Alt+X): the raw humidity reading of the current row of the table
// `alias` (the copy of the view in front; `active` when no view is) becomes hum75 or hum33.
// False, with the status text, when the logger type or the table has no such reading.
bool take_humidity_point(bool at75, const QByteArray& alias = "active");

// The 54 % check: passes when the reading differs from 54 by less than 5.
bool humidity_check_passes(double rhat54);
// The logger status of the stop-logger routine: a start on time that stops when full
// (start_status_byte), 66 for types 50 and up, 1 and channel 1's readings below.
int humidity_reset_status(qint64 logtype, qint64 channel1_mode);

inline constexpr Rgb kHumidityOrange{255, 128, 0};
inline constexpr Rgb kHumidityMagenta{255, 0, 255};
inline constexpr Rgb kHumidityDarkGreen{0, 128, 0};

class BulkHumidity final : public BatchStation {
  public:
    // Opens bulkhumidity of `folder` (the station folder when empty) and drops any connected
    // logger at once.
    explicit BulkHumidity(const QString& folder = {});
    ~BulkHumidity() override;

    bool table_open() const { return table_ != nullptr; }
    dbf::Table* table() const { return table_.get(); }

    // The number boxes "%RH @ 54", "Batch" and "Group".
    double rh54 = 0;
    double batch = 0;
    double group = 0;

    // "Clear Calibration Table": into humidityarchive.
    bool clear_table();
    // "Auto Start on Connect", "Auto Download and Graph on Connect", "Stop Logger and Check ".
    void start_pass();
    void download_pass();
    void check_pass();
    // "Write Calibration, Redownload, Regraph".
    void request_write();
    // "Save Humidity at 54% to Calibration Table": asks whether to stop the logger first.
    void request_store();
    bool write_requested() const { return !write_for_.isEmpty(); }
    bool store_requested() const { return !store_for_.isEmpty(); }

    // The stop-logger routine.
    static void stop_logger_routine();

  private:
    enum class Pass { Start, Download, Check };
    bool cycle(Pass pass);
    void work_on_connect(Pass pass);
    void serve_requests();
    void download_save_graph();
    void write_calibration();
    void store_record();
    // The serial number of the connected logger; empty when none is connected.
    QByteArray connected_serial() const;
    // A request is bound to the logger it was made for; for another logger it is dropped.
    bool request_for_this_logger(QByteArray& request);

    QString folder_;
    std::unique_ptr<dbf::Table> table_;
    QByteArray write_for_, store_for_;
};

} // namespace zelk
