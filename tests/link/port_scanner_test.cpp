// The serial port scanner window over simulated loggers behind pseudo-terminals: ports 1, 3
// and 4 exist; every other number maps to a path that does not.
#include "app/publics.h"
#include "link/comm_port.h"
#include "link/port_scanner_window.h"
#include "link/tcp_window.h"
#include "link/usb_window.h"
#include "link_fixture.h"
#include "sim_pty.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>

#include <gtest/gtest.h>

#include <map>

namespace zelk::test {
namespace {

// Each test opens the scanner over three pseudo-terminals whose loggers answer X with "q", so the
// ports open but no logger is recognised until a test clears a fault. The saved port (2) and the
// control's port (4) differ on purpose, which shows which of the two the code used.
class PortScannerTest : public ::testing::Test {
  protected:
    PortScannerTest() : app_(ClockKind::Real) {
        link_context().hooks.release_usb_control = [] { release_zelk_usb_control(); };
        link_context().hooks.release_tcp_control = [] { release_zelk_tcp_control(); };
        // Counted instead of sounded; the tests read the count as the number of failed opens.
        link_context().hooks.beep = [this] { ++app_.beeps; };
        LinkSettings& settings = link_context().settings;
        // Every port without a path of its own falls back to this pattern, so no real serial port
        // of the machine is touched.
        settings.set_comm_default_pattern("/nonexistent/zelk-tty%1");
        for (qint64 port : {1, 3, 4}) {
            auto& peer = peers_[port];
            peer.logger = std::make_unique<sim::SimLogger>();
            peer.pty = std::make_unique<sim::SimPty>(*peer.logger);
            EXPECT_TRUE(peer.pty->open()) << peer.pty->error_text().toStdString();
            settings.set_comm_device_path(port, peer.pty->slave_path());
            // A device that answers, but no logger: the wrong byte to every ping.
            peer.logger->set_fault('X', sim::Misbehaviour::answer_with("q"));
        }
        app_.set_option("commport", 2.0);
        link_context().comm().set_port(4);
    }
    // This body runs before the members are destroyed, so the window goes while the app and the
    // peers still exist. If the window is already gone, the pointer is null and the delete does
    // nothing.
    ~PortScannerTest() override { delete window_.data(); }

    QStringList buttons() const {
        QStringList list;
        for (QRadioButton* b : window_->port_buttons())
            list << b->text();
        return list;
    }
    // Reads the labels of ports 1 to 8, so index 0 in a test's list is port 1.
    QStringList statuses() const {
        QStringList list;
        for (qint64 port = 1; port <= 8; ++port)
            list << window_->status_label(port)->text();
        return list;
    }

    struct Peer {
        // Declared before the terminal that is built on it, and therefore destroyed after it.
        std::unique_ptr<sim::SimLogger> logger;
        std::unique_ptr<sim::SimPty> pty;
    };
    LinkApp app_;
    std::map<qint64, Peer> peers_;
    QPointer<PortScannerWindow> window_;
};

TEST_F(PortScannerTest, ListsThePortsThatOpenAndPutsTheControlBack) {
    window_ = open_comm_port_scanner();
    EXPECT_EQ(window_->windowTitle(), "Zelk Comm Port Scanner");
    EXPECT_EQ(buttons(), (QStringList{"Comm 1", "Comm 3", "Comm 4"}));
    EXPECT_EQ(window_->port_buttons()[0]->font().pointSize(), 12);
    EXPECT_TRUE(window_->port_buttons()[0]->font().bold());
    // The scan tries 255 numbers and three open, which leaves 252 beeps.
    EXPECT_EQ(app_.beeps, 255 - 3); // each missing port through the handler
    CommPort& comm = link_context().comm();
    EXPECT_TRUE(comm.is_open());
    // Port 4 is the number the control had before the scan, neither the saved port 2 nor the last
    // one tried.
    EXPECT_EQ(comm.port(), 4);
}

TEST_F(PortScannerTest, PortHeldByAnotherProgramIsNotListedAndWarned) {
    // QSerialPort opens a port for exclusive use, so while this object lives the scanner's own
    // open of port 3 fails.
    QSerialPort holder(peers_[3].pty->slave_path());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    window_ = open_comm_port_scanner();
    EXPECT_EQ(buttons(), (QStringList{"Comm 1", "Comm 4"}));
    ASSERT_EQ(app_.display().boxes.size(), 1u);
    EXPECT_EQ(app_.display().boxes[0].title, "Port can not be opened");
    // The box names the saved port 2, although port 3 is the one that is held.
    EXPECT_TRUE(app_.display().boxes[0].text.contains("RS232 Comm Port 2\r\n"));
}

TEST_F(PortScannerTest, AutoSeekFindsTheLoggerOnPortFour) {
    // Without its fault this logger answers X with "x"; the other two go on sending "q".
    peers_[4].logger->clear_faults();
    // Port 8 reaches the device of port 1 as well.
    link_context().settings.set_comm_device_path(8, peers_[1].pty->slave_path());
    window_ = open_comm_port_scanner();
    // The seek returns 4 but does not stop there: port 8 is tested as well and gets its own
    // status. That is why the control ends on port 8 below.
    EXPECT_EQ(window_->auto_seek(), 4);
    EXPECT_EQ(statuses(), (QStringList{"OK No Logger Found", "Not Available", "OK No Logger Found",
                                       "OK Logger Found", "Not Available", "Not Available",
                                       "Not Available", "OK No Logger Found"}));
    ASSERT_NE(window_->selected_button(), nullptr);
    EXPECT_EQ(window_->selected_button()->text(), "Comm 4");
    EXPECT_FALSE(app_.publics().comm_port_in_use);
    // Left open on port 8 at the speed its loop-back test chose (no DTR-DSR loop: 9600).
    EXPECT_TRUE(link_context().comm().is_open());
    EXPECT_EQ(link_context().comm().port(), 8);
    EXPECT_EQ(link_context().comm().settings(), "9600,n,8,1");
    EXPECT_TRUE(peers_[4].logger->wire_log().received().startsWith("X"));
}

TEST_F(PortScannerTest, NoLoggerAnywhereSelectsNothing) {
    window_ = open_comm_port_scanner();
    window_->command1()->click();
    // Ports 1, 3 and 4 open and answer wrongly; the other five labels read otherwise.
    EXPECT_EQ(statuses().count("OK No Logger Found"), 3);
    EXPECT_EQ(window_->selected_button(), nullptr);
    // Port 8 did not open: the control is left closed.
    EXPECT_FALSE(link_context().comm().is_open());
}

} // namespace
} // namespace zelk::test
