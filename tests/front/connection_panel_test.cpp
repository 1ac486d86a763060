// The connection panel's Connect and Disconnect and the Comms page's port choice and Auto Seek,
// against simulated loggers behind pseudo-terminals and a fake USB cable driver.
#include "app/publics.h"
#include "datasets/connection.h"
#include "download_sim.h"
#include "fake_ftdi_driver.h"
#include "front/comms_port.h"
#include "front/connection_panel.h"
#include "front_fixture.h"
#include "link/comm_port.h"
#include "link/serial_transport.h"
#include "link/usb_cable.h"
#include "sim_logger.h"
#include "sim_pty.h"

#include <gtest/gtest.h>

#include <map>

namespace zelk::test {
namespace {

class PanelTest : public FrontTest {
  protected:
    PanelTest() : FrontTest(true) {
        link_context().usb().set_driver(driver);
        // The transport switch reaches the store through the link's hook.
        link_context().hooks.ConnectionLost = [this] {
            calls << QString("ConnectionLost %1").arg(publics().disconnects);
            ConnectionLost();
        };
    }

    // A simulated logger behind a pseudo-terminal reached as "Comm `port`".
    sim::SimLogger& logger_on(qint64 port) {
        Peer& peer = peers[port];
        peer.logger = std::make_unique<sim::SimLogger>();
        peer.logger->set_config_image(Type60Logger::image(0));
        peer.pty = std::make_unique<sim::SimPty>(*peer.logger);
        EXPECT_TRUE(peer.pty->open()) << peer.pty->error_text().toStdString();
        link_context().settings.set_comm_device_path(port, peer.pty->slave_path());
        return *peer.logger;
    }
    struct Peer {
        std::unique_ptr<sim::SimLogger> logger;
        std::unique_ptr<sim::SimPty> pty;
    };
    std::map<qint64, Peer> peers;
    std::shared_ptr<FakeFtdiDriver> driver = std::make_shared<FakeFtdiDriver>();
    QStringList calls;
    ConnectionPanelLogic panel;
};

TEST_F(PanelTest, Rs232ConnectReadsTheLoggerAndDisconnectDropsIt) {
    sim::SimLogger& logger = logger_on(3);
    panel.set_kind(LinkKind::Rs232);
    panel.set_port(3);
    ASSERT_TRUE(panel.connect());
    // The link is dropped first, then the store reads the logger.
    EXPECT_EQ(calls, (QStringList{"ConnectionLost 3"}));
    EXPECT_TRUE(publics().sys_connected) << publics().errormessage.constData();
    EXPECT_FALSE(logger.wire_log().received().isEmpty());
    EXPECT_EQ(tables().field("master", "filename").toByteArray().trimmed(), "Connected Logger");
    EXPECT_EQ(publics().comms_mode, "232");
    EXPECT_EQ(app().transport_kind, TransportKind::Serial);
    EXPECT_TRUE(publics().commok);
    CommPort& comm = link_context().comm();
    EXPECT_TRUE(comm.is_open());
    EXPECT_EQ(comm.port(), 3);

    // Under a running exchange neither button touches the link.
    calls.clear();
    publics().comm_port_in_use = true;
    EXPECT_FALSE(panel.connect());
    panel.disconnect();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(publics().sys_connected);
    publics().comm_port_in_use = false;

    panel.disconnect();
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_TRUE(display_.status_texts.contains("  No Logger Connected...  Connection Lost"));
    EXPECT_TRUE(display_.last_status().endsWith("Connection Closed"));
    // The serial kinds leave the port open for the next Connect.
    EXPECT_TRUE(comm.is_open());
}

// What a station's loop opens: the chosen link without reading a logger, and a link that is
// open already as it stands.
TEST_F(PanelTest, OpenLinkOpensTheChosenPortReadsNothingAndKeepsAnOpenLink) {
    sim::SimLogger& logger = logger_on(3);
    panel.set_kind(LinkKind::Rs232);
    panel.set_port(3);
    ASSERT_TRUE(panel.open_link());
    EXPECT_EQ(app().transport_kind, TransportKind::Serial);
    CommPort& comm = link_context().comm();
    EXPECT_TRUE(comm.is_open());
    EXPECT_EQ(comm.port(), 3);
    EXPECT_EQ(publics().comms_mode, "232");
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_TRUE(logger.wire_log().received().isEmpty());

    // Open already: nothing is switched, whatever the panel names now.
    calls.clear();
    panel.set_kind(LinkKind::Usb);
    ASSERT_TRUE(panel.open_link());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(app().transport_kind, TransportKind::Serial);
    EXPECT_TRUE(display_.boxes.empty());

    // Under a running exchange nothing is opened.
    comm.close();
    publics().comm_port_in_use = true;
    panel.set_kind(LinkKind::Rs232);
    EXPECT_FALSE(panel.open_link());
    EXPECT_FALSE(comm.is_open());
    publics().comm_port_in_use = false;
}

TEST_F(PanelTest, MovingThePortOrKindEndsTheConnectionFirst) {
    logger_on(3);
    logger_on(5);
    // Each way of moving the port away from a connected logger on Comm3.
    const std::function<void()> moves[] = {
        [this] { panel.set_port(5); },
        [this] { panel.set_kind(LinkKind::Usb); },
        [this] { panel.set_kind(LinkKind::Rs232Satellite); },
        [] { choose_logger_comm_port(5); },
    };
    for (const auto& move : moves) {
        panel.set_kind(LinkKind::Rs232);
        panel.set_port(3);
        ASSERT_TRUE(panel.connect());
        ASSERT_TRUE(publics().sys_connected);
        display_.status_texts.clear();
        move();
        EXPECT_FALSE(publics().sys_connected);
        EXPECT_TRUE(display_.status_texts.contains("  Not Connected   "))
            << display_.status_texts.join('|').data();
        EXPECT_EQ(tables().field("master", "filename").toByteArray().trimmed(),
                  "Disconnected Logger");
    }
    // The same port and kind again keep the connection.
    panel.set_kind(LinkKind::Rs232);
    panel.set_port(3);
    ASSERT_TRUE(panel.connect());
    panel.set_kind(LinkKind::Rs232);
    panel.set_port(3);
    choose_logger_comm_port(3);
    EXPECT_TRUE(publics().sys_connected);
}

TEST_F(PanelTest, AMissingPortIsReportedAndNothingIsRead) {
    panel.set_kind(LinkKind::Rs232);
    panel.set_port(7);
    EXPECT_FALSE(panel.connect());
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_FALSE(publics().commok);
    EXPECT_TRUE(display_.last_status().endsWith(
        "The Selected Comm Port is not available on this Computer"));
    EXPECT_EQ(app().transport_kind, TransportKind::Serial);
}

TEST_F(PanelTest, PortBoxRange) {
    panel.set_port(0);
    EXPECT_EQ(panel.port(), 1);
    panel.set_port(300);
    EXPECT_EQ(panel.port(), 255);
    EXPECT_FALSE(panel.port_visible());
    panel.set_kind(LinkKind::Rs232);
    EXPECT_TRUE(panel.port_visible());
}

TEST_F(PanelTest, UsbWithoutACableShowsTheMessage) {
    EXPECT_FALSE(panel.connect());
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].title, "NO USB Download Cable found");
    EXPECT_EQ(display_.boxes[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(display_.boxes[0].text.startsWith("Zelk7 did not find any USB download cables\r"));
    EXPECT_TRUE(display_.boxes[0].text.endsWith("Start...All programs...Zelk7...USB Cable Driver"));
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_EQ(app().transport_kind, TransportKind::Usb);
    EXPECT_TRUE(publics().in_usb_mode);
    EXPECT_EQ(publics().comms_mode, "USB");
}

TEST_F(PanelTest, UsbCableChoice) {
    // Another device before two cables of different models: more than one cable.
    driver->devices = {{"A1", "Other device"}, {"C1", "KWC1USB"}, {"C8", "KWC8USB"}};
    EXPECT_FALSE(panel.connect());
    EXPECT_EQ(box_titles(), QByteArrayList{"More than one Download Cable found"});

    // The one cable is found wherever it is listed, opened at its index and set up.
    sim::SimLogger logger;
    logger.set_config_image(Type60Logger::image(0));
    driver->logger = &logger;
    driver->devices = {{"A1", "Longer other device"}, {"C8", "KWC8USB"}};
    driver->calls.clear();
    ASSERT_TRUE(panel.connect());
    EXPECT_TRUE(driver->calls.contains("open 1"));
    EXPECT_TRUE(driver->calls.contains("baud 19200"));
    EXPECT_TRUE(publics().sys_connected) << publics().errormessage.constData();
    EXPECT_NE(publics().usb_handle, 0);

    // Disconnect closes the cable; a second Disconnect has nothing to close.
    driver->calls.clear();
    panel.disconnect();
    EXPECT_EQ(publics().usb_handle, 0);
    EXPECT_EQ(driver->calls.count("close"), 1);
    panel.disconnect();
    EXPECT_EQ(driver->calls.count("close"), 1);
    driver->logger = nullptr;
}

TEST_F(PanelTest, AutoSeekChoosesTheHighestPortWhereALoggerAnswers) {
    logger_on(2);
    logger_on(5);
    std::map<qint64, QByteArray> shown;
    EXPECT_EQ(auto_seek_comm_port([&](qint64 port, const QByteArray& text) { shown[port] = text; }),
              5);
    EXPECT_EQ(shown, (std::map<qint64, QByteArray>{{1, "Not Available"},
                                                   {2, "OK Logger Found"},
                                                   {3, "Not Available"},
                                                   {4, "Not Available"},
                                                   {5, "OK Logger Found"},
                                                   {6, "Not Available"},
                                                   {7, "Not Available"},
                                                   {8, "Not Available"}}));
    EXPECT_EQ(option("commport").toInt(), 5);
    CommPort& comm = link_context().comm();
    EXPECT_TRUE(comm.is_open());
    EXPECT_EQ(comm.port(), 5);
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(publics().sys_status, "Comm Port Setup Successful");
}

TEST_F(PanelTest, AutoSeekWithoutALoggerKeepsTheStoredPort) {
    sim::SimLogger& device = logger_on(4);
    device.set_fault('X', sim::Misbehaviour::answer_with("q")); // answers, but is no logger
    option("commport", 3);
    std::map<qint64, QByteArray> shown;
    EXPECT_EQ(auto_seek_comm_port([&](qint64 port, const QByteArray& text) { shown[port] = text; }),
              0);
    EXPECT_EQ(shown[4], "OK No Logger Found");
    EXPECT_EQ(option("commport").toInt(), 3);
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(PanelTest, PortChoiceStoresAndOpensAndAFailureKeepsOthersOffTheLink) {
    logger_on(6);
    option("commport", 0);
    EXPECT_EQ(comms_page_port(), 1);
    EXPECT_FALSE(choose_logger_comm_port(comms_page_port()));
    EXPECT_EQ(option("commport").toInt(), 1);
    EXPECT_TRUE(publics().comm_port_in_use);
    EXPECT_EQ(publics().sys_status, "The Selected Comm Port is not available on this Computer");
    EXPECT_FALSE(exchange_holds_port()); // so a download press still goes ahead

    // A failed choice's hold is no exchange: the next choice goes ahead.
    EXPECT_TRUE(choose_logger_comm_port(6));
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(publics().sys_status, "Comm Port Setup Successful");
    EXPECT_EQ(link_context().comm().settings(), "19200,n,8,1");

    // While an exchange holds the port nothing is changed.
    publics().comm_port_in_use = true;
    EXPECT_TRUE(exchange_holds_port());
    EXPECT_FALSE(choose_logger_comm_port(2));
    EXPECT_EQ(option("commport").toInt(), 6);
    EXPECT_EQ(link_context().comm().port(), 6);
    EXPECT_EQ(auto_seek_comm_port([](qint64, const QByteArray&) {}), 0);
    EXPECT_TRUE(publics().comm_port_in_use);
    publics().comm_port_in_use = false;
}

} // namespace
} // namespace zelk::test
