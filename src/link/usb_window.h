// The USB connection window `zelk_usb_control` ("USB Connection"), a thin window over
// UsbControl (usb_control.h). Command5 answers the left button (click) and the right button
// (its context-menu request).
#pragma once

#include "link/usb_control.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zelk {

class UsbWindow final : public QWidget {
    Q_OBJECT
  public:
    // Runs the opening (lists the devices).
    explicit UsbWindow(QWidget* parent = nullptr);
    ~UsbWindow() override;

    UsbControl& control() { return control_; }
    QPushButton* command5() const { return command5_; }
    QList<QRadioButton*> device_buttons() const;
    QCheckBox* start_usb_box() const { return start_usb_; }

    // What every activation of the window does (also run from its activation event).
    void activate();
    // Command5 pressed with the left or right button.
    void press(bool right_button);

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();

    UsbControl control_;
    QGroupBox* usbop_ = nullptr;
    QButtonGroup* buttons_ = nullptr;
    QCheckBox* start_usb_ = nullptr;
    QPushButton* command5_ = nullptr;
};

// Opens the window, or shows the open one again.
UsbWindow* open_zelk_usb_control();
// Closes the window when it is open (its closing runs).
void release_zelk_usb_control();

} // namespace zelk
