// The fourth page of the Logger Control window, "Channel and Probe Setup": a tab per channel of
// the chosen group (Pageframe1, tabs in rows), the local / remote choice (Optiongroup1,
// shown only for a logger with remote channels) and the channel calibration editor
// Calibration1, which shows the channel of the tab chosen. Choosing an mA input channel (or
// clicking the page while one is loaded) opens the "mA Channel Setup" window with the channel's
// number, long name, short name and units.
#pragma once

#include <QWidget>

class QGroupBox;
class QRadioButton;

namespace zelk {

class CalibrationWidget;
class ChannelTabs;

class ChannelSetupPage final : public QWidget {
    Q_OBJECT
  public:
    // Built with the connected logger's record current: numofch tabs, channel 1 loaded.
    explicit ChannelSetupPage(QWidget* parent = nullptr);

    CalibrationWidget* Calibration1() const { return calibration_; }
    ChannelTabs* Pageframe1() const { return tabs_; }
    QGroupBox* Optiongroup1() const { return group_; }
    // 1 "Internal", 2 "Remote".
    int option_value() const;
    // The user's choices.
    void choose_tab(int index);
    void choose_group(int value);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void set_tab_count(int count);
    void open_ma_window();

    ChannelTabs* tabs_ = nullptr;
    QGroupBox* group_ = nullptr;
    QRadioButton* internal_ = nullptr;
    QRadioButton* remote_ = nullptr;
    CalibrationWidget* calibration_ = nullptr;
    int numofch_ = 0;
};

} // namespace zelk
