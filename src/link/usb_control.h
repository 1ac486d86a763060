// The logic of the USB connection window `zelk_usb_control` ("USB Connection"): lists the
// USB-serial devices, opens the cable the user picks (or, with exactly one download cable
// attached, the window opens it by itself) and keeps the USB transport current while open.
// It never reads a logger: the main window's Connect does that afterwards. Closing drops any
// connected logger and makes the serial transport current; the cable stays open.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

namespace zelk {

class UsbControl {
  public:
    // Opening: the TCP window released, status "USB Mode...", the USB transport current, the
    // devices listed and the buttons captioned.
    void open();
    // Every activation: with exactly one download cable among the first four rows, its button
    // is selected and Connect pressed in code (a code press of "Dis-connect" does nothing).
    void activate();
    // Command5 pressed with the left or the right button. The left "Dis-connect" pressed by
    // the user closes the cable and asks for the window to go (released()).
    void press(bool right_button = false);
    // Whatever closes the window.
    void close();

    // The device buttons (usbop), in order; selected() is the device index of the chosen one.
    const QByteArrayList& captions() const { return captions_; }
    int selected() const { return selected_; }
    void select(int index);
    bool command_enabled() const { return command_enabled_; }
    QByteArray command_caption() const { return command_caption_; }
    bool released() const { return released_; }

    // "Start Zizizez in USB Mode", bound to options.start_usb (written at once).
    bool start_usb() const;
    void set_start_usb(bool on);

    // True when the next press of Command5 comes from the user.
    bool click_from_user = true;

  private:
    bool connect_cable(bool right_button);

    QByteArrayList captions_ = {"USB1", "USB2", "USB3", "USB4"};
    int selected_ = 0;
    bool command_enabled_ = true;
    QByteArray command_caption_ = "Connect";
    bool released_ = false;
    bool closed_ = false;
};

} // namespace zelk
