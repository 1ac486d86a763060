/*
 * Judges a battery by its voltage limits and reads the logger's raw battery count. The status
 * check takes voltages already held in a master table and turns them into a status and a look. The
 * count takes the other path: page 0 is read over the link, two bytes are joined into a count, and
 * the registry and probe tables convert it to volts.
 */
#include "views/battery_status.h"

#include "app/app.h"
#include "app/publics.h"
#include "link/command.h"
#include "link/link_tables.h"
#include "link/page_commands.h"
#include "logger_model/battery_voltage.h"
#include "views/number_text.h"

namespace zelk {

// A voltage equal to either limit is Marginal. With limits 7.0 and 6.0, 7.1 is Ok, 7.0 and 6.0 are
// Marginal and 5.9 is Replace.
BatteryStatus battery_status(double vref, double vrefok, double vrefdead) {
    if (vref > vrefok) return BatteryStatus::Ok;
    if (vref < vrefdead) return BatteryStatus::Replace;
    return BatteryStatus::Marginal;
}

BatteryLook battery_look(BatteryStatus status) {
    switch (status) {
    case BatteryStatus::Ok:
        return {"OK", kBatteryLevelFull, {0, 255, 0}};
    case BatteryStatus::Marginal:
        return {"Marginal", 55, {255, 255, 0}};
    default:
        return {"Replace", 25, {255, 0, 0}};
    }
}

BatteryDevice battery_device_for_window(QByteArrayView window_name) {
    if (window_name == "zelk_control" || window_name == "lite_log_status")
        return BatteryDevice::Logger;
    if (window_name == "zelk_transporter") return BatteryDevice::Transporter;
    return BatteryDevice::Other;
}

// Empty for a device without a master table and for a table that is not open, so the caller must
// check before judging the battery.
std::optional<BatteryVoltages> battery_voltages(BatteryDevice device) {
    const char* alias = device == BatteryDevice::Logger        ? "master"
                        : device == BatteryDevice::Transporter ? "transport_master"
                                                               : nullptr;
    if (!alias) return std::nullopt;
    TableAccess& t = app().tables();
    if (!t.is_open(alias)) return std::nullopt;
    return BatteryVoltages{t.field(alias, "vref").toDouble(), t.field(alias, "vrefok").toDouble(),
                           t.field(alias, "vrefdead").toDouble()};
}

QByteArray battery_check_text(const BatteryVoltages& v) {
    return "Actual Battery Voltage " + fixed_number_text(v.vref, 6, 3) + "V\r\rOK above " +
           fixed_number_text(v.vrefok, 5, 2) + "V\rFlat below " +
           fixed_number_text(v.vrefdead, 5, 2) + "V";
}

std::optional<BatteryCount> battery_count(const QByteArray& page0) {
    // The last byte used is at index 124, so a page needs at least 125 bytes.
    if (page0.size() < 125) return std::nullopt;
    BatteryCount c;
    // The cast to quint8 keeps bytes above 127 from turning negative where char is signed. Low
    // byte 10 and high byte 3 give 10 + 256 * 3 = 778.
    c.lsb = quint8(page0[123]);
    c.msb = quint8(page0[124]);
    c.count = c.lsb + 256 * c.msb;
    return c;
}

QByteArray batt_info_text(const BatteryCount& count, double voltage) {
    return "Lsb = " + QByteArray::number(count.lsb) + "\r\nMsb = " + QByteArray::number(count.msb) +
           "\r\nA2D = " + QByteArray::number(count.count) +
           "\r\nVoltage = " + QByteArray::number(voltage, 'g', 10);
}

QByteArray batt_info_failure_text(const QByteArray& reason) {
    return "The battery count could not be read.\r\n" + reason;
}

// Returns text in every case, the values or the reason for failure. An empty read_page0 means the
// page is read over the link; a given one replaces that read.
QByteArray batt_info(const std::function<std::optional<QByteArray>()>& read_page0) {
    Publics& p = app().publics;
    if (p.comm_port_in_use) return batt_info_failure_text(kLinkBusy);
    std::optional<QByteArray> page;
    {
        // Held for the read alone: the scope ends before the count is decoded and the tables are
        // fetched.
        const PortInUse held;
        page = read_page0 ? read_page0() : getpage0_with_U(0);
    }
    const std::optional<BatteryCount> count = page ? battery_count(*page) : std::nullopt;
    if (!count) return batt_info_failure_text(p.errormessage);
    const std::optional<LinkTables> tables = link_tables();
    if (!tables) return batt_info_failure_text(p.errormessage);
    RegistryRecord record = tables->registry();
    // The registry's vrefch names the channel whose settings turn the count into volts.
    const int channel = int(record.integer("vrefch"));
    return batt_info_text(*count, ConvertBatVolt(count->count, channel, record, *tables->probes));
}

} // namespace zelk
