// The batch stations' loops over the link the main window's connection panel names and nobody
// connected: RS232 chosen, no Connect pressed, the station opened from the Diagnostic window.
// The loop opens that port itself, pings the logger behind it, connects and starts it.
#include "app/toolbar_state.h"
#include "fake_bell.h"
#include "front/connection_panel_widget.h"
#include "front/main_toolbar_widget.h"
#include "link/comm_port.h"
#include "logger_images.h"
#include "production/bulk_humidity_window.h"
#include "production/diagnostic_window.h"
#include "production/start_on_connect_window.h"
#include "sim_pty.h"
#include "views/alarm_popup.h"
#include "window_fixture.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>

namespace zelk::test {
namespace {

constexpr qint64 kPort = 3;
constexpr int kCalibrationPage = 3; // the Diagnostic window's calibration and testing page

class StationLinkTest : public WindowTest {
  protected:
    StationLinkTest() : WindowTest(true) {
        install_all(app());
        app().set_dialogs(&dialogs_);
        set_alarm_bell(std::make_shared<FakeBell>());
        publics().delaybeforecharsend = 0;
        option("autoctrl", false);
        option("autort", false);
        // The humidity station opens its table in the program folder: a copy of its own.
        const QString table = program_.path() + "/bulkhumidity.dbf";
        const QString shipped = QFileInfo(table).symLinkTarget();
        QFile::remove(table);
        QFile::copy(shipped, table);
        QFile(table).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A logger of `type`, serial 4660, behind the pseudo-terminal of "Comm kPort".
    void logger_on_port(int type) {
        logger_.set_config_image(page0(type, 4660, 600, {1, 2, 3, 4}) + page1("Bench"));
        logger_.set_page(2, cal_page("Air Temp"));
        ASSERT_TRUE(pty_.open()) << pty_.error_text().toStdString();
        link_context().settings.set_comm_device_path(kPort, pty_.slave_path());
    }
    // RS232 on the panel, the port chosen, Connect not pressed; then the Diagnostic window's
    // button `caption` opens its station.
    template <class W> W* open_station(const char* caption) {
        MainWindow& main = open_window();
        main.connection_panel()->kind_button(LinkKind::Rs232)->click();
        main.connection_panel()->port_box()->setValue(int(kPort));
        toolbar_state().show_diagnostic();
        main.toolbar()->action(ToolbarMember::diagnostic)->trigger();
        DiagnosticWindow* diagnostic = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DiagnosticWindow*>(w)) diagnostic = d;
        if (!diagnostic) return nullptr;
        diagnostic->pages()->setCurrentIndex(kCalibrationPage);
        QPushButton* b = diagnostic->button(kCalibrationPage, caption);
        if (!b) return nullptr;
        QTest::mouseClick(b, Qt::LeftButton);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
        return nullptr;
    }
    // Presses `start`, whose loop runs inside its handler, and `stop` once `done` holds (or
    // after 20 s, when the loop never got there).
    static void run_until(QPushButton* start, QPushButton* stop, std::function<bool()> done) {
        QElapsedTimer since;
        since.start();
        std::function<void()> poll = [&] {
            if (done() || since.elapsed() > 20000)
                QTest::mouseClick(stop, Qt::LeftButton);
            else
                QTimer::singleShot(20, poll);
        };
        QTimer::singleShot(20, poll);
        QTest::mouseClick(start, Qt::LeftButton);
    }
    static QPushButton* button(QWidget& w, const QString& caption) {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == caption) return b;
        return nullptr;
    }
    // The logger was started by the station: logging at once at 60-s intervals.
    void expect_started() {
        const QByteArray p0 = logger_.page(0);
        EXPECT_EQ(quint8(p0[6]) | (quint8(p0[7]) << 8), 60);
        EXPECT_EQ(quint8(p0[5]), 66);
        EXPECT_EQ(app().transport_kind, TransportKind::Serial);
        EXPECT_TRUE(link_context().comm().is_open());
        EXPECT_EQ(link_context().comm().port(), kPort);
        EXPECT_FALSE(publics().comm_port_in_use);
    }

    ScriptedDialogs dialogs_;
    sim::SimLogger logger_{60};
    sim::SimPty pty_{logger_};
};

TEST_F(StationLinkTest, StartOnConnectOpensThePortThePanelNames) {
    logger_on_port(60);
    auto* w = open_station<StartOnConnectWindow>("Start on Connect");
    ASSERT_TRUE(w);
    run_until(w->minute_button(), w->stop_button(),
              [w] { return w->logic().colour() == StationColour::Green; });
    EXPECT_EQ(w->logic().colour(), StationColour::Green);
    EXPECT_EQ(w->serial_label()->text(), "0004660");
    EXPECT_TRUE(publics().sys_connected);
    expect_started();
}

TEST_F(StationLinkTest, TheHumidityStationsAutoStartOpensThePortThePanelNames) {
    logger_on_port(55);
    auto* w = open_station<BulkHumidityWindow>("Humidity Calibration");
    ASSERT_TRUE(w);
    QPushButton* start = button(*w, "Auto Start on Connect");
    QPushButton* stop = button(*w, "Stop");
    ASSERT_TRUE(start && stop);
    run_until(start, stop, [w] { return w->station().colour() == Rgb{0, 255, 0}; });
    EXPECT_EQ(w->station().colour(), (Rgb{0, 255, 0}));
    EXPECT_EQ(w->serial_label()->text(), "0004660");
    expect_started();
}

} // namespace
} // namespace zelk::test
