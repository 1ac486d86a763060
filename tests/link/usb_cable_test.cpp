// The USB cable wrapper over a fake driver: status texts, the listing, failed calls and their
// boxes, the main window's cable choice, and the loss of the cable.
#include "app/abandon.h"
#include "app/publics.h"
#include "fake_ftdi_driver.h"
#include "link/libftdi_driver.h"
#include "link/transport_switch.h"
#include "link/usb_cable.h"
#include "link/usb_transport.h"
#include "link_fixture.h"
#include "platform/wait.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class UsbCableTest : public ::testing::Test {
  protected:
    UsbCableTest() { link_context().usb().set_driver(driver_); }
    const std::vector<UsbInfoRow>& usbinfo() { return link_context().usb().usbinfo; }
    QByteArrayList box_texts() {
        QByteArrayList texts;
        for (const auto& b : app_.display().boxes)
            texts << b.text;
        return texts;
    }

    LinkApp app_;
    std::shared_ptr<FakeFtdiDriver> driver_ = std::make_shared<FakeFtdiDriver>();
};

TEST(UsbStatusText, TableTextsAsTheDriverWrapperShowsThem) {
    EXPECT_EQ(usb_status_text(0), "OK");
    EXPECT_EQ(usb_status_text(4), "IO ERROR");
    EXPECT_EQ(usb_status_text(9), "DEVICE_NOT_OPENED_FOR_WRITE ");
    EXPECT_EQ(usb_status_text(11), "_EEPROM_READ_FAILED ");
    EXPECT_EQ(usb_status_text(18), "OTHER_ERROR ");
    EXPECT_EQ(usb_status_text(19), "");
    LinkApp app;
    emesg(3);
    emesg(42); // outside the table: the text stays
    EXPECT_EQ(link_context().usb().mesg, "DEVICE NOT OPENED");
}

TEST_F(UsbCableTest, NoDeviceGivesTheSingleNoDeviceRow) {
    usb_getinfo();
    EXPECT_EQ(link_context().usb().num_of_devices, 0);
    ASSERT_EQ(usbinfo().size(), 1u);
    EXPECT_EQ(usbinfo()[0].serial, QByteArray(kNoUsbDevices));
    EXPECT_EQ(usbinfo()[0].description, QByteArray());
    EXPECT_TRUE(app_.display().boxes.empty());
}

TEST_F(UsbCableTest, RefusedEntriesStayUnsetWithTheirBoxes) {
    driver_->devices = {{"A1", "KWC1USB   ", kUsbDeviceNotOpened, 0},
                        {"B2", "FT232R", 0, kUsbDeviceNotFound},
                        {"C3", "KWC5USB", kUsbInvalidHandle, kUsbInvalidHandle}};
    usb_getinfo();
    ASSERT_EQ(usbinfo().size(), 3u);
    EXPECT_FALSE(usbinfo()[0].serial.has_value());
    EXPECT_EQ(usbinfo()[0].description, QByteArray("KWC1USB")); // trailing blanks removed
    EXPECT_EQ(usbinfo()[1].serial, QByteArray("B2"));
    EXPECT_FALSE(usbinfo()[1].description.has_value());
    // "Invalid handle" has no earlier run's handle to close here: unset, and no box.
    EXPECT_FALSE(usbinfo()[2].serial || usbinfo()[2].description);
    EXPECT_EQ(box_texts(),
              (QByteArrayList{"DEVICE NOT OPENED no fix", "DEVICE NOT FOUND no fix second part"}));
}

TEST_F(UsbCableTest, FailedCallsShowTheirTextAndTheOperationGoesOn) {
    driver_->devices = {{"A1", "KWC1USB"}};
    driver_->fail = {{"open", kUsbDeviceNotOpened}};
    EXPECT_FALSE(usb_open(0));
    EXPECT_EQ(app_.publics().usb_handle, 0);

    driver_->fail.clear();
    ASSERT_TRUE(usb_open(0));
    EXPECT_NE(app_.publics().usb_handle, 0);
    EXPECT_EQ(usb_read(1), " "); // nothing came within the read time-out: a blank
    driver_->fail = {
        {"queue", kUsbOtherError}, {"8n1", kUsbIoError}, {"baud", kUsbInvalidBaudRate}};
    EXPECT_EQ(usb_get_queue_status(), 0);
    EXPECT_FALSE(usb_set_protocol_8_1_N()); // the data format shows no box
    EXPECT_FALSE(usb_set_baud(12345));
    EXPECT_EQ(box_texts(),
              (QByteArrayList{"DEVICE NOT OPENED", "OTHER_ERROR  Buffer", "INVALID BAUD RATE"}));
}

