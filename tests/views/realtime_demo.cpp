// A demonstration of the real-time display against the simulated logger behind the USB cable
// rig, for looking at it as a user would (QT_QPA_PLATFORM=xcb under an X server): a stand-in
// main window, the display with five gauges of different kinds, alarm output 1 triggered.
#include "app/publics.h"
#include "command_fixture.h"
#include "link/command.h"
#include "link/read_commands.h"
#include "logger_images.h"
#include "test_environment.h"
#include "views/realtime_window.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    set_test_environment();
    QApplication qt(argc, argv);
    using namespace zelk;
    test::CommandApp session(test::RigKind::Usb);
    if (!session.started()) return 1;
    sim::SimLogger& logger = session.logger();
    logger.set_page(0, test::page0(60, 1234, 600, {1, 2, 3, 4, 5}));
    logger.set_page(2, test::cal_page("Water Temp"));
    if (!command(CommandGetConfig, "Downloading Configuration") ||
        !command(CommandGetCal, "Downloading Calibration"))
        return 2;
    // Different kinds on the five channels: thermometer, wind direction, on/off, hour of day,
    // flow direction.
    dbf::Table& master = session.table("master");
    const std::pair<int, int> probes[] = {{2, 27}, {3, 62}, {4, 131}, {5, 132}};
    for (const auto& [channel, code] : probes)
        master.replace(("ch" + QByteArray::number(channel) + "probe"), code);
    logger.set_realtime_body(
        sim::SimLogger::realtime_body(1234, {30000, 40000, 45000, 36864, 50000}, 0x84));
    Publics& p = session.publics();
    p.sys_connected = true;
    p.rtrefresh = 2;

    QWidget main_window;
    main_window.setObjectName("zelk_main");
    main_window.setWindowTitle("Zelk7");
    main_window.resize(900, 600);
    main_window.show();
    QTimer::singleShot(300, [] { open_zelk_realtime(); });
    return qt.exec();
}
