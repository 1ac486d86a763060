// The small controls of the second viewer's class library: a byte as eight ticks, an event row
// with its sixteen condition ticks, a condition row, the two scrolling windows of sixteen rows,
// a channel's reading kinds, the graph legend toggle and the values-grid cell.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace zelk {

class tickmap8bit final : public QWidget {
    Q_OBJECT
  public:
    explicit tickmap8bit(QWidget* parent = nullptr);
    int value = 0;
    void recalculate(); // value from the ticks
    void refresh();     // the ticks from value
    std::array<QCheckBox*, 8> ticks{};
};

class event final : public QFrame {
    Q_OBJECT
  public:
    explicit event(int event_num, QWidget* parent = nullptr);
    int event_num = 0;
    int value1 = 0; // event type code
    int value2 = 0; // conditions 1-8
    int value3 = 0; // conditions 9-16
    void recalculate();
    // Looks value1 up ("Event Type Not Found" when no row has it) and sets the ticks.
    void refresh();
    std::array<QCheckBox*, 16> ticks{};
    QLineEdit* number = nullptr;
    QComboBox* types = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

class conditions final : public QWidget {
    Q_OBJECT
  public:
    explicit conditions(int con_num, QWidget* parent = nullptr);
    int con_num = 0;
    int value1 = 0;    // trigger code
    int value2 = 1;    // 1 "is Less Than", 2 "is Greater Than"
    double value3 = 0; // threshold
    void refresh();
    QComboBox* trigger = nullptr;
    QComboBox* comparison = nullptr;
    QLineEdit* threshold = nullptr;
    QLineEdit* number = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// Sixteen rows in a scrolling window without a title bar, captioned "Form".
class scroll_condition final : public QScrollArea {
    Q_OBJECT
  public:
    explicit scroll_condition(QWidget* parent = nullptr);
    std::array<conditions*, 16> rows{};
};

class scroll_event final : public QScrollArea {
    Q_OBJECT
  public:
    explicit scroll_event(QWidget* parent = nullptr);
    std::array<zelk::event*, 16> rows{}; // in the order made: events 1-4, 13-16, 5-12
};

class mode2 final : public QWidget {
    Q_OBJECT
  public:
    // The host's count_out_channels rule decides whether a tick may stay.
    mode2(int channel, std::function<bool()> count_out_channels, QWidget* parent = nullptr);
    int channel = 0;
    int value = 0;
    // Shows the row for a channel the kind has, with its stored byte.
    void create();
    // value from the ticks (a channel without a probe keeps only bits 0-3); the host's verdict.
    bool refresh();
    QCheckBox *point = nullptr, *average = nullptr, *maximum = nullptr, *minimum = nullptr;
    QLabel* label = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void ticked(QCheckBox* box);
    void show_boxes(bool shown);
    std::function<bool()> count_out_channels_;
    qint64 probe_ = 0;
    int stored_ = 0;
};

// The legend toggle: grey while its channel is not drawn.
class graphbutton2 final : public QPushButton {
    Q_OBJECT
  public:
    explicit graphbutton2(QWidget* parent = nullptr);
    int outchannel = 0;
    QColor trace_colour; // the window's trace colour of the channel
    bool drawn() const { return drawn_; }
    void set_drawn(bool drawn);
    void refresh(); // no caption

  signals:
    void toggled_channel(int outchannel, bool drawn);

  private:
    bool drawn_ = false;
};

class graph_button_2 final : public QWidget {
    Q_OBJECT
  public:
    explicit graph_button_2(QWidget* parent = nullptr);
    graphbutton2* graphbutton21 = nullptr;
    QLabel* chname = nullptr;
    QLabel* readout = nullptr;
    // The button and the short name of its channel (column 2 of out_ch_map), shortened in
    // its middle when it does not fit, so that names differing at their end stay apart.
    void refresh();
    const QString& channel_name() const { return name_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void show_name();
    QString name_;
};

// The values-grid cell: help context 203; a right click offers nothing.
class valgridtxt final : public QLineEdit {
    Q_OBJECT
  public:
    explicit valgridtxt(QWidget* parent = nullptr);
    static constexpr int kHelpContext = 203;
};

} // namespace zelk
