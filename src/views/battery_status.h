// The battery indicator's verdict (batstat): "OK", "Marginal" or "Replace" from the battery
// voltage and the two thresholds of the logger type, with the texts of its two message boxes.
#pragma once

#include "views/gauge_colours.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace zelk {

enum class BatteryStatus { Ok = 1, Marginal = 2, Replace = 3 };

// Above `vrefok` OK, below `vrefdead` Replace, else Marginal (a voltage on either threshold is
// Marginal).
BatteryStatus battery_status(double vref, double vrefok, double vrefdead);

struct BatteryLook {
    QByteArray text;
    int level_height; // pixels of the 85 the outline holds
    Rgb colour;
};
BatteryLook battery_look(BatteryStatus status);
inline constexpr int kBatteryLevelFull = 85;

// Whose battery the indicator shows.
enum class BatteryDevice { Logger, Transporter, Other };
// "zelk_control" and the USER-mode panel show the logger's, "zelk_transporter" the
// transporter's.
BatteryDevice battery_device_for_window(QByteArrayView window_name);

struct BatteryVoltages {
    double vref = 0, vrefok = 0, vrefdead = 0;
};
// The logger's from the current master record, the transporter's from transport_master;
// nothing for any other device (or when the table is not open).
std::optional<BatteryVoltages> battery_voltages(BatteryDevice device);

// The "Battery Check" box: "Actual Battery Voltage 3.456V", an empty line, "OK above 3.20V",
// "Flat below 2.90V", lines separated by carriage returns.
QByteArray battery_check_text(const BatteryVoltages& v);
inline constexpr char kBatteryCheckTitle[] = "Battery Check";

// The "Batt Info" box of the battery count read from configuration page 0 (bytes 124 and 125,
// counted from 1): the two bytes, the count and its voltage, lines separated by CR LF.
struct BatteryCount {
    int lsb = 0, msb = 0;
    int count = 0;
};
// Nothing when the page is too short to hold the two bytes.
std::optional<BatteryCount> battery_count(const QByteArray& page0);
QByteArray batt_info_text(const BatteryCount& count, double voltage);
// When the page could not be read: the reason the read left.
QByteArray batt_info_failure_text(const QByteArray& reason);
inline constexpr char kBattInfoTitle[] = "Batt Info";

// The right-click: reads configuration page 0 from whatever device answers on the current link
// (getpage0_with_U unless `read_page0` is given) and converts its battery count through the
// battery channel (vrefch) of the current registry record; the text of the "Batt Info" box.
// Nothing is sent while another exchange holds the link (comm_port_in_use); the link is held
// for the read.
QByteArray batt_info(const std::function<std::optional<QByteArray>()>& read_page0 = {});
inline constexpr char kLinkBusy[] = "The link is busy with another exchange.";

} // namespace zelk
