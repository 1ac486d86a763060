// The USB connection window over a fake cable driver, offscreen.
#include "app/publics.h"
#include "fake_ftdi_driver.h"
#include "link/tcp_window.h"
#include "link/usb_cable.h"
#include "link/usb_window.h"
#include "link_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Wires the release hooks to the real functions, so that opening one connection window can put the
// other away as it does in the program. Only the cable driver is fake, and the beep is silenced.
class UsbWindowTest : public ::testing::Test {
  protected:
    UsbWindowTest() {
        link_context().hooks.release_usb_control = [] { release_zelk_usb_control(); };
        link_context().hooks.release_tcp_control = [] { release_zelk_tcp_control(); };
        link_context().hooks.beep = [] {};
        link_context().usb().set_driver(driver_);
    }
    // The window is deleted in the destructor's body, while app_ and the driver are still alive.
    // The QPointer turns null if the window has already been deleted, and deleting null does
    // nothing.
    ~UsbWindowTest() override { delete window_.data(); }

    // The devices must be in place first, because the window lists them as it opens.
    UsbWindow& open(std::vector<FakeDevice> devices) {
        driver_->devices = std::move(devices);
        window_ = open_zelk_usb_control();
        return *window_;
    }
    QStringList captions() const {
        QStringList list;
        for (QRadioButton* b : window_->device_buttons())
            list << b->text();
        return list;
    }
    int opens() const {
        int n = 0;
        for (const QByteArray& call : driver_->calls)
            n += call.startsWith("open");
        return n;
    }

    LinkApp app_;
    std::shared_ptr<FakeFtdiDriver> driver_ = std::make_shared<FakeFtdiDriver>();
    QPointer<UsbWindow> window_;
};

TEST_F(UsbWindowTest, NoCableShowsTheNoDeviceRowAndCannotConnect) {
    UsbWindow& w = open({});
    EXPECT_EQ(w.windowTitle(), "USB Connection");
    // A caption is the description, the "Serial Num" label and the serial. With no device the
    // description is empty and the message stands in the serial's place, hence the leading blanks.
    EXPECT_EQ(captions(), QStringList{"  ~ Serial Num No Pellamar compatible USB devices found"});
    EXPECT_FALSE(w.command5()->isEnabled());
    EXPECT_EQ(w.command5()->text(), "Connect");
    EXPECT_EQ(app_.app().transport_kind, TransportKind::Usb);
    EXPECT_TRUE(app_.publics().in_usb_mode);
    EXPECT_EQ(app_.publics().sys_status, "USB Mode...");
    w.activate(); // nothing to open
    EXPECT_EQ(opens(), 0);
}

