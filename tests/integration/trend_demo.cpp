// Pictures of the trends window and the real-time display as a user sees them, each over the
// simulated logger behind the USB cable rig (not a test). The trends window shows a week of a
// type 60 logger's air and soil temperatures, downloaded as the toolbar downloads them and
// brought up to date by the window itself; the real-time display shows five gauges of
// different kinds with alarm output 1 triggered.
//
//   trend_demo [FOLDER]   writes FOLDER/trends_window.png and FOLDER/realtime_display.png
#include "app/openers.h"
#include "app/publics.h"
#include "command_fixture.h"
#include "datasets/connection.h"
#include "download_sim.h"
#include "fake_bell.h"
#include "front/toolbar_actions.h"
#include "link/command.h"
#include "link/read_commands.h"
#include "logger_fixture.h"
#include "logger_images.h"
#include "test_environment.h"
#include "test_helpers.h"
#include "views/alarm_popup_window.h"
#include "views/realtime_window.h"
#include "views/trends/trend_openers_ui.h"
#include "views/trends/trend_window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <iostream>

namespace {

using namespace zelk;

constexpr double kPi = 3.14159265358979323846;
constexpr qint64 kPeriod = test::Type60Logger::kPeriod; // 600 s

// The thermistor's count for a temperature (the catalogue's equation turned round).
int thermistor_count(double celsius) {
    const double r = std::exp(3977.0 * (1.0 / (celsius + 273.15) - 1.0 / 298.15));
    return int(std::lround(65536.0 * r / (1.0 + r)));
}

// Sample n's time of day in hours, from the first sample at 10:01.
double hour_of(qint64 n) {
    return std::fmod(10.0 + 1.0 / 60 + double((n - 1) * kPeriod) / 3600.0, 24.0);
}

// Air: a daily swing with a warmer spell mid-week and a little unsteadiness; soil: a smaller
// swing some hours later.
double air(qint64 n) {
    const double day = double((n - 1) * kPeriod) / 86400.0;
    return 11.0 + 6.5 * std::sin(2 * kPi * (hour_of(n) - 9.0) / 24.0) +
           2.0 * std::sin(2 * kPi * day / 6.0) + 0.4 * std::sin(double(n) * 12.9898);
}
double soil(qint64 n) {
    return 9.5 + 1.8 * std::sin(2 * kPi * (hour_of(n) - 14.0) / 24.0);
}

// Writes samples from..to into the logger's ring: channel 1 Point in two bytes, channel 2
// Average and Maximum in one byte each (the high byte of the count).
void log_samples(sim::SimLogger& logger, qint64 from, qint64 to) {
    QByteArray bytes;
    for (qint64 n = from; n <= to; ++n) {
        const int point = thermistor_count(air(n));
        bytes.append(char(point & 0xFF));
        bytes.append(char(point >> 8));
        bytes.append(char(std::clamp(thermistor_count(soil(n)) / 256, 1, 254)));
        bytes.append(char(std::clamp(thermistor_count(soil(n) + 0.9) / 256, 1, 254)));
    }
    logger.write_ring(test::Type60Logger::kFirstDataPage, test::Type60Logger::kDataPages,
                      (from - 1) * test::Type60Logger::kLength + 1, bytes);
    logger.set_config_image(test::Type60Logger::image(to));
}

QDateTime sample_time(qint64 n) {
    return QDateTime(QDate(2024, 3, 1), QTime(10, 1)).addSecs((n - 1) * kPeriod);
}

bool shoot_trends(const QString& out) {
    QTemporaryDir root;
    test::LoggerStore run(root.path(), test::RigKind::Usb);
    if (!run.started) return false;
    sim::SimLogger& logger = run.logger();
    QByteArray cal = test::cal_page("Air Temp");
    test::put(cal, 51, test::text("Soil Temp", 16));
    logger.set_page(2, cal);
    run.s().app().hooks.press_toolbar = [](ToolbarMember m) { return toolbar_press(m); };
    register_trends_openers(openers());
    auto* clock = dynamic_cast<ManualClock*>(&run.s().app().clock());
    if (!clock) return false;

    // Connected and downloaded a week and a half into the trip ...
    const qint64 first_download = 1500, now_logged = 1512;
    log_samples(logger, 1, first_download);
    clock->set_now(sample_time(first_download).addSecs(120));
    ConnectionMade();
    if (!run.s().publics().sys_connected || !toolbar_press(ToolbarMember::acquire)) return false;
    // ... and two hours later the trends: the window fetches the newer samples itself.
    log_samples(logger, first_download + 1, now_logged);
    clock->set_now(sample_time(now_logged).addSecs(240));
    QDir::setCurrent(run.s().publics().folder_temp);
    ZelkTrend* w = open_zelk_trend();
    if (!w) return false;
    w->choose(TrendPeriod::Week);
    test::process_events(10);
    const bool saved = w->grab().save(out);
    std::cout << out.toStdString() << ": " << run.s().active()->reccount() << " samples, "
              << w->windowTitle().toStdString() << "\n";
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}

bool shoot_realtime(const QString& out) {
    test::CommandApp session(test::RigKind::Usb);
    if (!session.started()) return false;
    sim::SimLogger& logger = session.logger();
    logger.set_page(0, test::page0(60, 1234, 600, {1, 2, 3, 4, 5}));
    logger.set_page(2, test::cal_page("Water Temp"));
    if (!command(CommandGetConfig, "Downloading Configuration") ||
        !command(CommandGetCal, "Downloading Calibration"))
        return false;
    // Thermometer, wind direction, pump on/off, hour of day and flow direction.
    dbf::Table& master = session.table("master");
    const struct {
        int channel, probe;
        const char* name;
        const char* units;
        int dp;
    } channels[] = {{1, 1, "Water Temp", "C", 1},
                    {2, 27, "Wind Direction", "deg", 0},
                    {3, 62, "Pump", "", 0},
                    {4, 131, "Time of Day", "hr", 1},
                    {5, 132, "Flow Direction", "", 0}};
    for (const auto& c : channels) {
        const QByteArray ch = "ch" + QByteArray::number(c.channel);
        master.replace(ch + "probe", c.probe);
        master.replace(ch + "long", QByteArray(c.name));
        master.replace(ch + "units", QByteArray(c.units));
        master.replace(ch + "dp", c.dp);
    }
    logger.set_realtime_body(
        sim::SimLogger::realtime_body(1234, {30000, 40000, 45000, 36864, 50000}, 0x84));
    Publics& p = session.publics();
    p.sys_connected = true;
    p.rtrefresh = 2;
    set_alarm_bell(std::make_shared<test::FakeBell>());

    ZelkRealtime* w = open_zelk_realtime();
    if (!w) return false;
    w->display().activated();
    test::process_events(10);
    const bool saved = w->grab().save(out);
    std::cout << out.toStdString() << ": " << w->status_line().toStdString() << "\n";
    for (int output : {1, 2})
        for (AlarmPopup* popup : open_alarm_popups(output))
            delete popup;
    delete w;
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    set_test_environment();
    QApplication qt(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    const QString start = QDir::currentPath();
    const bool trends = shoot_trends(QDir(folder).absoluteFilePath("trends_window.png"));
    QDir::setCurrent(start);
    const bool realtime = shoot_realtime(QDir(folder).absoluteFilePath("realtime_display.png"));
    return trends && realtime ? 0 : 1;
}
