// The window zelk_ma_channel_setup, "mA Channel Setup", over MaChannelSetup
// (ma_channel_setup.h): four pages ("Setup Units with 4mA and 20mA", "Setup Units with 0mA and
// 20mA", "Calibrate with 4mA and 20mA", "Calibrate with 0mA and 20mA") and "Finished". Modeless,
// centred, one at a time.
#pragma once

#include "setup/ma_channel_setup.h"

#include <QWidget>

#include <array>
#include <memory>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zelk {

class MaChannelSetupWindow final : public QWidget {
    Q_OBJECT
  public:
    MaChannelSetupWindow();

    // The opening steps for a channel of the calibration editor.
    void load(int channel, const QString& long_name, const QString& short_name,
              const QString& units);
    MaChannelSetup& logic() { return *logic_; }

    // A set-up page's controls (page 1: 4-20 mA, page 2: 0-20 mA).
    struct SetupPage {
        QLineEdit* units = nullptr;
        QDoubleSpinBox* low = nullptr;
        QDoubleSpinBox* high = nullptr;
        QLineEdit* long_name = nullptr;
        QLineEdit* short_name = nullptr;
        QLabel* low_units = nullptr;
        QLabel* high_units = nullptr;
        QPushButton* send = nullptr;
    };
    // A calibration page's (page 3: 4-20 mA, page 4: 0-20 mA).
    struct CalibrationPage {
        QLabel* low_text = nullptr;
        QLabel* high_text = nullptr;
        QPushButton* low = nullptr;
        QPushButton* high = nullptr;
    };
    const SetupPage& setup_page(int n) const { return setup_[size_t(n - 1)]; }
    const CalibrationPage& calibration_page(int n) const { return cal_[size_t(n - 3)]; }
    QLabel* top_line() const { return top_; }
    QTabWidget* pages() const { return pages_; }
    QPushButton* finished() const { return finished_; }

  private:
    QWidget* make_setup_page(MaLoop loop, SetupPage& page);
    QWidget* make_calibration_page(MaLoop loop, CalibrationPage& page);

    std::unique_ptr<MaChannelSetup> logic_;
    QLabel* top_ = nullptr;
    QTabWidget* pages_ = nullptr;
    std::array<SetupPage, 2> setup_{};
    std::array<CalibrationPage, 2> cal_{};
    QPushButton* finished_ = nullptr;
};

// Opens the window for a channel: the one open is brought to the front, and loaded for the
// channel when it shows another one (so what the user typed for a channel stays while it is the
// same channel).
MaChannelSetupWindow* open_zelk_ma_channel_setup(int channel, const QString& long_name,
                                                 const QString& short_name, const QString& units);
MaChannelSetupWindow* find_zelk_ma_channel_setup();

} // namespace zelk