TEST_F(UsbWindowTest, OneKnownCableIsOpenedByItselfOnce) {
    UsbWindow& w = open({{"FT9", "FT232R USB UART"}, {"K1", "KWC1USB"}});
    EXPECT_EQ(captions(),
              (QStringList{"FT232R USB UART  ~ Serial Num FT9", "KWC1USB  ~ Serial Num K1"}));
    w.activate();
    EXPECT_TRUE(w.device_buttons()[1]->isChecked());
    // The first call is the listing, which mid(1) skips. The set-up uses 19200 baud, and the last
    // call then sets the speed of the connection, here 19200 again.
    EXPECT_EQ(driver_->calls.mid(1), (QByteArrayList{"open 1", "baud 19200", "8n1", "flow", "dtr",
                                                     "rts", "timeouts 1000 1000", "baud 19200"}));
    EXPECT_EQ(w.command5()->text(), "Dis-connect");
    EXPECT_EQ(app_.disconnects_seen, QList<qint64>{4}); // a logger connected before goes at once
    EXPECT_TRUE(w.control().click_from_user);

    w.activate(); // a press in code of "Dis-connect" does nothing
    EXPECT_EQ(opens(), 1);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(UsbWindowTest, DeviceOfAnotherDriverDisablesConnectYetTheCableStillOpens) {
    // The last two values of a device are the results of reading its serial and its description.
    // Both fail for the first one, so its row shows the captured-port text and Connect is
    // disabled. activate() does not depend on the button and still opens row 1.
    UsbWindow& w = open({{"", "", kUsbDeviceNotOpened, kUsbDeviceNotOpened}, {"K8", "KWC8USB"}});
    EXPECT_EQ(captions()[0], "USB Port is captured by a Virtual Comm Port Driver");
    EXPECT_FALSE(w.command5()->isEnabled());
    w.activate();
    EXPECT_TRUE(driver_->calls.contains("open 1"));
    EXPECT_EQ(w.command5()->text(), "Dis-connect");
}

// The window accepts a description that merely begins with a cable name.
// usb_connect_download_cable() takes whole names only and would refuse this same device, so the
// two rules must not be merged unnoticed.
TEST_F(UsbWindowTest, ADescriptionBeginningWithACableNameIsAKnownCable) {
    UsbWindow& w = open({{"FT9", "FT232R USB UART"}, {"K3", "KWC3USB Serial Converter"}});
    w.activate();
    EXPECT_TRUE(w.device_buttons()[1]->isChecked());
    EXPECT_TRUE(driver_->calls.contains("open 1"));
    EXPECT_EQ(w.command5()->text(), "Dis-connect");
}

TEST_F(UsbWindowTest, TwoKnownCablesWaitForTheUser) {
    UsbWindow& w = open({{"K1", "KWC1USB"}, {"K3", "KWC3USB"}});
    w.activate();
    // With two candidates activate() does not pick one. The user's choice of row decides, so the
    // click on row 1 has to come before the click on Connect.
    EXPECT_EQ(opens(), 0);
    w.device_buttons()[1]->click();
    w.command5()->click();
    EXPECT_TRUE(driver_->calls.contains("open 1"));
}

TEST_F(UsbWindowTest, RightButtonConnectsFastAndDisconnectsWithoutClosingTheWindow) {
    UsbWindow& w = open({{"K1", "KWC1USB"}, {"K3", "KWC3USB"}});
    // Emitting the signal stands in for a right click. No row was chosen, and row 0 is opened.
    emit w.command5()->customContextMenuRequested({});
    // Unlike the ordinary connection, this one makes no dtr or rts call and ends at 57600 baud
    // instead of 19200.
    EXPECT_EQ(driver_->calls.mid(1), (QByteArrayList{"open 0", "baud 19200", "8n1", "flow",
                                                     "timeouts 1000 1000", "baud 57600"}));
    EXPECT_EQ(w.command5()->text(), "Dis-connect");
    EXPECT_TRUE(app_.disconnects_seen.isEmpty()); // no logger dropped

    emit w.command5()->customContextMenuRequested({});
    EXPECT_EQ(driver_->calls.last(), "close");
    EXPECT_EQ(w.command5()->text(), "Connect");
    EXPECT_EQ(app_.disconnects_seen, QList<qint64>{3});
    EXPECT_TRUE(app_.display().last_status().endsWith("Connection Lost"));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(UsbWindowTest, FailedOpenLeavesTheWindowUnconnected) {
    // Set before the window opens; the listing is unaffected, since only the "open" call is made
    // to fail.
    driver_->fail = {{"open", kUsbDeviceNotOpened}};
    UsbWindow& w = open({{"K1", "KWC1USB"}});
    w.activate();
    EXPECT_EQ(driver_->calls.last(), "open 0"); // no set-up calls on a device that is not open
    EXPECT_EQ(w.command5()->text(), "Connect");
    ASSERT_EQ(app_.display().boxes.size(), 1u);
    EXPECT_EQ(app_.display().boxes[0].text, "DEVICE NOT OPENED");
}

TEST_F(UsbWindowTest, ClosingKeepsTheCableOpenAndMakesSerialCurrent) {
    UsbWindow& w = open({{"K1", "KWC1USB"}});
    w.activate();
    const qint64 handle = app_.publics().usb_handle;
    ASSERT_NE(handle, 0);
    // Cleared so that the last check can tell that closing the window set the serial port up.
    app_.publics().commok = false;
    w.close();
    // Closing the window ends USB mode but leaves the device open, with the same handle as before.
    EXPECT_FALSE(driver_->calls.contains("close"));
    EXPECT_EQ(app_.publics().usb_handle, handle);
    EXPECT_EQ(app_.disconnects_seen.last(), 3);
    EXPECT_FALSE(app_.publics().in_usb_mode);
    EXPECT_EQ(app_.app().transport_kind, TransportKind::Serial);
    EXPECT_TRUE(app_.publics().commok); // the serial port set up again
}

TEST_F(UsbWindowTest, UserDisconnectClosesTheCableAndTheWindow) {
    UsbWindow& w = open({{"K1", "KWC1USB"}});
    w.activate();
    // An ordinary click on "Dis-connect" closes the window as well as the cable, whereas the right
    // button leaves the window open.
    w.command5()->click();
    EXPECT_EQ(driver_->calls.last(), "close");
    EXPECT_EQ(app_.publics().usb_handle, 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(app_.app().transport_kind, TransportKind::Serial);
}

TEST_F(UsbWindowTest, StartInUsbModeIsWrittenAtOnceAndTheTcpWindowIsReleased) {
    auto* tcp = open_zelk_tcp_control();
    QPointer<TcpWindow> tcp_guard(tcp);
    ASSERT_TRUE(app_.publics().in_tcp_mode);
    UsbWindow& w = open({});
    EXPECT_FALSE(app_.publics().in_tcp_mode);
    EXPECT_FALSE(tcp->isVisible());
    EXPECT_EQ(app_.app().transport_kind, TransportKind::Usb);
    w.start_usb_box()->setChecked(true);
    // The option is read back while the window is still open, so saving it only on closing would
    // fail here.
    EXPECT_TRUE(app_.tables().field("options", "start_usb").toBool());
    // The fixture deletes only the USB window, so this test must delete the TCP window itself.
    delete tcp_guard.data();
}

} // namespace
} // namespace zelk::test