TEST_F(UsbCableTest, ConnectNeedsExactlyOneDownloadCable) {
    // None: another chip only.
    driver_->devices = {{"F1", "FT232R USB UART"}};
    EXPECT_FALSE(usb_connect_download_cable());
    ASSERT_EQ(app_.display().boxes.size(), 1u);
    EXPECT_EQ(app_.display().boxes[0].title, "NO USB Download Cable found");
    EXPECT_EQ(app_.display().boxes[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(app_.display().boxes[0].text.startsWith(
        "Zelk7 did not find any USB download cables\rconnected to the computer\r"));
    EXPECT_TRUE(
        app_.display().boxes[0].text.endsWith("Start...All programs...Zelk7...USB Cable Driver"));

    // Two cables of different models.
    app_.display().boxes.clear();
    driver_->devices = {{"A1", "KWC1USB"}, {"A2", "KWC8USB"}};
    EXPECT_FALSE(usb_connect_download_cable());
    ASSERT_EQ(app_.display().boxes.size(), 1u);
    EXPECT_EQ(app_.display().boxes[0].title, "More than one Download Cable found");

    // One cable listed after another chip: found by its own description, opened and set up.
    app_.display().boxes.clear();
    driver_->devices = {{"F1", "FT232R USB UART"}, {"A2", "KWC8USB"}};
    driver_->calls.clear();
    EXPECT_TRUE(usb_connect_download_cable());
    EXPECT_TRUE(app_.display().boxes.empty());
    EXPECT_EQ(driver_->calls, (QByteArrayList{"list", "open 1", "baud 19200", "8n1", "flow", "dtr",
                                              "rts", "timeouts 1000 1000"}));
}

TEST_F(UsbCableTest, ConnectTakesOnlyTheWholeCableNames) {
    // A description that only begins with a cable name is another device: the no-cable box.
    for (const char* other : {"KWC1USBX", "KWC3USB Serial Converter", "KWC8US", "kwc1usb"}) {
        SCOPED_TRACE(other);
        app_.display().boxes.clear();
        driver_->devices = {{"A1", other}};
        EXPECT_FALSE(usb_connect_download_cable());
        ASSERT_EQ(app_.display().boxes.size(), 1u);
        EXPECT_EQ(app_.display().boxes[0].title, "NO USB Download Cable found");
    }
    // Beside a longer description the whole name is the one cable found.
    app_.display().boxes.clear();
    driver_->devices = {{"A1", "KWC5USB Serial Converter"}, {"A2", "KWC5USB"}};
    EXPECT_TRUE(usb_connect_download_cable());
    EXPECT_TRUE(app_.display().boxes.empty());
    EXPECT_TRUE(driver_->calls.contains("open 1"));
}

TEST_F(UsbCableTest, CablePulledDuringAWaitAbandonsTheActionOnce) {
    driver_->devices = {{"A1", "KWC1USB"}};
    ASSERT_TRUE(usb_open(0));
    use_transport(TransportKind::Usb);
    app_.publics().in_usb_mode = true;
    int releases = 0;
    link_context().hooks.release_usb_control = [&] { ++releases; };
    app_.manual_clock()->schedule(300, [this] { driver_->pulled = true; });

    SerialTransport& t = current_transport();
    EXPECT_THROW(wait_until([&] { return t.inbuffercount() >= 259; }, 10000), AbandonAction);
    EXPECT_EQ(app_.manual_clock()->idled_ms(), 300); // ended at once, not at the time-out
    EXPECT_EQ(box_texts(), QByteArrayList{"Lost USB Connection\rPlease check cable"});
    EXPECT_EQ(app_.disconnects_seen, QList<qint64>{3});
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(app_.publics().in_usb_mode);
    EXPECT_EQ(app_.publics().usb_handle, 0);
    EXPECT_TRUE(driver_->calls.contains("close"));
}

TEST_F(UsbCableTest, SwitchesReachTheCableAndTheTransports) {
    driver_->devices = {{"A1", "KWC1USB"}};
    switch_2_usb();
    EXPECT_NE(dynamic_cast<UsbTransport*>(app_.app().transport.get()), nullptr);
    const std::shared_ptr<SerialTransport> held = hold_current_transport();
    ASSERT_TRUE(usb_connect_download_cable());
    switch_2_rs232(); // closes the open cable through the wrapper
    EXPECT_TRUE(driver_->calls.contains("close"));
    EXPECT_EQ(app_.publics().usb_handle, 0);
    EXPECT_EQ(app_.app().transport_kind, TransportKind::Serial);
    EXPECT_TRUE(app_.display().boxes.empty());
    EXPECT_NE(dynamic_cast<UsbTransport*>(held.get()), nullptr); // still there for its holder
    EXPECT_NE(held, app_.app().transport);
}

// The real driver on this computer: no cable is attached to a test machine, and without USB
// support the listing still answers, with no device.
TEST(LibFtdiDriver, ListsWithoutACableAndRefusesUnknownHandles) {
    LibFtdiDriver driver;
    qint64 count = -1;
    const int status = driver.device_count(count);
    EXPECT_TRUE(status == kUsbOk || status == kUsbOtherError) << status;
    if (count > 0) GTEST_SKIP() << "a USB-serial chip is attached";
    EXPECT_EQ(count, 0);
    qint64 handle = 0;
    EXPECT_EQ(driver.open(0, handle), kUsbDeviceNotFound);
    qint64 waiting = 0;
    EXPECT_EQ(driver.queue_status(5, waiting), kUsbInvalidHandle);
    EXPECT_EQ(driver.close(5), kUsbInvalidHandle);
}

} // namespace
} // namespace zelk::test
